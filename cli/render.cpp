#include <new>

#include "borders/borderdata.h"
#include "borders/layer.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/io.h"
#include "grid/grid.h"
#include "platform/bitmap.h"
#include "view/mapdraw.h"

namespace hranovo::cli {

namespace {

constexpr int kSmallestCell = 1;
constexpr int kLargestCell = 64;

}  // namespace

int run_render(const QStringList& arguments) {
  CommandLine command_line(
      QStringLiteral("render"),
      QStringLiteral(
          "Draws the map of the border in FILE exactly as the window's map shows it, pixel for "
          "pixel, and writes it to OUT.png as PNG. The border is FILE's lines upper-cased, as "
          "loaded, whether or not they pass the check. The map is 144 x N + 1 by 120 x N + 1 "
          "pixels.\n\n"
          "Exit status: 0, or 2 on error."));
  const QCommandLineOption cell_size(
      QStringList{QStringLiteral("s"), QStringLiteral("cell-size")},
      QStringLiteral("The edge of one cell in pixels, %1 to %2 (default 5).")
          .arg(kSmallestCell)
          .arg(kLargestCell),
      QStringLiteral("N"), QStringLiteral("5"));
  command_line.parser().addOption(cell_size);
  const QCommandLineOption borders(
      QStringList{QStringLiteral("borders")},
      QStringLiteral("Draws the real country borders over the map in blue, as the window's key H "
                     "shows them."));
  command_line.parser().addOption(borders);
  command_line.add_argument(QStringLiteral("FILE"),
                            QStringLiteral("The list file, or - for standard input."));
  command_line.add_argument(QStringLiteral("OUT.png"),
                            QStringLiteral("The picture to write, or - for standard output."));
  if (const auto status = command_line.parse(arguments, 2, 2)) return *status;

  bool is_number = false;
  const int cellsize = command_line.parser().value(cell_size).toInt(&is_number);
  if (!is_number || cellsize < kSmallestCell || cellsize > kLargestCell)
    return command_line.usage_error(QStringLiteral("the cell size must be a number from %1 to %2")
                                        .arg(kSmallestCell)
                                        .arg(kLargestCell));

  BorderList list;  // the map shows the border whether or not it passes the check
  if (const Status read = read_border(command_line.positional().at(0), list); !read.ok())
    return command_line.error(read.text());

  QByteArray png;
  try {
    Bitmap map(kColumns * cellsize + 1, kRows * cellsize + 1);
    vykresli(map, cellsize, list);
    if (command_line.parser().isSet(borders)) BordersLayer(builtin_borders(), cellsize).draw(map);
    png = png_of(map);
  } catch (const std::bad_alloc&) {
    return command_line.error("not enough memory for a map of this cell size");
  }
  if (png.isEmpty()) return command_line.error("the map could not be encoded as PNG");

  if (const Status written =
          write_output(command_line.positional().at(1),
                       std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
      !written.ok())
    return command_line.error(written.text());
  return kExitOk;
}

}  // namespace hranovo::cli
