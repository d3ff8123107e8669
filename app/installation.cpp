// SPDX-License-Identifier: GPL-3.0-or-later
#include "installation.h"

// Trailing slashes are dropped first, so "/usr/bin/" is judged as "/usr/bin"; a lone "/" stays and
// leaves an empty last name.
bool is_install_folder(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  const std::size_t slash = folder.rfind('/');
  // Without the npos test, slash + 1 would wrap to 0 and a bare "bin" with no slash would match
  // whole.
  return slash != std::string_view::npos && folder.substr(slash + 1) == HRANOVO_BINDIR_NAME;
}

const PlaceWords& place_words() {
  static const PlaceWords words{
      "installed (its executable lies in a folder named " HRANOVO_BINDIR_NAME
      ", as /usr/" HRANOVO_BINDIR_NAME
      "), and beside the\n"
      "executable otherwise (a build, or a portable copy in a folder of its own).\n",
      "  --data-dir DIR  keep the files in the folder DIR, made (mode 0700) if missing\n",
      "  --user-data     keep them in $XDG_DATA_HOME/hranovo, by default\n"
      "                  ~/.local/share/hranovo\n",
  };
  return words;
}
