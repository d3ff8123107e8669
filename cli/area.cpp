// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/area.h"

#include <QLocale>
#include <algorithm>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/geodata/layers.h"
#include "cli/geodata/output.h"
#include "cli/io.h"
#include "cli/ogr.h"
#include "cli/regions.h"

namespace hranovo::cli {

namespace {

const QString kAreaHelp = QStringLiteral(
    "Writes the cells on and inside the border in FILE (its lines upper-cased, as loaded, "
    "whether or not they pass the check): every cell of the map that cannot be reached "
    "from outside the map by steps across cell edges through cells off the border. Only "
    "a closed border has an area: its last line is its first cell or touches it.\n\n"
    "With --country or --boundary in place of FILE, writes the cells of that region "
    "(its holes are outside it) by the rule of --cells.\n\n"
    "With --per-feature FIELD, every feature of the boundary file is a region of its own, not "
    "united with the others: the area layer gets one polygon for each, with all of its fields, "
    "and the cells layer every cell of each, with its FIELD (a cell of two features twice); "
    "standard output gets a line for each feature: its FIELD, its number of cells and their "
    "area in km², tab-separated. OUT, when given, is then a file.\n\n"
    "Standard error gets the number of the cells and their area, on a sphere of radius "
    "6371.0088 km, and for a region its own area on the map beside them.\n\n"
    "The text format gives the locators one a line, column by column from the west and "
    "each column from the north. The GIS formats hold the layers \"area\" (the polygons, with "
    "the fields \"cells\" and \"km2\": their number and area; a Polygon, or a MultiPolygon when "
    "the area has parts that touch only at corners) and \"cells\" (each cell with "
    "\"locator\", \"column\" and \"row\"); a Shapefile or a FlatGeobuf file holds the one that "
    "--out-layer chooses, and CSV the cells at their centres.\n\n"
    "Exit status: 0, 1 when the border is not closed (nothing is written), 2 on error.");

std::optional<CellRule> cell_rule(const QString& name) {
  if (name == QLatin1String("any")) return CellRule::kAny;
  if (name == QLatin1String("centre")) return CellRule::kCentre;
  if (name == QLatin1String("half")) return CellRule::kHalf;
  return std::nullopt;
}

std::string km2(double value) { return QString::number(value, 'f', 1).toStdString() + " km²"; }

double cells_km2(const std::vector<Cell>& cells) {
  double sum = 0;
  for (const Cell cell : cells) sum += cell_area_km2(cell);
  return sum;
}

std::size_t area_layer_count(LayerChoice choice, CellForm form) {
  return area_layers({}, {}, choice, form).size();
}

std::string text_of(const FieldValue& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
  if (const auto* real = std::get_if<double>(&value))
    return QString::number(*real, 'g', QLocale::FloatingPointShortest).toStdString();
  return std::get<std::string>(value);
}

// The cells of every feature of the boundary file on its own, each a part with all of its fields
// and its cells with the field named field. nullopt when done; otherwise the exit status after
// the error.
std::optional<int> parts_per_feature(CommandLine& command_line, const BoundaryChoice& choice,
                                     const std::string& field, CellRule rule, AreaFields& fields,
                                     std::vector<AreaPart>& parts) {
  BoundaryFeatures features;
  if (const Status read = read_boundary_features(choice, features); !read.ok())
    return command_line.error(read.text());
  if (features.without_crs) print_error(without_crs_notice(choice.path));
  const auto named = std::find_if(features.fields.begin(), features.fields.end(),
                                  [&field](const Field& f) { return f.name == field; });
  if (named == features.fields.end())
    return command_line.error("Layer \"" + features.name + "\" has no field \"" + field + "\"");
  const std::size_t at = std::size_t(named - features.fields.begin());
  fields = {features.fields, {*named}};
  for (BoundaryFeature& feature : features.features) {
    AreaPart part;
    part.cells = region_cells(region_of_polygons(feature.polygons), rule).cells;
    part.cell_values = {feature.values[at]};
    part.values = std::move(feature.values);
    parts.push_back(std::move(part));
  }
  return std::nullopt;
}

}  // namespace

int run_area(const QStringList& arguments) {
  CommandLine command_line(QStringLiteral("area"), kAreaHelp);
  const GeoOutputOptions output(QStringLiteral("out-layer"), QStringLiteral("area"),
                                QStringLiteral("text"));
  const QCommandLineOption cells_option(
      QStringList{QStringLiteral("cells")},
      QStringLiteral("For a region: any (the default: every cell it touches), centre (the cell's "
                     "centre lies inside) or half (at least half of the cell lies inside, in "
                     "longitude and latitude)."),
      QStringLiteral("rule"), QStringLiteral("any"));
  const QCommandLineOption per_feature(
      QStringList{QStringLiteral("per-feature")},
      QStringLiteral("Every feature of the boundary file on its own, named by this field."),
      QStringLiteral("FIELD"));
  const RegionOptions region(QStringLiteral("layer"), QString());
  output.add_to(command_line.parser());
  command_line.parser().addOption(cells_option);
  command_line.parser().addOption(per_feature);
  region.add_to(command_line.parser());
  command_line.add_argument(
      QStringLiteral("FILE"),
      QStringLiteral("The list file, or - for standard input; none with --country or --boundary."));
  command_line.add_argument(
      QStringLiteral("[OUT]"),
      QStringLiteral("The file to write, or - for standard output (the default)."));
  if (const auto status = command_line.parse(arguments, 0, 2)) return *status;

  const QCommandLineParser& parser = command_line.parser();
  const bool of_region = region.given(parser);
  const QStringList positional = command_line.positional();
  if (!of_region && positional.isEmpty())
    return command_line.usage_error(QStringLiteral("FILE, --country or --boundary is needed"));
  if (of_region && positional.size() > 1)
    return command_line.usage_error(QStringLiteral("Too many arguments: a region has no FILE"));
  const qsizetype out_at = of_region ? 0 : 1;
  const Output out{positional.size() > out_at ? positional.at(out_at) : kStandardStream,
                   OutputKind::kData};
  const std::optional<CellRule> rule = cell_rule(parser.value(cells_option));
  if (!rule)
    return command_line.usage_error(
        QStringLiteral("Unknown rule \"%1\"").arg(parser.value(cells_option)));
  if (!of_region && parser.isSet(cells_option))
    return command_line.usage_error(QStringLiteral("--cells needs --country or --boundary"));
  const bool each = parser.isSet(per_feature);
  if (each && !parser.isSet(region.boundary))
    return command_line.usage_error(QStringLiteral("--per-feature needs --boundary"));
  if (each && parser.isSet(region.fid))
    return command_line.usage_error(QStringLiteral(
        "--per-feature takes every chosen feature: --where chooses them, not --fid"));
  if (each && out.path == kStandardStream && positional.size() > out_at)
    return command_line.usage_error(
        QStringLiteral("--per-feature writes its lines to standard output: OUT must be a file"));
  ChosenOutput chosen;
  if (const auto status = choose_output(
          command_line, output, out, OutputFormat{QStringLiteral("text"), {QStringLiteral("txt")}},
          area_layer_count, chosen))
    return *status;
  if (const Status checked = check_output(out); !checked.ok())
    return command_line.error(checked.text());
  if (!of_region) {
    if (const Status apart = check_not_input(positional.at(0), out.path, "FILE and OUT");
        !apart.ok())
      return command_line.error(apart.text());
  }

  AreaFields fields;
  std::vector<AreaPart> parts;
  std::string report;
  if (each) {
    if (const auto status =
            parts_per_feature(command_line, boundary_choice(command_line, region),
                              parser.value(per_feature).toStdString(), *rule, fields, parts))
      return *status;
    std::string lines;
    std::size_t cells = 0;
    for (const AreaPart& part : parts) {
      lines += text_of(part.cell_values.front()) + '\t' + std::to_string(part.cells.size()) + '\t' +
               QString::number(cells_km2(part.cells), 'f', 1).toStdString() + '\n';
      cells += part.cells.size();
    }
    print_output(lines);
    report = std::to_string(parts.size()) + (parts.size() == 1 ? " feature, " : " features, ") +
             std::to_string(cells) + " cells (" + parser.value(cells_option).toStdString() + ")";
  } else if (of_region) {
    ChosenRegion chosen_region;
    if (const auto status = choose_region(command_line, region, chosen_region)) return *status;
    RegionCells cells = region_cells(chosen_region.region, *rule);
    report = std::to_string(cells.cells.size()) + " cells (" +
             parser.value(cells_option).toStdString() + "), " + km2(cells.cells_km2) +
             "; the region on the map: " + km2(cells.region_km2);
    if (const auto& areas = chosen_region.whole_and_on_map_km2) {
      // What the map's edge cut off, where that shows at a tenth of a km².
      const auto [whole, on_map] = *areas;
      if (whole - on_map >= 0.05)
        report += "; outside the map: " + km2(whole - on_map) + " (" +
                  QString::number(100 * (whole - on_map) / whole, 'f', 1).toStdString() + " % of " +
                  km2(whole) + ")";
    }
    parts.push_back({std::move(cells.cells), {}, {}});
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
    report = std::to_string(border->size()) + " cells, " + km2(cells_km2(*border));
    parts.push_back({std::move(*border), {}, {}});
  }
  print_error(std::string(kToolName) + " area: " + report + "\n");
  if (each && positional.size() <= out_at) return kExitOk;

  Status written = Status::Ok();
  if (chosen.writer == nullptr) {
    QByteArray lines;
    for (const AreaPart& part : parts)
      for (const Cell cell : part.cells)
        lines += QByteArray::fromStdString(
            locator_of(cell) +
            (part.cell_values.empty() ? "" : '\t' + text_of(part.cell_values.front())) + '\n');
    written = write_output(out, lines);
  } else {
    chosen.options.document =
        of_region ? std::string("area") : document_name(positional.at(0), "area");
    const Writer& writer = *chosen.writer;
    written = write_layers(
        out, writer, area_layers(fields, parts, chosen.layers, cell_form(writer)), chosen.options);
  }
  if (!written.ok()) return command_line.error(written.text());
  return kExitOk;
}

}  // namespace hranovo::cli
