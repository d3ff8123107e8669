// SPDX-License-Identifier: GPL-3.0-or-later
#include "arguments.h"

#include "installation.h"

#include <string_view>

namespace {

// An option that takes a value, as "--name VALUE" or "--name=VALUE", and what its value is.
struct ValueOption {
  // Spelled with its leading dashes, because parse_arguments compares it with the raw argument.
  std::string_view name;
  std::string_view value;  // for the errors of a missing one
  std::string_view empty;  // ... and of an empty one
  // A pointer to member, so that one branch of parse_arguments can fill whichever field the
  // matched row names.
  std::optional<std::string> Arguments::*field;
};

// A new row is enough for parse_arguments to accept another option with a value; help_text lists
// the options separately and needs its own line.
constexpr ValueOption kValueOptions[] = {
    {"--data-dir", "a folder", "an empty name", &Arguments::data_dir},
    {"--borders", "a file", "an empty name", &Arguments::borders},
    {"--layer", "a layer's name", "an empty one", &Arguments::layer},
    {"--where", "a filter", "an empty one", &Arguments::where},
};

}  // namespace

// Reads the arguments from left to right and returns at the first error. Rules that involve two
// options wait until the loop is over, so the order on the command line does not matter to them.
Arguments parse_arguments(int argc, const char* const* argv) {
  Arguments parsed;
  bool help = false;
  bool version = false;
  // Returns a copy of parsed, so the fields filled before the error are still set in the result
  // beside kUsageError.
  const auto fail = [&parsed](std::string error) {
    parsed.action = Arguments::Action::kUsageError;
    parsed.error = std::move(error);
    return parsed;
  };
  // Starts at 1 because argv[0] is the program's own name.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const ValueOption* valued = nullptr;
    // The index after starts_with stays in range: an argument equal to the name has already
    // matched, so one that merely starts with it is longer. "--layers" has "s" where "=" is
    // wanted, matches no row and ends as an unknown argument.
    for (const ValueOption& option : kValueOptions)
      if (argument == option.name ||
          (argument.starts_with(option.name) && argument[option.name.size()] == '='))
        valued = &option;
    // Only noted here, so a mistake further on still wins: "--help --bogus" is a usage error.
    if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--version" || argument == "-v") {
      version = true;
    } else if (argument == "--user-data") {
      if (parsed.user_data) return fail("--user-data is given twice");
      parsed.user_data = true;
    } else if (valued != nullptr) {
      const std::string name(valued->name);
      std::optional<std::string>& field = parsed.*(valued->field);
      // An engaged optional means an earlier argument filled it, in either form, so "--layer=a
      // --layer b" is refused rather than the last value winning.
      if (field) return fail(name + " is given twice");
      if (argument == valued->name) {
        if (i + 1 == argc) return fail(name + " needs " + std::string(valued->value));
        // Takes the next argument whatever it looks like and steps past it: "--layer --help" sets
        // layer to "--help" and shows no help.
        field = argv[++i];
      } else {
        // The 1 skips the "=" after the name. Later ones belong to the value: "--where=a=b" gives
        // "a=b".
        field = argument.substr(valued->name.size() + 1);
      }
      // Catches both "--layer=" and "--layer" followed by an empty argument, so a field that is
      // set in a successful result is never empty.
      if (field->empty())
        return fail(name + " needs " + std::string(valued->value) + ", not " +
                    std::string(valued->empty));
    } else {
      // Arguments without dashes end here too, since the program takes no positional ones.
      return fail("unknown argument \"" + std::string(argument) + "\"");
    }
  }
  if (parsed.data_dir && parsed.user_data)
    return fail("--data-dir and --user-data name two places; give one of them");
  // When both are given without --borders, the error names --layer.
  if (!parsed.borders && (parsed.layer || parsed.where))
    return fail(std::string(parsed.layer ? "--layer" : "--where") + " needs --borders");
  // Help wins when both were asked for; with neither, action keeps its default, kRun.
  if (help)
    parsed.action = Arguments::Action::kHelp;
  else if (version)
    parsed.action = Arguments::Action::kVersion;
  return parsed;
}

