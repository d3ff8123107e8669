// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/borderdata.h"

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/io.h"
#include "cli/regions.h"

namespace hranovo::cli {

namespace {

// The code that a boundary file's region takes in a borders file, which knows countries only.
constexpr char kRegionCode[] = "XX";

// A name that a borders file takes: the layer's name (UTF-8) with every character that is not
// printable ASCII as "_" and its blanks at either end left out; "Region" for none.
std::string region_name(const std::string& layer) {
  std::string name;
  for (const char c : layer) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) == 0x80) continue;  // the rest of a character already replaced
    name += byte >= ' ' && byte <= '~' ? c : '_';
  }
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "Region";
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

}  // namespace

int run_borders(const QStringList& arguments) {
  CommandLine command_line(
      QStringLiteral("borders"),
      QStringLiteral(
          "Writes the real border of a country, or of the region in a boundary file, as a "
          "borders file: the form of the program's built-in borders, which \"hranovo --borders\" "
          "shows over the map on H in their place. The region's polygons are clipped to the map "
          "as the built-in borders are, and only its rings with a border on the map are kept; "
          "a boundary file's region takes the code XX and the name of its layer in ASCII. An "
          "existing OUT is replaced.\n\n"
          "Exit status: 0, or 2 for an unknown country, a region with no border on the map or "
          "another error."));
  const RegionOptions region(QStringLiteral("layer"), QString());
  region.add_to(command_line.parser());
  command_line.add_argument(QStringLiteral("OUT"),
                            QStringLiteral("The borders file to write, or - for standard output."));
  if (const auto status = command_line.parse(arguments, 1, 1)) return *status;
  if (!region.given(command_line.parser()))
    return command_line.usage_error(QStringLiteral("--country or --boundary is needed"));

  const Output out{command_line.positional().at(0), OutputKind::kData};
  if (const Status checked = check_output(out); !checked.ok())
    return command_line.error(checked.text());
  if (const Status apart =
          region.check_not_boundary(command_line.parser(), out.path, "FILE and OUT");
      !apart.ok())
    return command_line.error(apart.text());
  ChosenRegion chosen;
  if (const auto status = choose_region(command_line, region, chosen)) return *status;
  Borders borders;
  borders.countries.push_back(
      chosen.country != nullptr
          ? *chosen.country
          : country_of_region(chosen.region, kRegionCode, region_name(chosen.name)));
  if (borders.countries.front().rings.empty()) return command_line.error(kNoBorderOnTheMap);
  if (const Status written = write_output(out, format_borders(borders)); !written.ok())
    return command_line.error(written.text());
  return kExitOk;
}

}  // namespace hranovo::cli
