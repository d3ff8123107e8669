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

// The text restates rules that the code below keeps: the rule names in cell_rule, the options that
// exclude each other in area_request, and exit status 1 in work_border. A change to one of them
// needs a change here too.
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

// The names are compared exactly, case included, so "Any" gives nullopt and area_request answers
// with a usage error.
std::optional<CellRule> cell_rule(const QString& name) {
  if (name == QLatin1String("any")) return CellRule::kAny;
  if (name == QLatin1String("centre")) return CellRule::kCentre;
  if (name == QLatin1String("half")) return CellRule::kHalf;
  return std::nullopt;
}

// One decimal, with a point whatever the user's locale: 1234.56 becomes "1234.6 km²".
std::string km2(double value) { return QString::number(value, 'f', 1).toStdString() + " km²"; }

// Cells differ in area with their latitude, so the areas are added one by one instead of
// multiplying the count. No cells give 0.
double cells_km2(const std::vector<Cell>& cells) {
  double sum = 0;
  for (const Cell cell : cells) sum += cell_area_km2(cell);
  return sum;
}

// The layers are built from no fields and no parts merely to be counted. area_request hands this
// function to choose_output before any cell is worked out, and write_area later calls the same
// area_layers, so both follow one rule.
std::size_t area_layer_count(LayerChoice choice, CellForm form) {
  return area_layers({}, {}, choice, form).size();
}

// The text of a field for the lines on standard output and in the text format. What is neither an
// integer nor a real is taken as a string, and std::get throws if the value holds anything else.
std::string text_of(const FieldValue& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
  // The shortest digits that read back as the same double are used: 0.1 stays "0.1" and does not
  // grow a tail of digits.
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
  // The notices go out before the field is looked up, so they appear even when the field turns out
  // to be missing.
  print_error(boundary_notices(choice.path, features.name, features.without_crs,
                               features.unread_log, features.made_valid, features.features.size()));
  // The match is exact, and the first of several fields with the same name is taken.
  const auto named = std::find_if(features.fields.begin(), features.fields.end(),
                                  [&field](const Field& f) { return f.name == field; });
  if (named == features.fields.end())
    return command_line.error("Layer \"" + features.name + "\" has no field \"" + field + "\"");
  // The position among the layer's fields also picks the value of each feature, so every feature's
  // values must run in the order of features.fields.
  const std::size_t at = std::size_t(named - features.fields.begin());
  // The first list serves the area layer, with all the fields, and the second the cells layer,
  // with the named one alone. The order of values in each part has to follow them.
  fields = {features.fields, {*named}};
  // A feature that gets no cells still becomes a part, so it keeps its line on standard output
  // with a count of 0.
  for (BoundaryFeature& feature : features.features) {
    AreaPart part;
    part.cells = region_cells(region_of_polygons(feature.polygons), rule).cells;
    // The named value is copied before the next line moves the whole vector away; in the other
    // order it would be read from a vector already emptied.
    part.cell_values = {feature.values[at]};
    part.values = std::move(feature.values);
    parts.push_back(std::move(part));
  }
  return std::nullopt;
}

// The options of area.
struct AreaOptions {
  // The same option objects are added to the parser and later used to ask it for their values, so
  // run_area keeps them for the whole run.
  GeoOutputOptions output{QStringLiteral("out-layer"), QStringLiteral("area"),
                          QStringLiteral("text")};
  // The default value makes parser.value() return "any" when the option is absent, while
  // parser.isSet() stays false. area_request relies on both.
  QCommandLineOption cells{
      QStringList{QStringLiteral("cells")},
      QStringLiteral("For a region: any (the default: every cell it touches), centre (the cell's "
                     "centre lies inside) or half (at least half of the cell lies inside, in "
                     "longitude and latitude)."),
      QStringLiteral("rule"), QStringLiteral("any")};
  QCommandLineOption per_feature{
      QStringList{QStringLiteral("per-feature")},
      QStringLiteral("Every feature of the boundary file on its own, named by this field."),
      QStringLiteral("FIELD")};
  RegionOptions region{QStringLiteral("layer"), QString()};

  // The options must be added before the arguments are parsed, and the help lists them in the
  // order in which they are added here.
  void add_to(QCommandLineParser& parser) const {
    output.add_to(parser);
    parser.addOption(cells);
    parser.addOption(per_feature);
    region.add_to(parser);
  }
};

// What the arguments ask of area.
struct AreaRequest {
  bool of_region = false;  // --country or --boundary, else FILE
  bool each = false;       // --per-feature
  // Stays empty for a region, which has no FILE.
  QString file;            // FILE, for a border
  Output out;
  // Tells a missing OUT from an explicit "-", though both leave the path at standard output. With
  // --per-feature the first is allowed and the second is a usage error.
  bool out_given = false;
  CellRule rule = CellRule::kAny;
  // A null writer in it stands for the text format, which write_area puts together itself.
  ChosenOutput chosen;
};