// Joins fixed text with the pieces of place_words that tell where the files are kept. The first
// literal stops in the middle of a sentence, which places.installed continues.
std::string help_text() {
  const PlaceWords& places = place_words();
  return std::string(
             "Usage: hranovo [--data-dir DIR | --user-data]\n"
             "  or:  hranovo [OPTION]... --borders FILE [--layer NAME] [--where EXPR]\n"
             "\n"
             "Opens the window in which the border of a republic is drawn as a chain of\n"
             "six-character Maidenhead locators on a map of 144 x 120 cells, from 12 E to 24 E\n"
             "and from 52 N down to 47 N. The border starts at JN99JM; a click on a cell that\n"
             "touches the border's last cell appends it, a click on the last cell takes it back.\n"
             "\n"
             "Keys and clicks on the map:\n"
             "  click         on a cell that touches the border's last cell: appends it; on\n"
             "                the last cell: takes it back\n"
             "  Ctrl+click    on a cell of the border: takes back every entry after its last\n"
             "                one\n"
             "  Shift+click   appends the straight stretch of cells from the last cell to\n"
             "                this one\n"
             "  arrow keys    move the pointer by one cell\n"
             "  Space, Enter  click at the pointer; with Shift or Ctrl as Shift+click or\n"
             "                Ctrl+click\n"
             "  Backspace     takes back the last cell\n"
             "  Ctrl+Z        undoes the border's last change, again and again back to the\n"
             "                border as it was loaded\n"
             "  Ctrl+Y, Ctrl+Shift+Z  redo the last undone change\n"
             "  H             shows or hides the real country borders\n"
             "  F1, ?         shows these keys and clicks, the list file and when it is saved\n"
             "\n"
             "The border is kept in the list file zapiscl6.v6m, one locator per line, which is\n"
             "read and checked at every start and written whenever a change leaves the border\n"
             "a multiple of 5 entries long, at once after a change of several entries, and\n"
             "when the window closes. An older grid file mrizkalo.csx found without a list\n"
             "file is converted into one. Both, and the lock file zapiscl6.v6m.lock, are kept\n"
             "in the folder that an option names or,\n"
             "without an option, in the user's data folder, as with --user-data, when hranovo "
             "is\n") +
         std::string(places.installed) +
         "\n"
         "Options:\n" +
         std::string(places.data_dir) + std::string(places.user_data) +
         "  --borders FILE  show on H the borders of FILE in place of the built-in\n"
         "                  country borders: a vector file that GDAL reads (GeoPackage,\n"
         "                  Shapefile, GeoJSON, KML, ...), whose polygons\n"
         "                  \"hranovo-cli borders\" beside this program reads\n"
         "  --layer NAME    the layer of FILE to read (default: its first)\n"
         "  --where EXPR    only the features of FILE that this OGR attribute filter\n"
         "                  chooses\n"
         "  --help, -h      show this help and end\n"
         "  --version, -v   show the version and end\n"
         "\n"
         "The window needs a display. For a picture of a border without one, use\n"
         "\"hranovo-cli render\"; hranovo-cli also checks, converts and exports border files.\n"
         "\n"
         "Exit status: 2 for a wrong argument, or for a FILE of --borders that gives no\n"
         "borders (said on standard error and in an error box, before the window shows);\n"
         "1 when the window cannot be shown, the folder for the files cannot be made,\n"
         "another Hranovo holds the list file, the list file is faulty or cannot be read\n"
         "(a folder in its place among others), or a save on a signal to end failed; 0\n"
         "otherwise.\n";
}

std::string version_line() { return std::string("hranovo ") + HRANOVO_VERSION + "\n"; }

// Meant for a result whose action is kUsageError, as error is empty otherwise. A repeated flag
// gives "hranovo: --user-data is given twice (see hranovo --help)".
std::string usage_error_line(const Arguments& arguments) {
  return "hranovo: " + arguments.error + " (see hranovo --help)\n";
}
