// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/area.h"

#include <QFileInfo>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/geodata.h"
#include "cli/io.h"
#include "cli/regions.h"

namespace hranovo::cli {

namespace {

std::optional<CellRule> cell_rule(const QString& name) {
  if (name == QLatin1String("any")) return CellRule::kAny;
  if (name == QLatin1String("centre")) return CellRule::kCentre;
  if (name == QLatin1String("half")) return CellRule::kHalf;
  return std::nullopt;
}

std::string km2(double value) { return QString::number(value, 'f', 1).toStdString() + " km²"; }

}  // namespace

int run_area(const QStringList& arguments) {
  CommandLine command_line(
      QStringLiteral("area"),
      QStringLiteral(
          "Writes the cells on and inside the border in FILE (its lines upper-cased, as loaded, "
          "whether or not they pass the check): every cell of the map that cannot be reached "
          "from outside the map by steps across cell edges through cells off the border. Only "
          "a closed border has an area: its last line is its first cell or touches it.\n\n"
          "With --country or --boundary in place of FILE, writes the cells of that region "
          "(its holes are outside it) by the rule of --cells, and prints on standard error the "
          "number of the cells and their area beside the region's own area on the map, on a "
          "sphere of radius 6371.0088 km.\n\n"
          "The text format gives the locators one a line, column by column from the west and "
          "each column from the north; geojson and kml give the area as one Polygon, or a "
          "MultiPolygon when it has parts that touch only at corners; csv gives the cells with "
          "their centres. A GeoPackage holds the layers \"area\" (the polygons, field \"cells\") "
          "and \"cells\" (each cell with \"locator\", \"column\" and \"row\"); a Shapefile or a "
          "FlatGeobuf file holds the one that --out-layer chooses.\n\n"
          "Exit status: 0, 1 when the border is not closed (nothing is written), 2 on error."));
  const QCommandLineOption format(
      QStringList{QStringLiteral("f"), QStringLiteral("format")},
      QStringLiteral("text or %1; by default the one that OUT's extension (.txt, .geojson or "
                     ".json, .kml, .csv, .gpkg, .shp, .fgb) names, text for none.")
          .arg(geodata_format_names()),
      QStringLiteral("format"));
  const QCommandLineOption out_layer(
      QStringList{QStringLiteral("out-layer")},
      QStringLiteral("area, cells or all (the default): the layers to write."),
      QStringLiteral("layer"), QStringLiteral("all"));
  const QCommandLineOption cells_option(
      QStringList{QStringLiteral("cells")},
      QStringLiteral("For a region: any (the default: every cell it touches), centre (the cell's "
                     "centre lies inside) or half (at least half of the cell lies inside, in "
                     "longitude and latitude)."),
      QStringLiteral("rule"), QStringLiteral("any"));
  const RegionOptions region(QStringLiteral("layer"), QString());
  command_line.parser().addOption(format);
  command_line.parser().addOption(out_layer);
  command_line.parser().addOption(cells_option);
  region.add_to(command_line.parser());
  command_line.add_argument(
      QStringLiteral("FILE"),
      QStringLiteral("The list file, or - for standard input; none with --country or --boundary."));
  command_line.add_argument(
      QStringLiteral("[OUT]"),
      QStringLiteral("The file to write, or - for standard output (the default)."));
  if (const auto status = command_line.parse(arguments, 0, 2)) return *status;

  const bool of_region = region.given(command_line.parser());
  const QStringList positional = command_line.positional();
  if (!of_region && positional.isEmpty())
    return command_line.usage_error(QStringLiteral("FILE, --country or --boundary is needed"));
  if (of_region && positional.size() > 1)
    return command_line.usage_error(QStringLiteral("Too many arguments: a region has no FILE"));
  const qsizetype out_at = of_region ? 0 : 1;
  const Output out{positional.size() > out_at ? positional.at(out_at) : kStandardStream,
                   OutputKind::kData};
  const std::optional<CellRule> rule = cell_rule(command_line.parser().value(cells_option));
  if (!rule)
    return command_line.usage_error(
        QStringLiteral("Unknown rule \"%1\"").arg(command_line.parser().value(cells_option)));
  if (!of_region && command_line.parser().isSet(cells_option))
    return command_line.usage_error(QStringLiteral("--cells needs --country or --boundary"));

  const QList<OutputFormat> formats =
      QList<OutputFormat>{{QStringLiteral("text"), {QStringLiteral("txt")}}} + geodata_formats();
  QString problem;
  const std::optional<qsizetype> chosen_format =
      choose_format(formats, command_line.parser().value(format), out.path, problem);
  if (!chosen_format) return command_line.usage_error(problem);
  const QString format_name = formats[*chosen_format].name;
  GeoLayers layers;
  const QString layer_name = command_line.parser().value(out_layer).toLower();
  if (layer_name == QLatin1String("area"))
    layers.cells = false;
  else if (layer_name == QLatin1String("cells"))
    layers.line = false;
  else if (layer_name != QLatin1String("all"))
    return command_line.usage_error(
        QStringLiteral("Unknown layer \"%1\"").arg(command_line.parser().value(out_layer)));
  const OgrFormat* ogr = ogr_format(format_name);
  if (ogr != nullptr) {
    if (const auto problem = ogr_output_problem(*ogr, out, layers))
      return command_line.usage_error(*problem);
    if (!have_gdal()) return command_line.error(missing_gdal(ogr->title));
  }
  if (const Status checked = check_output(out); !checked.ok())
    return command_line.error(checked.text());
  if (const Status apart = of_region ? region.check_not_boundary(command_line.parser(), out.path,
                                                                 "--boundary FILE and OUT")
                                     : check_not_input(positional.at(0), out.path, "FILE and OUT");
      !apart.ok())
    return command_line.error(apart.text());

  std::vector<Cell> area;
  QString name = QStringLiteral("area");
  if (of_region) {
    ChosenRegion chosen;
    if (const auto status = choose_region(command_line, region, chosen)) return *status;
    const RegionCells cells = region_cells(chosen.region, *rule);
    print_error(std::string(kToolName) + " area: " + std::to_string(cells.cells.size()) +
                " cells (" + command_line.parser().value(cells_option).toStdString() + "), " +
                km2(cells.cells_km2) + "; the region on the map: " + km2(cells.region_km2) + "\n");
    area = cells.cells;
  } else {
    BorderList list;
    if (const Status read = read_border(positional.at(0), list); !read.ok())
      return command_line.error(read.text());
    auto border = border_area(list);
    if (!border) {
      report_error(QStringLiteral("area"),
                   "The border is not closed: its last line does not touch its first");
      return kExitFaults;
    }
    area = std::move(*border);
    if (positional.at(0) != kStandardStream) name = QFileInfo(positional.at(0)).fileName();
  }

  Status written = Status::Ok();
  if (format_name == QLatin1String("text")) {
    QByteArray data;
    for (const Cell cell : area) data += QByteArray::fromStdString(locator_of(cell)) + '\n';
    written = write_output(out, data);
  } else if (format_name == QLatin1String("csv")) {
    written = write_output(out, cells_to_csv(placed_cells(area)));
  } else {
    const AreaPolygons polygons = cell_polygons(area);
    if (ogr != nullptr)
      written = write_ogr_output(out, *ogr, area_layers(polygons, placed_cells(area), layers));
    else if (format_name == QLatin1String("kml"))
      written = write_output(out, area_to_kml(polygons, area.size(), name));
    else
      written = write_output(out, area_to_geojson(polygons, area.size()));
  }
  if (!written.ok()) return command_line.error(written.text());
  return kExitOk;
}

}  // namespace hranovo::cli
