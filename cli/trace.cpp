// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/trace.h"

#include <algorithm>
#include <optional>
#include <set>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/io.h"
#include "cli/regions.h"

namespace hranovo::cli {

// Turns the border of a country or of a boundary file's region into a chain of cells and writes it
// as a list file, or lists the border's parts. The arguments and OUT are checked first, so a
// refusal there costs no tracing; then choose_region supplies the rings, rings_by_size ranks them
// and trace_country follows the chosen one. Two numberings meet here: a ring is an index as
// trace_country takes it, while a part number is that ring's position in parts plus one.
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
          "has it open. A boundary file's region is handled as a country's border.\n\n"
          "A border of several parts (the rings of a region's pieces and holes) is traced one "
          "part at a time, as a list file is one chain: the part that passes nearest JN99JM, "
          "which standard error names, or the one that --part chooses. Parts are numbered by the "
          "area they enclose, largest first; --list-parts lists them.\n\n"
          "Exit status: 0, or 2 for an unknown country, an existing OUT or another error."));
  const RegionOptions region(QStringLiteral("layer"), QStringLiteral("CZ"));
  const QCommandLineOption clockwise(QStringList{QStringLiteral("clockwise")},
                                     QStringLiteral("Runs clockwise on the map."));
  const QCommandLineOption thin(
      QStringList{QStringLiteral("thin")},
      QStringLiteral("Leaves out cut corners and dips of under a quarter cell."));
  const QCommandLineOption force(QStringList{QStringLiteral("force")},
                                 QStringLiteral("Replaces an existing OUT."));
  const QCommandLineOption part(
      QStringList{QStringLiteral("part")},
      QStringLiteral("The part of the border to trace, by its number (1: the largest)."),
      QStringLiteral("N"));
  const QCommandLineOption list_parts(
      QStringList{QStringLiteral("list-parts")},
      QStringLiteral("Lists the border's parts on standard output, tab-separated: number, cells, "
                     "the cell nearest JN99JM, and \"nearest\" for the part traced by default; "
                     "no OUT is written."));
  region.add_to(command_line.parser());
  for (const QCommandLineOption& option : {clockwise, thin, force, part, list_parts})
    command_line.parser().addOption(option);
  command_line.add_argument(QStringLiteral("OUT"),
                            QStringLiteral("The list file to write, or - for standard output."));
  if (const auto status = command_line.parse(arguments, 0, 1)) return *status;
  const bool listing = command_line.parser().isSet(list_parts);
  // Tracing needs an OUT and --list-parts takes none, so the two values must be equal.
  // --list-parts with an OUT gives true and false, hence the first message; neither of them gives
  // false and true, hence the second.
  if (listing != command_line.positional().isEmpty())
    return command_line.usage_error(listing ? QStringLiteral("--list-parts writes no OUT")
                                            : QStringLiteral("Missing arguments"));
  std::optional<std::size_t> chosen_part;
  if (command_line.parser().isSet(part)) {
    bool is_number = false;
    const qlonglong number = command_line.parser().value(part).toLongLong(&is_number);
    // Refuses 0, negative numbers, text, and numbers too large for qlonglong, for which toLongLong
    // clears is_number. The upper limit is checked further down, once the parts are known.
    if (!is_number || number < 1)
      return command_line.usage_error(QStringLiteral("--part must be a number from 1"));
    chosen_part = std::size_t(number);
  }

  const Output out{listing ? kStandardStream : command_line.positional().at(0),
                   OutputKind::kListFile, command_line.parser().isSet(force)};
  if (const Status checked = check_output(out); !checked.ok())
    return command_line.error(checked.text());
  // Comes before any writing, as --force could otherwise let the list replace the boundary file it
  // is traced from.
  if (const Status apart =
          region.check_not_boundary(command_line.parser(), out.path, "--boundary FILE and OUT");
      !apart.ok())
    return command_line.error(apart.text());
  ChosenRegion chosen;
  if (const auto status = choose_region(command_line, region, chosen)) return *status;
  const Country country = chosen.as_country();
  if (country.rings.empty()) return command_line.error(kNoBorderOnTheMap);

  // Ring indices, the largest enclosed area first: if parts is {2, 0, 1}, part 1 is ring 2.
  const std::vector<std::size_t> parts = rings_by_size(country);
  const std::size_t nearest = nearest_ring(country);
  // Leads back from a ring to its part number: if parts is {2, 0, 1}, ring 0 is at position 1 and
  // so is part 2. The ring must be in parts, or the result is one more than the last number.
  const auto number_of = [&](std::size_t ring) {
    return std::size_t(std::find(parts.begin(), parts.end(), ring) - parts.begin()) + 1;
  };
  if (listing) {
    std::string text;
    for (std::size_t number = 1; number <= parts.size(); ++number) {
      const std::size_t ring = parts[number - 1];
      // A set, so that a cell the trace enters more than once is counted once.
      std::set<Cell> cells;
      Cell closest = kStartCell;
      // Neither clockwise nor thinned, even if those options were given: the listed counts are
      // those of the full border.
      for (const TracedCell& entry : trace_country(country, {false, false, ring})) {
        // Bridge entries are not part of the border. They would raise the count and could make
        // closest a cell that the border does not pass.
        if (entry.kind == TracedKind::kBridge) continue;
        // The first border cell is taken whatever its distance, because closest starts as the
        // start cell itself, which no other could beat. Later only a strictly nearer cell replaces
        // it, so among equals the first in trace order stays.
        if (cells.empty() ||
            cell_distance(entry.cell, kStartCell) < cell_distance(closest, kStartCell))
          closest = entry.cell;
        cells.insert(entry.cell);
      }
      text += std::to_string(number) + "\t" + std::to_string(cells.size()) + "\t" +
              locator_of(closest) + (ring == nearest ? "\tnearest\n" : "\n");
    }
    print_output(text);
    // Success is reported only after the output has been finished, so a failed write does not end
    // with status 0.
    if (const Status finished = finish_output(); !finished.ok())
      return command_line.error(finished.text());
    return kExitOk;
  }
  // With 3 parts, 3 is the last number accepted, and the index below stays inside parts. A listing
  // has already returned, so it does not apply this limit.
  if (chosen_part && *chosen_part > parts.size())
    return command_line.usage_error(
        QStringLiteral("--part %1: the border has %2 part(s)").arg(*chosen_part).arg(parts.size()));
  const std::size_t ring = chosen_part ? parts[*chosen_part - 1] : nearest;
  // Said only when there was a choice and the user did not make it. It goes to standard error, so
  // it cannot mix with a list written to standard output.
  if (!chosen_part && parts.size() > 1)
    print_error(std::string(kToolName) + " trace: the border has " + std::to_string(parts.size()) +
                " parts; part " + std::to_string(number_of(ring)) +
                ", the one nearest JN99JM, is traced (--part N chooses another, trace "
                "--list-parts lists them)\n");

  const BorderList list = traced_list(trace_country(
      country, {command_line.parser().isSet(clockwise), command_line.parser().isSet(thin), ring}));
  if (const Status written = write_list_file(out, list); !written.ok())
    return command_line.error(written.text());
  return kExitOk;
}

}  // namespace hranovo::cli