// The request that the arguments make, every output checked: nullopt when it is to be done;
// otherwise the exit status after the usage error or the error.
std::optional<int> area_request(CommandLine& command_line, const AreaOptions& options,
                                AreaRequest& request) {
  const QCommandLineParser& parser = command_line.parser();
  request.of_region = options.region.given(parser);
  const QStringList positional = command_line.positional();
  if (!request.of_region && positional.isEmpty())
    return command_line.usage_error(QStringLiteral("FILE, --country or --boundary is needed"));
  // The parser lets up to two arguments through for either form, so the tighter limit for a
  // region, OUT alone, is kept here.
  if (request.of_region && positional.size() > 1)
    return command_line.usage_error(QStringLiteral("Too many arguments: a region has no FILE"));
  // OUT moves up one place when there is no FILE: in "area list.txt out.txt" it is argument 1, in
  // "area --country CZ out.txt" argument 0.
  const qsizetype out_at = request.of_region ? 0 : 1;
  if (!request.of_region) request.file = positional.at(0);
  request.out_given = positional.size() > out_at;
  request.out = {request.out_given ? positional.at(out_at) : kStandardStream, OutputKind::kData};
  const std::optional<CellRule> rule = cell_rule(parser.value(options.cells));
  if (!rule)
    return command_line.usage_error(
        QStringLiteral("Unknown rule \"%1\"").arg(parser.value(options.cells)));
  request.rule = *rule;
  // The default rule does not count as set, so a border in FILE is refused only when --cells was
  // really typed.
  if (!request.of_region && parser.isSet(options.cells))
    return command_line.usage_error(QStringLiteral("--cells needs --country or --boundary"));
  request.each = parser.isSet(options.per_feature);
  if (request.each && !parser.isSet(options.region.boundary))
    return command_line.usage_error(QStringLiteral("--per-feature needs --boundary"));
  if (request.each && parser.isSet(options.region.fid))
    return command_line.usage_error(QStringLiteral(
        "--per-feature takes every chosen feature: --where chooses them, not --fid"));
  // Two outputs would mix on standard output, the lines for the features and the data. A missing
  // OUT passes, because run_area then stops before it writes any data.
  if (request.each && request.out_given && request.out.path == kStandardStream)
    return command_line.usage_error(
        QStringLiteral("--per-feature writes its lines to standard output: OUT must be a file"));
  // A status here means that the choice of format or layer failed and was dealt with. Otherwise
  // request.chosen is filled for write_area.
  if (const auto status =
          choose_output(command_line, options.output, request.out,
                        OutputFormat{QStringLiteral("text"), {QStringLiteral("txt")}},
                        area_layer_count, request.chosen))
    return *status;
  if (const Status checked = check_output(request.out); !checked.ok())
    return command_line.error(checked.text());
  // Keeps the output from replacing the input it is made from: the boundary file for a region,
  // FILE for a border. Like the check before it, this comes before the work starts, so an error
  // here costs no computing.
  if (const Status apart = request.of_region
                               ? options.region.check_not_boundary(parser, request.out.path,
                                                                   "--boundary FILE and OUT")
                               : check_not_input(request.file, request.out.path, "FILE and OUT");
      !apart.ok())
    return command_line.error(apart.text());
  return std::nullopt;
}

// The area's parts, their fields, and the line for standard error.
struct AreaWork {
  // Both lists of fields stay empty except with --per-feature, as a border or a united region
  // makes a single part with no values.
  AreaFields fields;
  std::vector<AreaPart> parts;
  // Has neither the tool's name nor a line end; run_area adds both when it prints the line.
  std::string report;
};

// Every feature of the boundary file on its own, with a line on standard output for each.
std::optional<int> work_per_feature(CommandLine& command_line, const AreaOptions& options,
                                    const AreaRequest& request, AreaWork& work) {
  const QCommandLineParser& parser = command_line.parser();
  if (const auto status = parts_per_feature(
          command_line, boundary_choice(command_line, options.region),
          parser.value(options.per_feature).toStdString(), request.rule, work.fields, work.parts))
    return *status;
  // The lines are gathered and printed once the features are all worked out, so an error in
  // parts_per_feature leaves standard output empty.
  std::string lines;
  std::size_t cells = 0;
  for (const AreaPart& part : work.parts) {
    // The name, the count and the area are separated by tabs, without a unit after the area.
    // front() needs at least one cell value, and parts_per_feature gives each part exactly one.
    lines += text_of(part.cell_values.front()) + '\t' + std::to_string(part.cells.size()) + '\t' +
             QString::number(cells_km2(part.cells), 'f', 1).toStdString() + '\n';
    // A sum over features, not over distinct cells: a cell that two features share counts twice,
    // as it does in the cells layer.
    cells += part.cells.size();
  }
  print_output(lines);
  work.report = std::to_string(work.parts.size()) +
                (work.parts.size() == 1 ? " feature, " : " features, ") + std::to_string(cells) +
                " cells (" + parser.value(options.cells).toStdString() + ")";
  return std::nullopt;
}

