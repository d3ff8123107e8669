// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/regions.h"

#include <algorithm>

#include "cli/countries.h"
#include "cli/io.h"
#include "cli/ogr.h"
#include "platform/fileerror.h"

namespace hranovo::cli {

// Turns a region named on the command line, by country code or by boundary file, into polygons
// with a name. RegionOptions holds the options and registers them with the parser, which has to
// happen before parsing, because the later steps look up the parsed values through the same option
// objects. choose_region first rejects options that don't fit together, then either takes a
// built-in country or passes what boundary_choice gathers to read_boundary. Findings that don't
// stop the read go through boundary_notices to standard error.
RegionOptions::RegionOptions(const QString& layer_option, const QString& country_default)
    : country(QStringList{QStringLiteral("c"), QStringLiteral("country")},
              (country_default.isEmpty() ? QStringLiteral("The country by its code: %1.")
                                         : QStringLiteral("The country by its code (default ") +
                                               country_default + QStringLiteral("): %1."))
                  .arg(country_list()),
              QStringLiteral("CC"), country_default),
      boundary(QStringList{QStringLiteral("boundary")},
               QStringLiteral("In place of a country, the polygons of a vector file that GDAL "
                              "reads (GeoPackage, Shapefile, GeoJSON, KML, FlatGeobuf, GML, ...), "
                              "united, in any CRS it declares (none: WGS 84)."),
               QStringLiteral("FILE")),
      layer(QStringList{layer_option},
            QStringLiteral("The layer of the boundary file (default: its first)."),
            QStringLiteral("NAME")),
      where(QStringList{QStringLiteral("where")},
            QStringLiteral("Only the boundary file's features that this OGR attribute filter "
                           "chooses."),
            QStringLiteral("EXPR")),
      fid(QStringList{QStringLiteral("fid")},
          QStringLiteral("Only the boundary file's feature with this id (not with --where)."),
          QStringLiteral("N")) {}

void RegionOptions::add_to(QCommandLineParser& parser) const {
  for (const QCommandLineOption& option : {country, boundary, layer, where, fid})
    parser.addOption(option);
}

// Asks isSet, not value: a default country fills in a value but doesn't count as given.
bool RegionOptions::given(const QCommandLineParser& parser) const {
  return parser.isSet(country) || parser.isSet(boundary);
}

Status RegionOptions::check_not_boundary(const QCommandLineParser& parser, const QString& out,
                                         std::string_view names) const {
  if (!parser.isSet(boundary)) return Status::Ok();
  return check_not_input(parser.value(boundary), out, names);
}

// A --fid that doesn't parse, such as "12a", leaves choice.fid empty, just as an absent one does.
// A caller has to compare it with isSet to tell the two apart, as choose_region does.
BoundaryChoice boundary_choice(const CommandLine& command_line, const RegionOptions& options) {
  const QCommandLineParser& parser = command_line.parser();
  BoundaryChoice choice;
  choice.path = local_path(parser.value(options.boundary));
  choice.layer = parser.value(options.layer).toStdString();
  choice.where = parser.value(options.where).toStdString();
  if (parser.isSet(options.fid)) {
    bool is_number = false;
    const qlonglong fid = parser.value(options.fid).toLongLong(&is_number);
    if (is_number) choice.fid = fid;
  }
  return choice;
}

// Each finding adds one full line ending in a newline, so the result is empty when there is
// nothing to tell. With made_valid 2 and features 5 the last line reads "2 of 5 features of ...".
std::string boundary_notices(const std::string& path, const std::string& layer, bool without_crs,
                             const std::string& unread_log, std::size_t made_valid,
                             std::size_t features) {
  // Only a path is quoted; the words for standard input stand bare and open the sentence.
  const std::string shown =
      path == "-" ? std::string("Standard input") : "\"" + path_text(path) + "\"";
  std::string notices;
  if (without_crs)
    notices += std::string(kToolName) + ": " + shown +
               " declares no CRS: taken as WGS 84 longitude and latitude\n";
  if (!unread_log.empty())
    notices += std::string(kToolName) + ": \"" + path_text(unread_log) +
               "\" holds changes that are not yet in " + shown + ": they are not read\n";
  if (made_valid > 0)
    notices += std::string(kToolName) + ": " + std::to_string(made_valid) + " of " +
               std::to_string(features) + " features of \"" + layer +
               "\" were not valid polygons and were made valid\n";
  return notices;
}

// chosen.country is set only for a built-in country and isn't cleared for a boundary file. Pass a
// fresh ChosenRegion, since as_country prefers a country that is set.
std::optional<int> choose_region(CommandLine& command_line, const RegionOptions& options,
                                 ChosenRegion& chosen) {
  const QCommandLineParser& parser = command_line.parser();
  if (!parser.isSet(options.boundary)) {
    // These three only narrow a boundary file, so without one they are an error rather than
    // silently ignored. The message takes the option's last name, which follows the layer option's
    // name as the command chose it.
    for (const QCommandLineOption* file_option : {&options.layer, &options.where, &options.fid})
      if (parser.isSet(*file_option))
        return command_line.usage_error(
            QStringLiteral("--%1 needs --boundary").arg(file_option->names().constLast()));
    const Country* country = chosen_country(command_line, options.country);
    if (country == nullptr) return kExitError;
    chosen.country = country;
    chosen.region = region_of_country(*country);
    return std::nullopt;
  }
  // A default country doesn't clash with --boundary here, since only an explicit --country is set.
  if (parser.isSet(options.country))
    return command_line.usage_error(QStringLiteral("--country and --boundary exclude each other"));

  if (parser.isSet(options.fid) && parser.isSet(options.where))
    return command_line.usage_error(QStringLiteral("--fid and --where exclude each other"));
  const BoundaryChoice choice = boundary_choice(command_line, options);
  // Without this check a mistyped id would be read as no id at all, and the region would be drawn
  // from more features than the one asked for.
  if (parser.isSet(options.fid) && !choice.fid)
    return command_line.usage_error(QStringLiteral("--fid must be a number"));
  Boundary boundary;
  if (const Status read = read_boundary(choice, boundary); !read.ok())
    return command_line.error(read.text());
  // Printed only after a successful read; a failed one has returned with its error alone.
  print_error(boundary_notices(choice.path, boundary.name, boundary.without_crs,
                               boundary.unread_log, boundary.made_valid, boundary.features));
  chosen.region = region_of_polygons(boundary.polygons);
  // Measured only where the map's edge cuts: a sine for every vertex costs a detailed border's
  // time.
  const bool cut = std::any_of(
      boundary.polygons.begin(), boundary.polygons.end(), [](const PlanePolygon& polygon) {
        return std::any_of(polygon.begin(), polygon.end(), [](const auto& ring) {
          return std::any_of(ring.begin(), ring.end(), [](PlanePoint point) {
            // Points exactly on the map's edge count as inside. The negated form also makes a NaN
            // coordinate count as outside, because every comparison with NaN is false.
            return !(point.x >= 0 && point.x <= kMapWidthUnits && point.y >= 0 &&
                     point.y <= kMapHeightUnits);
          });
        });
      });
  // The whole area comes first, then the part on the map. Both are taken from the boundary's own
  // polygons, not from chosen.region. When nothing is cut the pair stays unset.
  if (cut)
    chosen.whole_and_on_map_km2 = {plane_polygons_km2(boundary.polygons),
                                   plane_polygons_km2(boundary.polygons, true)};
  chosen.name = boundary.name;
  return std::nullopt;
}

}  // namespace hranovo::cli
