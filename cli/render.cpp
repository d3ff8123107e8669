// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFileInfo>
#include <array>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "borders/borderdata.h"
#include "borders/layer.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/geodata/writers.h"
#include "cli/io.h"
#include "cli/ogr.h"
#include "cli/png.h"
#include "grid/geo.h"
#include "grid/grid.h"
#include "platform/bitmap.h"
#include "platform/filekind.h"
#include "view/mapdraw.h"

namespace hranovo::cli {

namespace {

constexpr int kSmallestCell = 1;
constexpr int kLargestCell = 64;

// The world file's name for picture: the usual one, whose extension is the first and the last
// letter of the picture's with a "w" (map.png gives map.pgw), or name.wld without an extension.
QString world_file_for(const QString& picture) {
  const QFileInfo info(picture);
  const QString suffix = info.suffix();
  const QString stem = picture.left(picture.size() - suffix.size() - (suffix.isEmpty() ? 0 : 1));
  if (suffix.isEmpty()) return picture + QStringLiteral(".wld");
  return stem + u'.' + suffix.front() + suffix.back() + u'w';
}

// The name of the .prj beside picture: map.png gives map.prj.
QString projection_file_for(const QString& picture) {
  const QString suffix = QFileInfo(picture).suffix();
  return picture.left(picture.size() - suffix.size() - (suffix.isEmpty() ? 0 : 1)) +
         QStringLiteral(".prj");
}

// The same for GDAL, which reads a picture's CRS from PICTURE.aux.xml, not from a .prj:
// EPSG:4326 with longitude first, as the world file has it.
constexpr char kWgs84AuxXml[] =
    "<PAMDataset>\n"
    "  <SRS dataAxisToSRSAxisMapping=\"2,1\">GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS "
    "84\",6378137,298.257223563,AUTHORITY[\"EPSG\",\"7030\"]],AUTHORITY[\"EPSG\",\"6326\"]],"
    "PRIMEM[\"Greenwich\",0,AUTHORITY[\"EPSG\",\"8901\"]],UNIT[\"degree\",0.0174532925199433,"
    "AUTHORITY[\"EPSG\",\"9122\"]],AXIS[\"Latitude\",NORTH],AXIS[\"Longitude\",EAST],"
    "AUTHORITY[\"EPSG\",\"4326\"]]</SRS>\n"
    "</PAMDataset>\n";

// The place of the map of cellsize on longitude and latitude as a world file has it (A, D, B,
// E, C, F): the grid lines are one pixel wide, so the centre of pixel (0, 0) lies on the map's
// north-west corner and every cellsize pixels span one cell. A cell is 1/12 degree wide and 1/24
// degree high; each size is one correctly rounded division.
std::array<double, 6> world_file_terms(int cellsize) {
  const GeoBox north_west = cell_box(1, 1);
  return {1.0 / (12.0 * cellsize), 0, 0, -1.0 / (24.0 * cellsize), north_west.west,
          north_west.north};
}

std::string world_file_text(int cellsize) {
  std::string text;
  for (const double term : world_file_terms(cellsize))
    text += QString::number(term, 'g', QLocale::FloatingPointShortest).toStdString() + '\n';
  return text;
}

// The same place as GDAL's geotransform, which starts at the corner of pixel (0, 0).
std::array<double, 6> geotransform(int cellsize) {
  const auto [a, d, b, e, c, f] = world_file_terms(cellsize);
  return {c - a / 2, a, b, f - e / 2, d, e};
}

// The pictures that render writes, by OUT's extension.
enum class PictureFormat { kPng, kGeoTiff };

std::optional<PictureFormat> picture_format(const QString& out) {
  const QString suffix = out == kStandardStream ? QString() : QFileInfo(out).suffix().toLower();
  if (suffix.isEmpty() || suffix == QLatin1String("png")) return PictureFormat::kPng;
  if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
    return PictureFormat::kGeoTiff;
  return std::nullopt;
}

const QString kRenderHelp = QStringLiteral(
    "Draws the map of the border in FILE exactly as the window's map shows it, pixel for "
    "pixel, and writes it to OUT.png as PNG, or as a GeoTIFF for a name ending in .tif or "
    ".tiff, which GDAL writes with the map's place on WGS 84 longitude and latitude; any "
    "other extension is an error. The border is FILE's lines upper-cased, as "
    "loaded, whether or not they pass the check. The map is 144 x N + 1 by 120 x N + 1 "
    "pixels. The PNG names the program (Software), FILE (Source) and N (Cell size) in "
    "text chunks.\n\n"
    "An existing OUT.png is replaced, whole or not at all, with the files beside it; a device or "
    "a pipe is written to as it is; a folder or a terminal is an error.\n\n"
    "Exit status: 0, or 2 on error.");

// The options of render.
struct RenderOptions {
  QCommandLineOption cell_size{QStringList{QStringLiteral("s"), QStringLiteral("cell-size")},
                               QStringLiteral("The edge of one cell in pixels, %1 to %2 (default "
                                              "5).")
                                   .arg(kSmallestCell)
                                   .arg(kLargestCell),
                               QStringLiteral("N"), QStringLiteral("5")};
  QCommandLineOption borders{
      QStringList{QStringLiteral("borders")},
      QStringLiteral("Draws the real country borders over the map in blue, as the window's key H "
                     "shows them.")};
  QCommandLineOption world_file{
      QStringList{QStringLiteral("w"), QStringLiteral("world-file")},
      QStringLiteral("Also writes the world file OUT.pgw beside OUT.png, which places the map on "
                     "WGS 84 longitude and latitude in degrees (12 E to 24 E, 52 N to 47 N) for "
                     "GIS programs, and the CRS, WGS 84, as OUT.prj and as OUT.png.aux.xml, which "
                     "GDAL reads.")};