// The cells of a country or of the boundary file's united features.
std::optional<int> work_region(CommandLine& command_line, const AreaOptions& options,
                               const AreaRequest& request, AreaWork& work) {
  ChosenRegion chosen;
  if (const auto status = choose_region(command_line, options.region, chosen)) return *status;
  RegionCells cells = region_cells(chosen.region, request.rule);
  // The report takes the size of the list before the list is moved into the part at the end; the
  // moved-from vector could no longer tell it.
  work.report = std::to_string(cells.cells.size()) + " cells (" +
                command_line.parser().value(options.cells).toStdString() + "), " +
                km2(cells.cells_km2) + "; the region on the map: " + km2(cells.region_km2);
  if (const auto& areas = chosen.whole_and_on_map_km2) {
    // What the map's edge cut off, where that shows at a tenth of a km².
    const auto [whole, on_map] = *areas;
    // Below 0.05 the difference would print as 0.0. From there on the whole is above 0 as well, so
    // the division holds. With 1000 km² in all and 900 on the map, the text reads "outside the
    // map: 100.0 km² (10.0 % of 1000.0 km²)".
    if (whole - on_map >= 0.05)
      work.report += "; outside the map: " + km2(whole - on_map) + " (" +
                     QString::number(100 * (whole - on_map) / whole, 'f', 1).toStdString() +
                     " % of " + km2(whole) + ")";
  }
  work.parts.push_back({std::move(cells.cells), {}, {}});
  return std::nullopt;
}

// The cells on and inside the border in FILE; exit status 1 when it is not closed.
std::optional<int> work_border(CommandLine& command_line, const AreaRequest& request,
                               AreaWork& work) {
  BorderList list;
  if (const Status read = read_border(request.file, list); !read.ok())
    return command_line.error(read.text());
  auto border = border_area(list);
  // border_area gives no value for a border that is not closed. The status returned here ends
  // run_area before anything is written to OUT, and it differs from that of a read error, so a
  // script can tell the two apart.
  if (!border) {
    report_error(QStringLiteral("area"),
                 "The border is not closed: its last line does not touch its first");
    return kExitFaults;
  }
  // As for a region, the size and the area are read before the cells are moved into the part.
  work.report = std::to_string(border->size()) + " cells, " + km2(cells_km2(*border));
  work.parts.push_back({std::move(*border), {}, {}});
  return std::nullopt;
}

// The area to OUT: locators one a line (with the feature's field beside each, for features), or
// its layers.
Status write_area(AreaRequest& request, const AreaWork& work) {
  // The request is not const because the GIS branch still sets the document name in its options.
  if (request.chosen.writer == nullptr) {
    QByteArray lines;
    // The cells follow part by part, so with --per-feature a shared cell appears once under each
    // feature. A part without cell values gives the bare locator, otherwise a tab and the value
    // follow it.
    for (const AreaPart& part : work.parts)
      for (const Cell cell : part.cells)
        lines += QByteArray::fromStdString(
            locator_of(cell) +
            (part.cell_values.empty() ? "" : '\t' + text_of(part.cell_values.front())) + '\n');
    return write_output(request.out, lines);
  }
  // The name comes from FILE for a border; a region has no FILE and takes "area".
  request.chosen.options.document =
      request.of_region ? std::string("area") : document_name(request.file, "area");
  const Writer& writer = *request.chosen.writer;
  return write_layers(
      request.out, writer,
      area_layers(work.fields, work.parts, request.chosen.layers, cell_form(writer)),
      request.chosen.options);
}

}  // namespace

// Parses and checks the request, works out the parts, reports on standard error and then writes.
// Each step returns an exit status to stop with, or nothing to go on.
int run_area(const QStringList& arguments) {
  CommandLine command_line(QStringLiteral("area"), kAreaHelp);
  const AreaOptions options;
  options.add_to(command_line.parser());
  command_line.add_argument(
      QStringLiteral("FILE"),
      QStringLiteral("The list file, or - for standard input; none with --country or --boundary."));
  command_line.add_argument(
      QStringLiteral("[OUT]"),
      QStringLiteral("The file to write, or - for standard output (the default)."));
  if (const auto status = command_line.parse(arguments, 0, 2)) return *status;
  AreaRequest request;
  if (const auto status = area_request(command_line, options, request)) return *status;

  AreaWork work;
  // Exactly one of the three fills work. The question of each comes first, because --per-feature
  // goes with --boundary and of_region alone would not tell separate features from united ones.
  const std::optional<int> failed =
      request.each        ? work_per_feature(command_line, options, request, work)
      : request.of_region ? work_region(command_line, options, request, work)
                          : work_border(command_line, request, work);
  if (failed) return *failed;
  // The report is printed before the area is written, so it appears even when writing then fails.
  print_error(std::string(kToolName) + " area: " + work.report + "\n");
  // The lines for the features are already on standard output, which is also where request.out
  // points without OUT. Going on would add the data to them.
  if (request.each && !request.out_given) return kExitOk;

  if (const Status written = write_area(request, work); !written.ok())
    return command_line.error(written.text());
  return kExitOk;
}

}  // namespace hranovo::cli
