// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/trace.h"

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/io.h"
#include "cli/regions.h"

namespace hranovo::cli {

int run_trace(const QStringList& arguments) {
  CommandLine command_line(
      QStringLiteral("trace"),
      QStringLiteral(
          "Writes the real border of a country, or of the region in a boundary file, as a list "
          "file that the program's start accepts: "
          "the cells its border passes through, in order, counter-clockwise on the map unless "
          "--clockwise is given, from JN99JM round and back to JN99JM. A border that does not "
          "pass JN99JM is reached from it by touching cells, and left the same way. Every cell "
          "that the real border passes through is in the list, unless --thin leaves out those "
          "it only cuts at a corner or dips into by less than a quarter of a cell. The clip at "
          "the map's edge is no border: along it the list follows the edge. An existing OUT is "
          "only replaced with --force; it is replaced whole or not at all, and not while a window "
          "has it open. A boundary file's region is handled as a country's border: its ring that "
          "passes nearest JN99JM is traced.\n\n"
          "Exit status: 0, or 2 for an unknown country, an existing OUT or another error."));
  const RegionOptions region(QStringLiteral("layer"), QStringLiteral("CZ"));
  const QCommandLineOption clockwise(QStringList{QStringLiteral("clockwise")},
                                     QStringLiteral("Runs clockwise on the map."));
  const QCommandLineOption thin(
      QStringList{QStringLiteral("thin")},
      QStringLiteral("Leaves out cut corners and dips of under a quarter cell."));
  const QCommandLineOption force(QStringList{QStringLiteral("force")},
                                 QStringLiteral("Replaces an existing OUT."));
  region.add_to(command_line.parser());
  for (const QCommandLineOption& option : {clockwise, thin, force})
    command_line.parser().addOption(option);
  command_line.add_argument(QStringLiteral("OUT"),
                            QStringLiteral("The list file to write, or - for standard output."));
  if (const auto status = command_line.parse(arguments, 1, 1)) return *status;

  const Output out{command_line.positional().at(0), OutputKind::kListFile,
                   command_line.parser().isSet(force)};
  if (const Status checked = check_output(out); !checked.ok())
    return command_line.error(checked.text());
  if (const Status apart =
          region.check_not_boundary(command_line.parser(), out.path, "--boundary FILE and OUT");
      !apart.ok())
    return command_line.error(apart.text());
  ChosenRegion chosen;
  if (const auto status = choose_region(command_line, region, chosen)) return *status;
  const Country country = chosen.as_country();
  if (country.rings.empty()) return command_line.error(kNoBorderOnTheMap);

  const BorderList list = traced_list(trace_country(
      country, {command_line.parser().isSet(clockwise), command_line.parser().isSet(thin)}));
  if (const Status written = write_list_file(out, list); !written.ok())
    return command_line.error(written.text());
  return kExitOk;
}

}  // namespace hranovo::cli