  void add_to(QCommandLineParser& parser) const {
    for (const QCommandLineOption& option : {cell_size, borders, world_file})
      parser.addOption(option);
  }
};

// The files of the picture's output: the picture first (its bytes to come), then with
// --world-file the world file and the CRS as OUT.prj and as OUT.png.aux.xml.
using PictureFiles = std::vector<std::pair<Output, std::string>>;

// The picture's files for the arguments, every one checked before any work: nullopt when they
// are to be written; otherwise the exit status after the usage error or the error.
std::optional<int> picture_files(CommandLine& command_line, const RenderOptions& options,
                                 int cellsize, PictureFiles& files) {
  const QString in_path = command_line.positional().at(0);
  const Output picture{command_line.positional().at(1), OutputKind::kPicture};
  files = {{picture, std::string()}};
  if (command_line.parser().isSet(options.world_file)) {
    // A world file lies beside a picture file; a stream or a device has no place beside it.
    if (picture.path == kStandardStream || file_kind(local_path(picture.path)) == FileKind::kOther)
      return command_line.usage_error(
          QStringLiteral("--world-file needs OUT.png to be a file, not a stream or a device"));
    files.push_back(
        {Output{world_file_for(picture.path), OutputKind::kData}, world_file_text(cellsize)});
    files.push_back(
        {Output{projection_file_for(picture.path), OutputKind::kData}, wgs84_crs().prj});
    files.push_back(
        {Output{picture.path + QStringLiteral(".aux.xml"), OutputKind::kData}, kWgs84AuxXml});
  }
  for (const auto& [output, text] : files) {
    if (const Status checked = check_output(output); !checked.ok())
      return command_line.error(checked.text());
    const std::string names = output.kind == OutputKind::kPicture
                                  ? std::string("FILE and OUT.png")
                                  : "FILE and " + QFileInfo(output.path).fileName().toStdString();
    if (const Status apart = check_not_input(in_path, output.path, names); !apart.ok())
      return command_line.error(apart.text());
  }
  // After the rules of every output, which name what a wrong OUT would harm.
  const std::optional<PictureFormat> kind = picture_format(picture.path);
  if (!kind)
    return command_line.usage_error(
        QStringLiteral("render writes PNG (.png) or GeoTIFF (.tif, .tiff), not \"%1\"")
            .arg(QFileInfo(picture.path).fileName()));
  if (*kind == PictureFormat::kGeoTiff && !have_gdal())
    return command_line.error(missing_gdal("GeoTIFF"));
  return std::nullopt;
}

// The map of list as the picture's bytes, in the format of its name.
Status encode_map(const BorderList& list, int cellsize, bool with_borders, const QString& in_path,
                  const QString& out_path, std::string& bytes) {
  try {
    Bitmap map(kColumns * cellsize + 1, kRows * cellsize + 1);
    vykresli(map, cellsize, list);
    if (with_borders) BordersLayer(builtin_borders(), cellsize).draw(map);
    // A GeoTIFF carries its place and its CRS itself.
    if (picture_format(out_path) == PictureFormat::kGeoTiff)
      return encode_geotiff(map, geotransform(cellsize), bytes);
    const QString source = in_path == kStandardStream ? QStringLiteral("standard input")
                                                      : QFileInfo(in_path).fileName();
    bytes =
        encode_png(map, {{"Software", QStringLiteral("%1 %2").arg(QString::fromLatin1(kToolName),
                                                                  QStringLiteral(HRANOVO_VERSION))},
                         {"Source", source},
                         {"Cell size", QString::number(cellsize)}});
  } catch (const std::bad_alloc&) {
    return Status::Error("Not enough memory for a map of this cell size");
  }
  if (bytes.empty()) return Status::Error("The map could not be encoded as PNG");
  return Status::Ok();
}

}  // namespace

int run_render(const QStringList& arguments) {
  CommandLine command_line(QStringLiteral("render"), kRenderHelp);
  const RenderOptions options;
  options.add_to(command_line.parser());
  command_line.add_argument(QStringLiteral("FILE"),
                            QStringLiteral("The list file, or - for standard input."));
  command_line.add_argument(QStringLiteral("OUT.png"),
                            QStringLiteral("The picture to write, or - for standard output."));
  if (const auto status = command_line.parse(arguments, 2, 2)) return *status;
  bool is_number = false;
  const int cellsize = command_line.parser().value(options.cell_size).toInt(&is_number);
  if (!is_number || cellsize < kSmallestCell || cellsize > kLargestCell)
    return command_line.usage_error(QStringLiteral("The cell size must be a number from %1 to %2")
                                        .arg(kSmallestCell)
                                        .arg(kLargestCell));
  PictureFiles files;
  if (const auto status = picture_files(command_line, options, cellsize, files)) return *status;

  const QString in_path = command_line.positional().at(0);
  BorderList list;  // the map shows the border whether or not it passes the check
  if (const Status read = read_border(in_path, list); !read.ok())
    return command_line.error(read.text());
  if (const Status encoded =
          encode_map(list, cellsize, command_line.parser().isSet(options.borders), in_path,
                     files.front().first.path, files.front().second);
      !encoded.ok())
    return command_line.error(encoded.text());

  // The picture and the files beside it are one output.
  if (const Status written = write_output_set(files, {}); !written.ok())
    return command_line.error(written.text());
  return kExitOk;
}

}  // namespace hranovo::cli
