#include <filesystem>
#include <memory>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/io.h"
#include "grid/grid.h"
#include "platform/files.h"
#include "storage/gridfile.h"
#include "storage/listfile.h"

namespace hranovo::cli {

namespace {

// True iff anything stands at path, a dangling link included.
bool something_at(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

}  // namespace

int run_convert(const QStringList& arguments) {
  CommandLine command_line(
      QStringLiteral("convert"),
      QStringLiteral(
          "Converts the grid file GRIDFILE into the list file LISTFILE with the same rules as "
          "the program's start: the start locator JN99JM, then the locators of the cells that "
          "are on the border, by their place in it. GRIDFILE is left in place. An existing "
          "LISTFILE is only replaced with --force, and never by its own grid file. LISTFILE is "
          "replaced whole or not at all.\n\n"
          "Exit status: 0, or 2 on error."));
  const QCommandLineOption force(QStringList{QStringLiteral("force")},
                                 QStringLiteral("Replaces an existing LISTFILE."));
  command_line.parser().addOption(force);
  command_line.add_argument(QStringLiteral("GRIDFILE"),
                            QStringLiteral("The grid file, or - for standard input."));
  command_line.add_argument(QStringLiteral("LISTFILE"),
                            QStringLiteral("The list file to write, or - for standard output."));
  if (const auto status = command_line.parse(arguments, 2, 2)) return *status;

  const QString grid_path = command_line.positional().at(0);
  const QString list_path = command_line.positional().at(1);
  if (list_path != kStandardStream) {
    const std::string target = local_path(list_path);
    if (grid_path != kStandardStream && same_file(local_path(grid_path), target))
      return command_line.error("GRIDFILE and LISTFILE are the same file");
    if (!command_line.parser().isSet(force) && something_at(target))
      return command_line.error("\"" + path_text(target) + "\" exists; --force replaces it");
  }

  std::string bytes;
  if (const Status read = read_input(grid_path, bytes); !read.ok())
    return command_line.error(read.text());
  const auto cells = std::make_unique<Grid>();
  build_grid(*cells);
  BorderList list{std::string(kStartLocator)};
  if (const Status converted = convert_grid_bytes(bytes, *cells, list); !converted.ok())
    return command_line.error((grid_path == kStandardStream ? std::string("standard input")
                                                            : path_text(local_path(grid_path))) +
                              ": " + converted.text());

  if (const Status written = write_list_file(list_path, list); !written.ok())
    return command_line.error(written.text());
  return kExitOk;
}

}  // namespace hranovo::cli
