// SPDX-License-Identifier: GPL-3.0-or-later
#include <memory>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/io.h"
#include "grid/grid.h"
#include "platform/files.h"
#include "storage/gridfile.h"
#include "storage/listfile.h"

namespace hranovo::cli {

// Reads a grid file, turns its border cells into a list and writes that as a list file. Both paths
// are checked before anything is read, and the conversion must succeed before anything is written.
// The finished list is then loaded as the program's start would load it, and that result, not the
// conversion, chooses between status 0 and 1.
int run_convert(const QStringList& arguments) {
  CommandLine command_line(
      QStringLiteral("convert"),
      QStringLiteral(
          "Converts the grid file GRIDFILE into the list file LISTFILE with the same rules as "
          "the program's start: the start locator JN99JM, then the locators of the cells that "
          "are on the border, by their place in it. GRIDFILE is left in place.\n\n"
          "A list file may hold a user's work: an existing LISTFILE is only replaced with "
          "--force, and never by its own grid file, and it is replaced whole or not at all. A "
          "GRIDFILE longer than a grid file's 345,600 bytes is refused as too large. A "
          "device or a pipe as LISTFILE is written to as it is; a folder is an error.\n\n"
          "A border with a gap is converted too, but the program's start refuses the list file: "
          "its messages are printed on standard error, one a line, as check prints them.\n\n"
          "Exit status: 0, 1 when the start refuses the list file written, or 2 on error."));
  const QCommandLineOption force(QStringList{QStringLiteral("force")},
                                 QStringLiteral("Replaces an existing LISTFILE."));
  command_line.parser().addOption(force);
  command_line.add_argument(QStringLiteral("GRIDFILE"),
                            QStringLiteral("The grid file, or - for standard input."));
  command_line.add_argument(QStringLiteral("LISTFILE"),
                            QStringLiteral("The list file to write, or - for standard output."));
  if (const auto status = command_line.parse(arguments, 2, 2)) return *status;

  const QString grid_path = command_line.positional().at(0);
  const Output out{command_line.positional().at(1), OutputKind::kListFile,
                   command_line.parser().isSet(force)};
  // Tested before the read, so naming one file for both is refused even with --force.
  if (const Status apart = check_not_input(grid_path, out.path, "GRIDFILE and LISTFILE");
      !apart.ok())
    return command_line.error(apart.text());
  if (const Status checked = check_output(out); !checked.ok())
    return command_line.error(checked.text());

  std::string bytes;
  // Beyond a grid file's size is no grid file: a device or a huge file costs one byte more.
  if (const Status read = read_input(grid_path, bytes, kGridFileSize); !read.ok())
    return command_line.error(read.text());
  const auto cells = std::make_unique<Grid>();
  // The cells must be built before the conversion, which looks them up to name the locators.
  build_grid(*cells);
  // The list already holds the start locator when it is passed on, so that entry comes first even
  // when no cell is on the border.
  BorderList list{std::string(kStartLocator)};
  if (const Status converted = convert_grid_bytes(bytes, *cells, list); !converted.ok())
    return command_line.error((grid_path == kStandardStream ? std::string("Standard input")
                                                            : path_text(local_path(grid_path))) +
                              ": " + converted.text());

  if (const Status written = write_list_file(out, list); !written.ok())
    return command_line.error(written.text());
  // The file written is what the next start loads and checks.
  const Loaded start = load_list_bytes(format_list(list));
  // Messages go to standard error because standard output may be carrying the list itself.
  for (const std::string& message : start.messages) print_error(message + '\n');
  // A refused list gives status 1, but the file already written stays in place.
  return start.usable ? kExitOk : kExitFaults;
}

}  // namespace hranovo::cli
