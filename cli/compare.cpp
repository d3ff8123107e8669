// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/compare.h"

#include <new>
#include <optional>

#include "borders/layer.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/io.h"
#include "cli/png.h"
#include "cli/regions.h"
#include "grid/grid.h"
#include "platform/bitmap.h"
#include "platform/text.h"
#include "view/mapdraw.h"

namespace hranovo::cli {

namespace {

constexpr int kPictureCellSize = 8;
constexpr Colour kMissedFrame{255, 165, 0};
constexpr Colour kFarFill{255, 0, 255};

std::string share(std::size_t part, std::size_t whole) {
  return QString::number(whole == 0 ? 1.0 : double(part) / double(whole), 'f', 4).toStdString();
}

std::string kilometres(double km) { return QString::number(km, 'f', 1).toStdString(); }

bool on_map(Cell cell) {
  return cell.column >= 1 && cell.column <= kColumns && cell.row >= 1 && cell.row <= kRows;
}

// The map of list with borders over it, every missed border cell framed in orange
// inside its square and every far cell filled magenta.
Bitmap comparison_picture(const BorderList& list, const Borders& borders,
                          const Comparison& result) {
  const int s = kPictureCellSize;
  Bitmap map(kColumns * s + 1, kRows * s + 1);
  vykresli(map, s, list);
  BordersLayer(borders, s).draw(map);
  Canvas canvas(map);
  canvas.brush_color = kMissedFrame;
  for (const MissedRun& run : result.missed) {
    for (const Cell cell : run.cells) {
      const int left = (cell.column - 1) * s + 1, top = (cell.row - 1) * s + 1;
      const int right = cell.column * s, bottom = cell.row * s;
      canvas.FillRect({left, top, right, top + 1});
      canvas.FillRect({left, bottom - 1, right, bottom});
      canvas.FillRect({left, top, left + 1, bottom});
      canvas.FillRect({right - 1, top, right, bottom});
    }
  }
  canvas.brush_color = kFarFill;
  for (const FarCell& far : result.far) {
    if (!on_map(far.cell)) continue;
    canvas.FillRect({(far.cell.column - 1) * s + 1, (far.cell.row - 1) * s + 1, far.cell.column * s,
                     far.cell.row * s});
  }
  return map;
}

}  // namespace

int run_compare(const QStringList& arguments) {
  CommandLine command_line(
      QStringLiteral("compare"),
      QStringLiteral(
          "Compares the border in FILE (its lines upper-cased, as loaded, whether or not they "
          "pass the check) with a country's real border, or a boundary file's, cell by cell, and "
          "prints the figures "
          "as tab-separated lines:\n"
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
          "Exit status: 0 identical within the tolerance, 1 different, 2 on error."));
  const RegionOptions region(QStringLiteral("layer"), QStringLiteral("CZ"));
  const QCommandLineOption tolerance(
      QStringList{QStringLiteral("t"), QStringLiteral("tolerance")},
      QStringLiteral("The tolerance in cells, 0 to 144 (default 1)."), QStringLiteral("T"),
      QStringLiteral("1"));
  const QCommandLineOption png(
      QStringList{QStringLiteral("png")},
      QStringLiteral("Also writes the map at cell size %1 with the real borders in blue, the "
                     "missed border cells framed in orange and the far cells filled magenta.")
          .arg(kPictureCellSize),
      QStringLiteral("OUT.png"));
  region.add_to(command_line.parser());
  for (const QCommandLineOption& option : {tolerance, png}) command_line.parser().addOption(option);
  command_line.add_argument(QStringLiteral("FILE"),
                            QStringLiteral("The list file, or - for standard input."));
  if (const auto status = command_line.parse(arguments, 1, 1)) return *status;

  if (command_line.parser().isSet(png) && command_line.parser().value(png) == kStandardStream)
    return command_line.usage_error(
        QStringLiteral("--png needs a file: standard output carries the figures"));
  bool is_number = false;
  const int cells = command_line.parser().value(tolerance).toInt(&is_number);
  if (!is_number || cells < 0 || cells > kColumns)
    return command_line.usage_error(
        QStringLiteral("The tolerance must be a number from 0 to %1").arg(kColumns));

  ChosenRegion chosen;
  if (const auto status = choose_region(command_line, region, chosen)) return *status;
  const Country country = chosen.as_country();
  if (country.rings.empty()) return command_line.error(kNoBorderOnTheMap);

  const QString in_path = command_line.positional().at(0);
  std::optional<Output> picture_out;
  if (command_line.parser().isSet(png)) {
    picture_out = Output{command_line.parser().value(png), OutputKind::kPicture};
    if (const Status checked = check_output(*picture_out); !checked.ok())
      return command_line.error(checked.text());
    if (const Status apart = check_not_input(in_path, picture_out->path, "FILE and OUT.png");
        !apart.ok())
      return command_line.error(apart.text());
    if (const Status apart = region.check_not_boundary(command_line.parser(), picture_out->path,
                                                       "--boundary FILE and OUT.png");
        !apart.ok())
      return command_line.error(apart.text());
  }

  BorderList list;
  if (const Status read = read_border(in_path, list); !read.ok())
    return command_line.error(read.text());
  const Comparison result = compare_border(list, country, cells);

  if (picture_out) {
    std::string picture;
    try {
      // The built-in borders for a country, as render --borders draws them; a boundary's own.
      const Borders drawn =
          command_line.parser().isSet(region.boundary) ? Borders{{country}} : builtin_borders();
      picture = encode_png(comparison_picture(list, drawn, result), {});
    } catch (const std::bad_alloc&) {
      return command_line.error("Not enough memory for the picture");
    }
    if (picture.empty()) return command_line.error("The picture could not be encoded as PNG");
    if (const Status written = write_output(*picture_out, picture); !written.ok())
      return command_line.error(written.text());
  }

  std::string text = "coverage\t" + share(result.held_exactly, result.border_cells) + "\t" +
                     share(result.held_within, result.border_cells) + "\n";
  text += "near\t" + share(result.near, result.list_cells) + "\n";
  text += "farthest\t" + std::to_string(result.farthest_cells) + "\t" +
          kilometres(result.farthest_km) + "\n";
  for (const MissedRun& run : result.missed)
    text += "missed\t" + locator_of(run.first()) + "\t" + locator_of(run.last()) + "\t" +
            std::to_string(run.cells.size()) + "\n";
  for (const FarCell& far : result.far)
    text += "far\t" + shown_line(far.entry) + "\t" + std::to_string(far.cells) + "\t" +
            kilometres(far.km) + "\n";
  print_output(text);
  return result.identical() ? kExitOk : kExitFaults;
}

}  // namespace hranovo::cli
