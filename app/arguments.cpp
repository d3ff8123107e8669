// SPDX-License-Identifier: GPL-3.0-or-later
#include "arguments.h"

#include <string_view>

namespace {

constexpr std::string_view kDataDir = "--data-dir";

}  // namespace

Arguments parse_arguments(int argc, const char* const* argv) {
  Arguments parsed;
  bool help = false;
  bool version = false;
  const auto fail = [&parsed](std::string error) {
    parsed.action = Arguments::Action::kUsageError;
    parsed.error = std::move(error);
    return parsed;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--version" || argument == "-v") {
      version = true;
    } else if (argument == "--user-data") {
      if (parsed.user_data) return fail("--user-data is given twice");
      parsed.user_data = true;
    } else if (argument == kDataDir || argument.starts_with("--data-dir=")) {
      if (parsed.data_dir) return fail("--data-dir is given twice");
      if (argument == kDataDir) {
        if (i + 1 == argc) return fail("--data-dir needs a folder");
        parsed.data_dir = argv[++i];
      } else {
        parsed.data_dir = argument.substr(kDataDir.size() + 1);
      }
      if (parsed.data_dir->empty()) return fail("--data-dir needs a folder, not an empty name");
    } else {
      return fail("unknown argument \"" + std::string(argument) + "\"");
    }
  }
  if (parsed.data_dir && parsed.user_data)
    return fail("--data-dir and --user-data name two places; give one of them");
  if (help)
    parsed.action = Arguments::Action::kHelp;
  else if (version)
    parsed.action = Arguments::Action::kVersion;
  return parsed;
}

std::string help_text() {
  return "Usage: hranovo [--data-dir DIR | --user-data]\n"
         "\n"
         "Opens the window in which the border of a republic is drawn as a chain of\n"
         "six-character Maidenhead locators on a map of 144 x 120 cells, from 12 E to 24 E\n"
         "and from 52 N down to 47 N. The border starts at JN99JM; a click on a cell that\n"
         "touches the border's last cell appends it, a click on the last cell takes it back.\n"
         "The arrow keys move the pointer by one cell, Space or Enter clicks at it,\n"
         "Backspace takes back the last cell, and H shows or hides the real country borders.\n"
         "\n"
         "The border is kept in the list file zapiscl6.v6m, one locator per line, which is\n"
         "read and checked at every start and written as the border grows. An older grid\n"
         "file mrizkalo.csx found without a list file is converted into one. Both, and the\n"
         "lock file zapiscl6.v6m.lock, are kept in the folder that an option names or,\n"
         "without an option, in the user's data folder, as with --user-data, when hranovo is\n"
         "installed (its executable lies in a folder named " HRANOVO_BINDIR_NAME
         ", as /usr/" HRANOVO_BINDIR_NAME
         "), and beside the\n"
         "executable otherwise (a build, or a portable copy in a folder of its own).\n"
         "\n"
         "Options:\n"
         "  --data-dir DIR  keep the files in the folder DIR, made (mode 0700) if missing\n"
         "  --user-data     keep them in $XDG_DATA_HOME/hranovo, by default\n"
         "                  ~/.local/share/hranovo\n"
         "  --help, -h      show this help and end\n"
         "  --version, -v   show the version and end\n"
         "\n"
         "The window needs a display. For a picture of a border without one, use\n"
         "\"hranovo-cli render\"; hranovo-cli also checks, converts and exports border files.\n"
         "\n"
         "Exit status: 2 for a wrong argument; 1 when the window cannot be shown, the\n"
         "folder for the files cannot be made, another Hranovo holds the list file, the list\n"
         "file is faulty or cannot be read (a folder in its place among others), or a save on\n"
         "a signal to end failed; 0 otherwise.\n";
}

bool is_install_folder(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  const std::size_t slash = folder.rfind('/');
  return slash != std::string_view::npos && folder.substr(slash + 1) == HRANOVO_BINDIR_NAME;
}

std::string version_line() { return std::string("hranovo ") + HRANOVO_VERSION + "\n"; }

std::string usage_error_line(const Arguments& arguments) {
  return "hranovo: " + arguments.error + " (see hranovo --help)\n";
}
