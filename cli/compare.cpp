// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/compare.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <optional>

#include "borders/layer.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/geodata/layers.h"
#include "cli/geodata/output.h"
#include "cli/io.h"
#include "cli/ogr.h"
#include "cli/png.h"
#include "cli/regions.h"
#include "grid/geo.h"
#include "grid/grid.h"
#include "platform/bitmap.h"
#include "platform/text.h"
#include "view/mapdraw.h"

namespace hranovo::cli {

namespace {

// Measures a list file's cells against a real border and reports the result as figures on standard
// output and, on request, as a PNG map and a GIS layer. run_compare first settles the options and
// checks the outputs, then chooses the region and reads the list. compare_border turns both into
// one Comparison, and the picture, the layer, the figures and the exit status are taken from it.
// The figures are printed last, so a failure to write either file leaves standard output without
// them.
constexpr int kPictureCellSize = 8;

const QString kCompareHelp = QStringLiteral(
    "Compares the border in FILE (its lines upper-cased, as loaded, whether or not they "
    "pass the check) with a country's real border, or a boundary file's, cell by cell, and "
    "prints the figures as tab-separated lines under a header line that begins with \"#\":\n"
    "  coverage  the share of the real border's cells that FILE holds, exactly and within "
    "the tolerance\n"
    "  near      the share of FILE's cells within the tolerance of the real border\n"
    "  farthest  the largest distance either way, in cells and km\n"
    "  missed    first and last locator and count of each run of real border cells farther "
    "than the tolerance from FILE, in the order of the traced border\n"
    "  far       each cell of FILE farther than the tolerance from the real border, with "
    "its distance in cells and km\n"
    "A distance in cells is the larger of the column and row differences, so 1 means "
    "touching. Cells that only the clip along the map's edge reaches count as neither "
    "missed nor far, and so do FILE's way from JN99JM to the border and back: its lines "
    "before the first and after the last within the tolerance of the border.\n\n"
    "Exit status: 0 identical within the tolerance, 1 different, 2 on error.");
constexpr Colour kMissedFrame{255, 165, 0};
constexpr Colour kFarFill{255, 0, 255};

std::string share(std::size_t part, std::size_t whole) {
  // A whole of 0 gives 1.0000 instead of a division by zero: with nothing to hold, nothing is
  // lacking. The casts keep the division from being an integer one, so 3 of 4 gives "0.7500".
  return QString::number(whole == 0 ? 1.0 : double(part) / double(whole), 'f', 4).toStdString();
}

std::string kilometres(double km) { return QString::number(km, 'f', 1).toStdString(); }

bool on_map(Cell cell) {
  // Columns and rows count from 1, and both ends belong to the map.
  return cell.column >= 1 && cell.column <= kColumns && cell.row >= 1 && cell.row <= kRows;
}

// The map of list with borders over it, every missed border cell framed in orange
// inside its square and every far cell filled magenta.
Bitmap comparison_picture(const BorderList& list, const Borders& borders,
                          const Comparison& result) {
  const int s = kPictureCellSize;
  // The extra pixel takes the closing grid line at the right and bottom edges, as each cell spans
  // s pixels including only one of its two lines.
  Bitmap map(kColumns * s + 1, kRows * s + 1);
  vykresli(map, s, list);
  // The borders go over the list's map and the marks over both; in another order the border lines
  // could hide a frame or a fill.
  BordersLayer(borders, s).draw(map);
  Canvas canvas(map);
  canvas.brush_color = kMissedFrame;
  for (const MissedRun& run : result.missed) {
    for (const Cell cell : run.cells) {
      // At size 8, column 1 gives left 1 and right 8. The right and bottom edges of a rectangle
      // are exclusive, so pixels 1 to 7 are painted and the grid lines at 0 and 8 stay visible.
      const int left = (cell.column - 1) * s + 1, top = (cell.row - 1) * s + 1;
      const int right = cell.column * s, bottom = cell.row * s;
      // Four strips one pixel thick make the frame, so what is drawn inside the square still shows
      // through.
      canvas.FillRect({left, top, right, top + 1});
      canvas.FillRect({left, bottom - 1, right, bottom});
      canvas.FillRect({left, top, left + 1, bottom});
      canvas.FillRect({right - 1, top, right, bottom});
    }
  }
  canvas.brush_color = kFarFill;
  for (const FarCell& far : result.far) {
    // A far cell comes from FILE and may lie off the map, where it has no square. It is left out
    // of the picture but still appears in the figures.
    if (!on_map(far.cell)) continue;
    canvas.FillRect({(far.cell.column - 1) * s + 1, (far.cell.row - 1) * s + 1, far.cell.column * s,
                     far.cell.row * s});
  }
  return map;
}

// The figures as rows of the columns figure, exactly, within, first, last, count, cells and km;
// a column that a figure has not is empty.
using FigureRow = std::array<std::string, 8>;
constexpr char kFigureColumns[] = "figure,exactly,within,first,last,count,cells,km";

std::vector<FigureRow> figure_rows(const Comparison& result) {
  // The strings go by position in the order of kFigureColumns, and a shorter row leaves the rest
  // of its array empty. That is why "near" needs an empty string before its share, while "missed"
  // can simply stop after the count.
  std::vector<FigureRow> rows{
      {"coverage", share(result.held_exactly, result.border_cells),
       share(result.held_within, result.border_cells)},
      {"near", "", share(result.near, result.list_cells)},
      {"farthest", "", "", "", "", "", std::to_string(result.farthest_cells),
       kilometres(result.farthest_km)}};
  for (const MissedRun& run : result.missed)
    rows.push_back({"missed", "", "", locator_of(run.first()), locator_of(run.last()),
                    std::to_string(run.cells.size())});
  for (const FarCell& far : result.far)
    rows.push_back({"far", "", "", shown_line(far.entry), "", "", std::to_string(far.cells),
                    kilometres(far.km)});
  return rows;
}

// The figures as tab-separated lines of the columns each has, under a header line.
std::string figures_text(const Comparison& result, const std::string& header) {
  std::string text = "# " + header + "\n";
  for (const FigureRow& row : figure_rows(result)) {
    text += row[0];
    for (std::size_t i = 1; i < row.size(); ++i)
      if (!row[i].empty()) text += '\t' + row[i];
    text += '\n';
  }
  return text;
}

// The figures as one CSV table for scripts.
std::string figures_csv(const Comparison& result) {
  std::string text = std::string(kFigureColumns) + "\r\n";
  for (const FigureRow& row : figure_rows(result)) {
    // Every column is written here, empty or not, so each record has the same eight fields as the
    // header. csv_field is applied to each value since an entry from FILE may contain a comma or a
    // quote.
    for (std::size_t i = 0; i < row.size(); ++i) text += (i == 0 ? "" : ",") + csv_field(row[i]);
    text += "\r\n";
  }
  return text;
}

// The list's cells on the map, each once.
std::vector<Cell> list_cells(const BorderList& list) {
  std::vector<Cell> cells;
  for (const std::string& entry : list) {
    // Only the first six characters are taken as the locator. An entry shorter than that gives all
    // it has, and the test below then decides; fx and fy are called only for what passes it.
    const std::string locator = entry.substr(0, 6);
    if (!is_maidenhead_locator(locator)) continue;
    const Cell cell{fx(locator), fy(locator)};
    // The linear search drops repeated cells and keeps the order of their first appearance. Its
    // cost grows with the square of the number of cells.
    if (on_map(cell) && std::find(cells.begin(), cells.end(), cell) == cells.end())
      cells.push_back(cell);
  }
  return cells;
}

// The layer "compare": every missed border cell with its distance to FILE's nearest cell, then
// every far cell of FILE with its distance to the real border, in cells and in km.
Layer comparison_layer(const BorderList& list, const Comparison& result, CellForm form) {
  // The features' values are matched to these fields by position, so a field added or moved here
  // needs the same change in add below. The geometry kind must also agree with form, which
  // cell_parts uses to build each shape.
  Layer layer{"compare",
              form == CellForm::kCentres ? GeometryKind::kPoint : GeometryKind::kPolygon,
              {{"kind", FieldType::kString},
               {"locator", FieldType::kString},
               {"column", FieldType::kInteger},
               {"row", FieldType::kInteger},
               {"cells", FieldType::kInteger},
               {"km", FieldType::kReal}},
              {},
              {}};
  const auto add = [&](const char* kind, Cell cell, std::int64_t cells, double km) {
    const std::string locator = locator_of(cell);
    layer.features.push_back({cell_parts(cell.column, cell.row, form),
                              {std::string(kind), locator, std::int64_t{cell.column},
                               std::int64_t{cell.row}, cells, std::round(km * 10) / 10},
                              locator,
                              0});
  };
  // Worked out once before the loops, because each missed cell is measured against all of these
  // cells.
  const std::vector<Cell> held = list_cells(list);
  for (const MissedRun& run : result.missed) {
    for (const Cell cell : run.cells) {
      // The nearest of FILE's cells; none on the map leaves the distance unknown, as -1.
      std::int64_t nearest = -1;
      double km = -1;
      for (const Cell other : held) {
        const std::int64_t distance = cell_distance(cell, other);
        // Picks the smallest distance in cells and, among equals, the smallest in km. With others
        // at 2 cells and 30 km, 2 cells and 25 km, then 3 cells and 20 km, the result is 2 and 25:
        // the second wins the tie and the third is skipped here, although it is nearer in km.
        if (nearest >= 0 && distance > nearest) continue;
        const double other_km = centre_distance_km(cell, other);
        // A smaller distance in cells replaces km even when the new km is larger, so the two
        // figures belong to the same cell.
        if (nearest < 0 || distance < nearest || other_km < km) km = other_km;
        nearest = distance;
      }
      add("missed", cell, nearest, km);
    }
  }
  for (const FarCell& far : result.far)
    if (on_map(far.cell)) add("far", far.cell, far.cells, far.km);
  return layer;
}

// The options of compare.
struct CompareOptions {
  RegionOptions region{QStringLiteral("layer"), QStringLiteral("CZ")};
  QCommandLineOption tolerance{QStringList{QStringLiteral("t"), QStringLiteral("tolerance")},
                               QStringLiteral("The tolerance in cells, 0 to 144 (default 1)."),
                               QStringLiteral("T"), QStringLiteral("1")};
  QCommandLineOption png{
      QStringList{QStringLiteral("png")},
      QStringLiteral("Also writes the map at cell size %1 with the real borders in blue, the "
                     "missed border cells framed in orange and the far cells filled magenta.")
          .arg(kPictureCellSize),
      QStringLiteral("OUT.png")};
  QCommandLineOption out{
      QStringList{QStringLiteral("out")},
      QStringLiteral("Also writes the missed and the far cells as the layer \"compare\" of a GIS "
                     "file, in the format that its extension names (%1): fields \"kind\" (missed "
                     "or far), \"locator\", \"column\", \"row\" and the distance, \"cells\" and "
                     "\"km\" (-1 when FILE has no cell on the map).")
          .arg(QString::fromStdString(writer_list())),
      QStringLiteral("OUT")};
  QCommandLineOption crs{QStringList{QStringLiteral("crs")},
                         QStringLiteral("The CRS of --out, as GDAL takes it (default WGS 84)."),
                         QStringLiteral("CRS")};
  QCommandLineOption format{
      QStringList{QStringLiteral("f"), QStringLiteral("format")},
      QStringLiteral("text (the default) or csv: the figures as one CSV table with the columns "
                     "figure, exactly, within, first, last, count, cells and km."),
      QStringLiteral("format"), QStringLiteral("text")};

