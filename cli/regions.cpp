// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/regions.h"

#include "cli/countries.h"
#include "cli/io.h"
#include "cli/ogr.h"
#include "platform/fileerror.h"

namespace hranovo::cli {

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

bool RegionOptions::given(const QCommandLineParser& parser) const {
  return parser.isSet(country) || parser.isSet(boundary);
}

Status RegionOptions::check_not_boundary(const QCommandLineParser& parser, const QString& out,
                                         std::string_view names) const {
  if (!parser.isSet(boundary)) return Status::Ok();
  return check_not_input(parser.value(boundary), out, names);
}

std::optional<int> choose_region(CommandLine& command_line, const RegionOptions& options,
                                 ChosenRegion& chosen) {
  const QCommandLineParser& parser = command_line.parser();
  if (!parser.isSet(options.boundary)) {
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
  if (parser.isSet(options.country))
    return command_line.usage_error(QStringLiteral("--country and --boundary exclude each other"));

  BoundaryChoice choice;
  choice.path = local_path(parser.value(options.boundary));
  choice.layer = parser.value(options.layer).toStdString();
  choice.where = parser.value(options.where).toStdString();
  if (parser.isSet(options.fid)) {
    if (parser.isSet(options.where))
      return command_line.usage_error(QStringLiteral("--fid and --where exclude each other"));
    bool is_number = false;
    choice.fid = parser.value(options.fid).toLongLong(&is_number);
    if (!is_number) return command_line.usage_error(QStringLiteral("--fid must be a number"));
  }
  Boundary boundary;
  if (const Status read = read_boundary(choice, boundary); !read.ok())
    return command_line.error(read.text());
  const std::string shown =
      choice.path == "-" ? std::string("Standard input") : "\"" + path_text(choice.path) + "\"";
  if (boundary.without_crs)
    print_error(std::string(kToolName) + ": " + shown +
                " declares no CRS: taken as WGS 84 longitude and latitude\n");
  if (!boundary.unread_log.empty())
    print_error(std::string(kToolName) + ": \"" + path_text(boundary.unread_log) +
                "\" holds changes that are not yet in " + shown + ": they are not read\n");
  if (boundary.made_valid > 0)
    print_error(std::string(kToolName) + ": " + std::to_string(boundary.made_valid) + " of " +
                std::to_string(boundary.features) + " features of \"" + boundary.name +
                "\" were not valid polygons and were made valid\n");
  chosen.region = region_of_polygons(boundary.polygons);
  chosen.name = boundary.name;
  return std::nullopt;
}

}  // namespace hranovo::cli
