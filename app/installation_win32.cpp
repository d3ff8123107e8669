// SPDX-License-Identifier: GPL-3.0-or-later
#include "installation.h"

#include <string>

#include "platform/filekind.h"

bool is_install_folder(std::string_view folder) {
  // The mark must be a regular file: a folder of that name does not count. The folder's own name
  // plays no part.
  return hranovo::file_kind(std::string(folder) + "\\" + std::string(kInstalledMark)) ==
         hranovo::FileKind::kRegularFile;
}

const PlaceWords& place_words() {
  // The mark's name is spelled out here, not taken from kInstalledMark, so a change of the
  // constant has to be repeated in this text.
  static const PlaceWords words{
      "installed (its installer leaves the mark hranovo.installed beside hranovo.exe),\n"
      "and beside the executable otherwise (the portable zip's folder, or a build).\n"
      "A border that cannot be saved as the program is made to end (the session ends)\n"
      "goes to a rescue copy in %LOCALAPPDATA%\\hranovo.\n",
      "  --data-dir DIR  keep the files in the folder DIR, made if missing\n",
      "  --user-data     keep them in %LOCALAPPDATA%\\hranovo\n",
  };
  return words;
}