  void add_to(QCommandLineParser& parser) const {
    region.add_to(parser);
    for (const QCommandLineOption& option : {tolerance, png, out, crs, format})
      parser.addOption(option);
  }
};

// The comparison's picture to picture_out.
Status write_picture(const Output& picture_out, const BorderList& list, const Country& country,
                     bool of_boundary, const Comparison& result) {
  std::string picture;
  // Both building the bitmap and encoding it happen inside the try, so running out of memory in
  // either becomes an ordinary error with exit status 2 instead of ending the program.
  try {
    // The built-in borders for a country, as render --borders draws them; a boundary's own.
    const Borders drawn = of_boundary ? Borders{{country}} : builtin_borders();
    picture = encode_png(comparison_picture(list, drawn, result), {});
  } catch (const std::bad_alloc&) {
    return Status::Error("Not enough memory for the picture");
  }
  if (picture.empty()) return Status::Error("The picture could not be encoded as PNG");
  return write_output(picture_out, picture);
}

// The output of --out, if given, and its writer, checked before any work: nullopt when it is
// to be written (or not asked for); otherwise the exit status after the error.
std::optional<int> choose_layer_output(CommandLine& command_line, const CompareOptions& options,
                                       const QString& in_path, std::optional<Output>& layer_out,
                                       ChosenOutput& layer) {
  const QCommandLineParser& parser = command_line.parser();
  if (!parser.isSet(options.out)) return std::nullopt;
  // Set before the checks below, so after an error it may hold an output that must not be written.
  // The caller returns at once on any status, which keeps that from happening.
  layer_out = Output{parser.value(options.out), OutputKind::kData};
  QString problem;
  const std::optional<qsizetype> format =
      choose_format(writer_formats(), QString(), layer_out->path, problem);
  if (!format) return command_line.usage_error(problem);
  // The index was found in writer_formats() but is used in writers(), so the two must keep the
  // same order. The writer has to be set before check_writer is given layer.
  layer.writer = &writers()[std::size_t(*format)];
  layer.options.crs.given = parser.value(options.crs).toStdString();
  if (const auto status = check_writer(command_line, *layer_out, 1, QString(), layer))
    return *status;
  if (const Status checked = check_output(*layer_out); !checked.ok())
    return command_line.error(checked.text());
  if (const Status apart = check_not_input(in_path, layer_out->path, "FILE and OUT"); !apart.ok())
    return command_line.error(apart.text());
  if (const Status apart =
          options.region.check_not_boundary(parser, layer_out->path, "--boundary FILE and OUT");
      !apart.ok())
    return command_line.error(apart.text());
  return std::nullopt;
}

}  // namespace

int run_compare(const QStringList& arguments) {
  CommandLine command_line(QStringLiteral("compare"), kCompareHelp);
  const CompareOptions options;
  options.add_to(command_line.parser());
  command_line.add_argument(QStringLiteral("FILE"),
                            QStringLiteral("The list file, or - for standard input."));
  if (const auto status = command_line.parse(arguments, 1, 1)) return *status;

  const QCommandLineParser& parser = command_line.parser();
  // The figures go to standard output, so a picture or a layer sent there too would be mixed with
  // them.
  for (const QCommandLineOption* file_option : {&options.png, &options.out})
    if (parser.isSet(*file_option) && parser.value(*file_option) == kStandardStream)
      return command_line.usage_error(
          QStringLiteral("--%1 needs a file: standard output carries the figures")
              .arg(file_option->names().constLast()));
  bool is_number = false;
  // toInt clears is_number for an empty value, for "1.5" and for a number too large for int, so
  // these are refused along with the values out of range. At 0 a cell counts only when it is met
  // exactly.
  const int cells = parser.value(options.tolerance).toInt(&is_number);
  if (!is_number || cells < 0 || cells > kColumns)
    return command_line.usage_error(
        QStringLiteral("The tolerance must be a number from 0 to %1").arg(kColumns));
  const QString figures_format = parser.value(options.format).toLower();
  if (figures_format != QLatin1String("text") && figures_format != QLatin1String("csv"))
    return command_line.usage_error(
        QStringLiteral("Unknown format \"%1\": text or csv").arg(parser.value(options.format)));
  if (parser.isSet(options.crs) && !parser.isSet(options.out))
    return command_line.usage_error(QStringLiteral("--crs needs --out"));

  // The outputs are checked before the region and FILE are read, so a wrong path is reported
  // before the longer work and before a file is written.
  const QString in_path = command_line.positional().at(0);
  std::optional<Output> picture_out;
  if (parser.isSet(options.png)) {
    picture_out = Output{parser.value(options.png), OutputKind::kPicture};
    if (const Status checked = check_output(*picture_out); !checked.ok())
      return command_line.error(checked.text());
    if (const Status apart = check_not_input(in_path, picture_out->path, "FILE and OUT.png");
        !apart.ok())
      return command_line.error(apart.text());
    if (const Status apart = options.region.check_not_boundary(parser, picture_out->path,
                                                               "--boundary FILE and OUT.png");
        !apart.ok())
      return command_line.error(apart.text());
  }
  std::optional<Output> layer_out;
  ChosenOutput layer;
  if (const auto status = choose_layer_output(command_line, options, in_path, layer_out, layer))
    return *status;

  ChosenRegion chosen;
  if (const auto status = choose_region(command_line, options.region, chosen)) return *status;
  const Country country = chosen.as_country();
  // Without this stop, share() would turn a border of no cells into a coverage of 1.0000.
  if (country.rings.empty()) return command_line.error(kNoBorderOnTheMap);

  BorderList list;
  // Unlike the check command, this goes on with a list that the program's start would refuse; only
  // a failure to read it ends the command.
  if (const Status read = read_border(in_path, list); !read.ok())
    return command_line.error(read.text());
  const Comparison result = compare_border(list, country, cells);

  // The picture is written before the layer, so it stays on disk when writing the layer then fails
  // with status 2.
  if (picture_out) {
    if (const Status written = write_picture(*picture_out, list, country,
                                             parser.isSet(options.region.boundary), result);
        !written.ok())
      return command_line.error(written.text());
  }
  if (layer_out) {
    layer.options.document = "compare";
    const Writer& writer = *layer.writer;
    if (const Status written = write_layers(
            *layer_out, writer, {comparison_layer(list, result, cell_form(writer))}, layer.options);
        !written.ok())
      return command_line.error(written.text());
  }

  print_output(figures_format == QLatin1String("csv")
                   ? figures_csv(result)
                   : figures_text(result, document_name(in_path, "standard input") +
                                              ", tolerance " + std::to_string(cells)));
  // Status 1 is a finished comparison that found differences; by now the requested files and the
  // figures have been written.
  return result.identical() ? kExitOk : kExitFaults;
}

}  // namespace hranovo::cli
