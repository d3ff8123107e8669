// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end runs of the built hranovo-cli on small fixtures, compared with the core library.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtEndian>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "borders/borderdata.h"
#include "borders/cells.h"
#include "borders/layer.h"
#include "grid/grid.h"
#include "platform/bitmap.h"
#include "platform/filelock.h"
#include "platform/text.h"
#include "storage/listfile.h"
#include "storage/listsession.h"
#include "tests/support/fixtures.h"
#include "view/mapdraw.h"

namespace {

struct Run {
  int exit_code = -1;  // -1 when the process crashed or hung
  QByteArray out;
  QByteArray err;
};

// Runs program with input on its standard input, or with the file input_file there when given.
Run run_program(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                const QString& input_file = {}) {
  QProcess process;
  if (!input_file.isEmpty()) process.setStandardInputFile(input_file);
  process.start(program, arguments);
  Run run;
  if (!process.waitForStarted()) return run;
  if (input_file.isEmpty()) {
    process.write(input);
    process.closeWriteChannel();
  }
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  if (process.exitStatus() == QProcess::NormalExit) run.exit_code = process.exitCode();
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

Run run_cli(const QStringList& arguments, const QByteArray& input = {},
            const QString& input_file = {}) {
  return run_program(QStringLiteral(HRANOVO_CLI), arguments, input, input_file);
}

// A list file: every line followed by CR LF.
QByteArray list_file(const QList<QByteArray>& lines) {
  std::vector<std::string> strings;
  for (const QByteArray& line : lines) strings.push_back(line.toStdString());
  return QByteArray::fromStdString(hranovo::list_file_bytes(strings));
}

QByteArray utf8_lines(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toUtf8() + '\n';
  return bytes;
}

// The grid file of the built grid, every cell's order from orders (0 when absent).
QByteArray grid_file(const std::map<std::string, std::int32_t>& orders) {
  const auto cells = hranovo::new_built_grid();
  for (hranovo::TCell& cell : cells->storage()) {
    const auto order = orders.find(cell.loc.str());
    cell.order = order == orders.end() ? 0 : order->second;
  }
  return QByteArray::fromStdString(hranovo::grid_file_bytes(*cells));
}

QString write_fixture(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("fixture");
  return path;
}

QByteArray read_file(const QString& path) {
  return QByteArray::fromStdString(hranovo::file_contents(QFile::encodeName(path).toStdString()));
}

// Every entry of dir with the content of its files, to show that a failed run wrote nothing.
QMap<QString, QByteArray> snapshot(const QTemporaryDir& dir) {
  QMap<QString, QByteArray> entries;
  for (const QFileInfo& entry :
       QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
    entries.insert(entry.fileName(), entry.isFile() ? read_file(entry.filePath()) : "<dir>");
  return entries;
}

// Why run is not a single-line error containing fragment; empty when it is one.
QString error_problem(const Run& run, const QByteArray& fragment) {
  if (run.exit_code != 2) return QStringLiteral("exit code %1").arg(run.exit_code);
  if (!run.out.isEmpty()) return QStringLiteral("output: ") + QString::fromUtf8(run.out);
  if (!run.err.startsWith("hranovo-cli") || !run.err.endsWith('\n') || run.err.count('\n') != 1)
    return QStringLiteral("not one error line: ") + QString::fromUtf8(run.err);
  if (!run.err.contains(fragment)) return QStringLiteral("error: ") + QString::fromUtf8(run.err);
  return {};
}

// The border as the core draws it for the list file's bytes.
hranovo::Bitmap core_map(const QByteArray& file, int cellsize) {
  const hranovo::BorderList list =
      hranovo::load_list_bytes(std::string_view(file.constData(), file.size())).list;
  hranovo::Bitmap map(hranovo::kColumns * cellsize + 1, hranovo::kRows * cellsize + 1);
  hranovo::vykresli(map, cellsize, list);
  return map;
}

QImage decode_png(const QByteArray& png) {
  return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

// A [longitude, latitude] pair of doubles.
struct Position {
  double longitude = 0;
  double latitude = 0;
};

// Degrees as the exports give them, to 7 decimals.
double rounded(double degrees) { return std::round(degrees * 1e7) / 1e7; }

// True iff a is b rounded to 7 decimals.
bool near(const Position& a, const Position& b) {
  return a.longitude == rounded(b.longitude) && a.latitude == rounded(b.latitude);
}

QList<Position> json_positions(const QJsonArray& array) {
  QList<Position> positions;
  for (const QJsonValue& value : array) {
    const QJsonArray pair = value.toArray();
    positions.append({pair.size() == 2 ? pair[0].toDouble() : NAN, pair[1].toDouble()});
  }
  return positions;
}

QList<Position> kml_positions(const QString& text) {
  QList<Position> positions;
  for (const QString& tuple :
       text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
    const QStringList parts = tuple.split(u',');
    positions.append({parts.size() == 2 ? parts[0].toDouble() : NAN, parts.value(1).toDouble()});
  }
  return positions;
}

// The cell JN99KM (column 83, row 60) spans 18° 50' to 18° 55' E and 49° 30' to 49° 32.5' N; its
// ring runs counter-clockwise from the south-west corner.
const QList<Position> kJn99kmRing{{18.0 + 50.0 / 60, 49.5},
                                  {18.0 + 55.0 / 60, 49.5},
                                  {18.0 + 55.0 / 60, 49.5 + 2.5 / 60},
                                  {18.0 + 50.0 / 60, 49.5 + 2.5 / 60},
                                  {18.0 + 50.0 / 60, 49.5}};
// Centres of JN99JM and JN99KM.
const Position kJn99jmCentre{18.0 + 47.5 / 60, 49.5 + 1.25 / 60};
const Position kJn99kmCentre{18.0 + 52.5 / 60, 49.5 + 1.25 / 60};

bool same_positions(const QList<Position>& a, const QList<Position>& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (!near(a[i], b[i])) return false;
  }
  return true;
}

// Why this machine cannot give a test a /dev of its own in a private mount namespace (that needs
// unshare and root), or nothing when it can.
QString without_private_devices() {
  static const QString why = [] {
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
      return QStringLiteral("unshare is not installed");
    const Run probe = run_program(QStringLiteral("unshare"),
                                  {"--mount", "sh", "-c", "mount -t tmpfs tmpfs /dev"});
    if (probe.exit_code == 0) return QString();
    return QStringLiteral("no /dev of its own in a private mount namespace (needs root): ") +
           QString::fromLocal8Bit(probe.err).trimmed();
  }();
  return why;
}

// Why GDAL's programs cannot check the outputs here, or nothing when they are installed.
QString without_gdal() {
  for (const char* program : {"gdalinfo", "gdallocationinfo", "ogrinfo", "ogr2ogr"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
      return QStringLiteral(
                 "%1 is not installed (scripts/install-deps.sh --test installs gdal-bin)")
          .arg(QString::fromLatin1(program));
  }
  return QString();
}

// Skips the running test, saying why, when why is not empty.
#define SKIP_IF(why)                                                                \
  do {                                                                              \
    if (const QString reason = (why); !reason.isEmpty()) QSKIP(qPrintable(reason)); \
  } while (false)

// Runs hranovo-cli in a private mount namespace on a /dev of its own (null, full, fd, stdout), so
// that a write to a device can never touch the machine's. Its file descriptor 3 is a pipe whose
// bytes end up in the file capture: "/dev/fd/3" as an output is a pipe.
Run run_cli_on_private_devices(const QStringList& arguments, const QString& capture) {
  static const QString script = QStringLiteral(
      "mount -t tmpfs tmpfs /dev && mknod -m 666 /dev/null c 1 3 && "
      "mknod -m 666 /dev/full c 1 7 && ln -s /proc/self/fd /dev/fd && "
      "ln -s /proc/self/fd/1 /dev/stdout || exit 99\n"
      "cli=$1 capture=$2; shift 2\n"
      "mkfifo \"$capture.fifo\" || exit 99\n"
      "cat \"$capture.fifo\" > \"$capture\" & reader=$!\n"
      "\"$cli\" \"$@\" 3> \"$capture.fifo\"\n"
      "status=$?\n"
      "wait $reader\n"
      "rm \"$capture.fifo\"\n"
      "[ -c /dev/null ] || { echo \"/dev/null is no longer a device\" >&2; exit 98; }\n"
      "exit $status\n");
  return run_program(
      QStringLiteral("unshare"),
      QStringList{"--mount", "bash", "-c", script, "bash", HRANOVO_CLI, capture} + arguments);
}

// Runs a program of GDAL; its standard output, or a failure with its error.
QByteArray run_gdal(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted()) {
    QTest::qFail(qPrintable(program + QStringLiteral(" did not start")), __FILE__, __LINE__);
    return {};
  }
  process.waitForFinished(120000);
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    QTest::qFail(qPrintable(program + QStringLiteral(" failed: ") +
                            QString::fromUtf8(process.readAllStandardError())),
                 __FILE__, __LINE__);
  return process.readAllStandardOutput();
}

// The text chunks of a PNG in file order as "tEXt keyword=value", the IDAT chunk as "IDAT".
QStringList png_chunks(const QByteArray& png) {
  QStringList chunks;
  qsizetype at = 8;  // after the signature
  while (at + 12 <= png.size()) {
    const auto length = static_cast<qsizetype>(qFromBigEndian<quint32>(png.constData() + at));
    const QByteArray type = png.mid(at + 4, 4);
    const QByteArray data = png.mid(at + 8, length);
    if (type == "tEXt" || type == "zTXt" || type == "iTXt") {
      // tEXt: keyword NUL text. iTXt: keyword NUL, compression flag and method, language NUL,
      // translated keyword NUL, text in UTF-8.
      const qsizetype nul = data.indexOf('\0');
      QString text = QString::fromLatin1(data.mid(nul + 1));
      if (type == "iTXt") {
        const qsizetype language_end = data.indexOf('\0', nul + 3);
        text = QString::fromUtf8(data.mid(data.indexOf('\0', language_end + 1) + 1));
      }
      chunks << QString::fromLatin1(type) + u' ' + QString::fromLatin1(data.left(nul)) + u'=' +
                    text;
    } else if (type == "IDAT" && !chunks.contains(QStringLiteral("IDAT"))) {
      chunks << QStringLiteral("IDAT");
    }
    at += 12 + length;
  }
  return chunks;
}

// The features of a GeoJSON FeatureCollection.
QJsonArray features_of(const QByteArray& geojson) {
  return QJsonDocument::fromJson(geojson)[u"features"].toArray();
}

// Why the features of back (after a round trip through another format) do not keep every feature
// of original with each of its properties; empty when they do. back may carry more properties.
QString lost_in_round_trip(const QJsonArray& original, const QJsonArray& back) {
  if (original.size() != back.size())
    return QStringLiteral("%1 features instead of %2").arg(back.size()).arg(original.size());
  for (qsizetype i = 0; i < original.size(); ++i) {
    const QJsonObject properties = original[i][u"properties"].toObject();
    const QJsonObject kept = back[i][u"properties"].toObject();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
      if (kept.value(it.key()) != it.value())
        return QStringLiteral("feature %1: %2 is %3 instead of %4")
            .arg(i)
            .arg(
                it.key(),
                QString::fromUtf8(
                    QJsonDocument(QJsonArray{kept.value(it.key())}).toJson(QJsonDocument::Compact)),
                QString::fromUtf8(
                    QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact)));
    }
  }
  return {};
}

// ---- GIS files made by the tests with GDAL's own programs.

// Why the formats that hranovo-cli writes and reads through GDAL cannot be tested here: a build
// without GDAL, or GDAL's programs missing; nothing when they can.
QString without_gis_formats() {
  if (!HRANOVO_CLI_GDAL) return QStringLiteral("hranovo-cli is built without GDAL (libgdal-dev)");
  return without_gdal();
}

// A ring as GeoJSON positions, closed: lattice units (tenths of an arc-second from 12° E, 52° N)
// in degrees, with digits enough to come back to the same units.
QString geojson_ring(const std::vector<std::pair<double, double>>& units) {
  QStringList positions;
  for (const auto& [x, y] : units)
    positions << QStringLiteral("[%1,%2]")
                     .arg(12 + x / 36000, 0, 'f', 10)
                     .arg(52 - y / 36000, 0, 'f', 10);
  positions << positions.front();
  return u'[' + positions.join(u',') + u']';
}

// A GeoJSON feature of polygons, each a list of rings in lattice units, with a property "name".
QString geojson_feature(
    const QString& name,
    const std::vector<std::vector<std::vector<std::pair<double, double>>>>& polygons) {
  QStringList parts;
  for (const auto& polygon : polygons) {
    QStringList rings;
    for (const auto& ring : polygon) rings << geojson_ring(ring);
    parts << u'[' + rings.join(u',') + u']';
  }
  return QStringLiteral(
             "{\"type\":\"Feature\",\"properties\":{\"name\":\"%1\"},\"geometry\":{\"type\":"
             "\"MultiPolygon\",\"coordinates\":[%2]}}")
      .arg(name, parts.join(u','));
}

QByteArray geojson_collection(const QStringList& features) {
  return (QStringLiteral("{\"type\":\"FeatureCollection\",\"features\":[") + features.join(u',') +
          QStringLiteral("]}"))
      .toUtf8();
}

// A built-in country's rings as one feature.
QString country_feature(const char* code) {
  std::vector<std::vector<std::pair<double, double>>> rings;
  for (const hranovo::BorderRing& ring : hranovo::builtin_borders().find(code)->rings) {
    rings.emplace_back();
    for (const hranovo::LatticePoint point : ring.points)
      rings.back().emplace_back(point.x, point.y);
  }
  // Each ring a polygon of its own: the built-in countries' rings do not nest.
  std::vector<std::vector<std::vector<std::pair<double, double>>>> polygons;
  for (auto& ring : rings) polygons.push_back({std::move(ring)});
  return geojson_feature(QString::fromLatin1(code), polygons);
}

// A rectangle in lattice units from cell coordinates (columns and rows from 0, fractions
// allowed).
std::vector<std::pair<double, double>> cell_rectangle(double left, double top, double right,
                                                      double bottom) {
  const double w = hranovo::kUnitsPerColumn, h = hranovo::kUnitsPerRow;
  return {
      {left * w, top * h}, {left * w, bottom * h}, {right * w, bottom * h}, {right * w, top * h}};
}

// Writes geojson into dir and converts it with ogr2ogr into name, with the further arguments
// (a driver, a CRS); returns the new file's path.
QString ogr_file(const QTemporaryDir& dir, const QByteArray& geojson, const QString& name,
                 const QStringList& arguments = {}) {
  const QString source = write_fixture(dir, name + QStringLiteral(".source.geojson"), geojson);
  const QString path = dir.filePath(name);
  run_gdal(QStringLiteral("ogr2ogr"), arguments + QStringList{path, source});
  return path;
}

// The locators of an area's text output, as a set.
QSet<QByteArray> locator_set(const QByteArray& lines) {
  QSet<QByteArray> set;
  for (const QByteArray& line : lines.split('\n'))
    if (!line.isEmpty()) set.insert(line);
  return set;
}

QSet<QByteArray> locators_of_cells(const std::set<std::pair<int, int>>& cells) {
  QSet<QByteArray> set;
  for (const auto& [column, row] : cells)
    set.insert(QByteArray::fromStdString(hranovo::locator_of({column, row})));
  return set;
}

// A border that visits JN99KM and comes back, so the cell JN99JM occurs twice.
const QByteArray kThereAndBack = list_file({"JN99JM", "JN99KM", "jn99jm"});

}  // namespace

class CliTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void helpAndUsageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("help");  // empty: a usage error is expected
    QTest::addColumn<QByteArray>("error");

    QTest::newRow("tool help") << QStringList{"--help"} << QByteArray("Usage: hranovo-cli ")
                               << QByteArray();
    QTest::newRow("version") << QStringList{"--version"} << QByteArray("hranovo-cli 2.0\n")
                             << QByteArray();
    QTest::newRow("tool help, short")
        << QStringList{"-h"} << QByteArray("Usage: hranovo-cli ") << QByteArray();
    QTest::newRow("version, short")
        << QStringList{"-v"} << QByteArray("hranovo-cli 2.0\n") << QByteArray();
    for (const char* command : {"check", "render", "convert", "locate", "export", "trace",
                                "compare", "area", "borders"}) {
      QTest::addRow("%s help", command)
          << QStringList{command, "--help"}
          << "Usage: hranovo-cli " + QByteArray(command) + " [options] " << QByteArray();
    }

    QTest::newRow("no command") << QStringList{} << QByteArray() << QByteArray("No command given");
    QTest::newRow("unknown command")
        << QStringList{"draw"} << QByteArray() << QByteArray("Unknown command \"draw\"");
    QTest::newRow("unknown tool option")
        << QStringList{"--colour"} << QByteArray() << QByteArray("Unknown option 'colour'");
    QTest::newRow("check without file")
        << QStringList{"check"} << QByteArray() << QByteArray("Missing arguments");
    QTest::newRow("check with two files")
        << QStringList{"check", "a", "b"} << QByteArray() << QByteArray("Too many arguments");
    QTest::newRow("render unknown option") << QStringList{"render", "--zoom", "2", "a", "b"}
                                           << QByteArray() << QByteArray("Unknown option 'zoom'");
    QTest::newRow("render without output")
        << QStringList{"render", "a"} << QByteArray() << QByteArray("Missing arguments");
    for (const char* size : {"0", "65", "-1", "five", "5.5", ""}) {
      QTest::addRow("cell size \"%s\"", size)
          << QStringList{"render", "--cell-size", size, "a", "b"} << QByteArray()
          << QByteArray("The cell size must be a number from 1 to 64");
    }
    QTest::newRow("convert one file")
        << QStringList{"convert", "a"} << QByteArray() << QByteArray("Missing arguments");
    QTest::newRow("export layer") << QStringList{"export", "--layer", "points", "a", "b"}
                                  << QByteArray() << QByteArray("Unknown layer \"points\"");
    QTest::newRow("export format against the name")
        << QStringList{"export", "--format", "kml", "a", "b.geojson"} << QByteArray()
        << QByteArray("The format kml contradicts the name \"b.geojson\", which asks for geojson");
    QTest::newRow("world file of standard output")
        << QStringList{"render", "--world-file", "a", "-"} << QByteArray()
        << QByteArray("--world-file needs OUT.png to be a file");
    QTest::newRow("locate nothing")
        << QStringList{"locate"} << QByteArray() << QByteArray("Missing arguments");
    QTest::newRow("export format") << QStringList{"export", "--format", "gpx", "a", "b"}
                                   << QByteArray() << QByteArray("Unknown format \"gpx\"");
    QTest::newRow("export to an extension no format claims")
        << QStringList{"export", "a", "b.txt"} << QByteArray()
        << QByteArray("No format is known for the extension of \"b.txt\": --format names one");
    QTest::newRow("area to an extension no format claims")
        << QStringList{"area", "a", "b.gpx"} << QByteArray()
        << QByteArray("No format is known for the extension of \"b.gpx\"");
    QTest::newRow("export of two layers as a Shapefile")
        << QStringList{"export", "a", "b.shp"} << QByteArray()
        << QByteArray("A Shapefile holds one layer: choose it with the layer option");
    QTest::newRow("area of two layers as FlatGeobuf")
        << QStringList{"area", "a", "b.fgb"} << QByteArray()
        << QByteArray("A FlatGeobuf file holds one layer");
    QTest::newRow("export of a Shapefile to standard output")
        << QStringList{"export", "--layer", "cells", "--format", "shp", "a", "-"} << QByteArray()
        << QByteArray("A Shapefile is several files: OUT's name must end in .shp");
    QTest::newRow("area rule") << QStringList{"area", "--country", "CZ", "--cells", "most"}
                               << QByteArray() << QByteArray("Unknown rule \"most\"");
    QTest::newRow("area rule of a list file")
        << QStringList{"area", "--cells", "half", "a"} << QByteArray()
        << QByteArray("--cells needs --country or --boundary");
    QTest::newRow("area of a region and a file")
        << QStringList{"area", "--country", "CZ", "a", "b"} << QByteArray()
        << QByteArray("Too many arguments: a region has no FILE");
    QTest::newRow("area of nothing") << QStringList{"area"} << QByteArray()
                                     << QByteArray("FILE, --country or --boundary is needed");
    QTest::newRow("trace of a country and a boundary")
        << QStringList{"trace", "--country", "SK", "--boundary", "b.gpkg", "-"} << QByteArray()
        << QByteArray("--country and --boundary exclude each other");
    QTest::newRow("compare with a layer but no boundary")
        << QStringList{"compare", "--layer", "x", "a"} << QByteArray()
        << QByteArray("--layer needs --boundary");
    QTest::newRow("trace with a bad feature id")
        << QStringList{"trace", "--boundary", "b.gpkg", "--fid", "one", "-"} << QByteArray()
        << QByteArray("--fid must be a number");
    QTest::newRow("borders of nothing") << QStringList{"borders", "-"} << QByteArray()
                                        << QByteArray("--country or --boundary is needed");
    QTest::newRow("borders without output") << QStringList{"borders", "--country", "CZ"}
                                            << QByteArray() << QByteArray("Missing arguments");
    QTest::newRow("borders with a filter but no boundary")
        << QStringList{"borders", "--country", "CZ", "--where", "name = 'x'", "-"} << QByteArray()
        << QByteArray("--where needs --boundary");
    QTest::newRow("trace unknown country") << QStringList{"trace", "--country", "XY", "-"}
                                           << QByteArray() << QByteArray("Unknown country \"XY\"");
    QTest::newRow("trace without output")
        << QStringList{"trace"} << QByteArray() << QByteArray("Missing arguments");
    QTest::newRow("compare unknown country") << QStringList{"compare", "-c", "cz1", "a"}
                                             << QByteArray() << QByteArray("Unknown country");
    for (const char* tolerance : {"-1", "145", "one", ""}) {
      QTest::addRow("tolerance \"%s\"", tolerance)
          << QStringList{"compare", "--tolerance", tolerance, "a"} << QByteArray()
          << QByteArray("The tolerance must be a number from 0 to 144");
    }
    QTest::newRow("compare picture to standard output")
        << QStringList{"compare", "--png", "-", "a"} << QByteArray()
        << QByteArray("--png needs a file");
    QTest::newRow("area format") << QStringList{"area", "--format", "gpx", "a"} << QByteArray()
                                 << QByteArray("Unknown format \"gpx\"");
    QTest::newRow("area with three files")
        << QStringList{"area", "a", "b", "c"} << QByteArray() << QByteArray("Too many arguments");
  }

  void helpAndUsageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, help);
    QFETCH(QByteArray, error);
    const Run run = run_cli(arguments);
    if (help.isEmpty()) {
      const QString problem = error_problem(run, error);
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
      QVERIFY2(run.err.contains("--help)"), run.err.constData());
    } else {
      QCOMPARE(run.exit_code, 0);
      QVERIFY2(run.out.startsWith(help), run.out.constData());
      QCOMPARE(run.err, QByteArray());
    }
  }

  void check_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("accepted, small letters upper-cased")
        << list_file({"JN99JM", "JN99JN", "jn99jo"}) << 0 << QStringList{};
    QTest::newRow("accepted, LF line ends") << QByteArray("JN99JM\nJN99JN\n") << 0 << QStringList{};
    QTest::newRow("first line in small letters")
        << list_file({"jn99jm"}) << 1
        << QStringList{"Soubor MUSÍ začínat lokátorem JN99JM",
                       "Na řádku : 1 nenavazuje lokátor [JN99JM] na lokátor předchozí",
                       "Celkem chyb : 2, tento soubor nelze použít."};
    QTest::newRow("first line a neighbour of the start")
        << list_file({"JN99KM", "JN99JM"}) << 1
        << QStringList{"Soubor MUSÍ začínat lokátorem JN99JM",
                       "Na řádku : 1 nenavazuje lokátor [JN99KM] na lokátor předchozí",
                       "Celkem chyb : 2, tento soubor nelze použít."};
    QTest::newRow("one misplaced line in a chain")
        << list_file({"JN99JM", "JN99JN", "JN99JX", "JN99JO"}) << 1
        << QStringList{"Na řádku : 3 nenavazuje lokátor [JN99JX] na lokátor předchozí",
                       "Na řádku : 4 nenavazuje lokátor [JN99JO] na lokátor předchozí",
                       "Celkem chyb : 2, tento soubor nelze použít."};
    QTest::newRow("line with a Windows-1250 letter")
        << list_file({"JN99JM", "JN99\x8EM"}) << 1
        << QStringList{"Na řádku : 2 nenavazuje lokátor [JN99ŽM] na lokátor předchozí",
                       "Celkem chyb : 1, tento soubor nelze použít."};
  }

  void check() {
    QFETCH(QByteArray, file);
    QFETCH(int, exit_code);
    QFETCH(QStringList, messages);
    const QString path = write_fixture(dir_, QStringLiteral("check.v6m"), file);
    for (const QString& source : {path, QStringLiteral("-")}) {
      const Run run = run_cli({QStringLiteral("check"), source}, file);
      QVERIFY2(run.exit_code == exit_code, qPrintable(source));
      QCOMPARE(run.out, utf8_lines(messages));
      QCOMPARE(run.err, QByteArray());
    }
    QCOMPARE(read_file(path), file);  // the check never rewrites the file
  }

  void fileErrorsWriteNothing_data() {
    QTest::addColumn<QStringList>("arguments");  // "@" stands for the fixture directory
    QTest::addColumn<QByteArray>("error");

    QTest::newRow("check a missing file")
        << QStringList{"check", "@/missing.v6m"}
        << QByteArray("check: Cannot open file \"@/missing.v6m\". No such file or directory");
    QTest::newRow("check a directory") << QStringList{"check", "@"} << QByteArray("Is a directory");
    QTest::newRow("render a missing file") << QStringList{"render", "@/missing.v6m", "@/map.png"}
                                           << QByteArray("render: Cannot open file");
    QTest::newRow("render an endless device")
        << QStringList{"render", "/dev/zero", "@/map.png"}
        << QByteArray("render: Cannot open file \"/dev/zero\". File too large");
    QTest::newRow("render into a missing directory")
        << QStringList{"render", "@/list.v6m", "@/none/map.png"}
        << QByteArray("render: Cannot create file");
    QTest::newRow("export a missing file") << QStringList{"export", "@/missing.v6m", "@/b.json"}
                                           << QByteArray("export: Cannot open file");
    QTest::newRow("export a short line") << QStringList{"export", "@/short.v6m", "@/b.json"}
                                         << QByteArray("export: Line 2: \"JN99\" is not a locator");
    QTest::newRow("export a line beyond the field letters")
        << QStringList{"export", "--format", "kml", "@/beyond.v6m", "@/b.kml"}
        << QByteArray("export: Line 3: \"SN99JM\" is not a locator");
    QTest::newRow("convert a missing file") << QStringList{"convert", "@/missing.csx", "@/new.v6m"}
                                            << QByteArray("convert: Cannot open file");
    QTest::newRow("convert a grid file one byte short")
        << QStringList{"convert", "@/short.csx", "@/new.v6m"}
        << QByteArray("convert: @/short.csx: Read beyond end of file");
    QTest::newRow("convert over an existing list file")
        << QStringList{"convert", "@/grid.csx", "@/list.v6m"}
        << QByteArray("File \"@/list.v6m\" exists; --force replaces it");
    QTest::newRow("export into a folder, before reading the input")
        << QStringList{"export", "@/missing.v6m", "@"}
        << QByteArray("export: Cannot create file \"@\". It is a folder");
    QTest::newRow("world file onto a folder")
        << QStringList{"render", "--world-file", "@/list.v6m", "@/folder.png"}
        << QByteArray("render: Cannot create file \"@/folder.pgw\". It is a folder");
    QTest::newRow("convert a grid file over itself")
        << QStringList{"convert", "--force", "@/grid.csx", "@/grid.csx"}
        << QByteArray("GRIDFILE and LISTFILE are the same file");
    QTest::newRow("render over its list file")
        << QStringList{"render", "@/list.v6m", "@/list.v6m"}
        << QByteArray("render: FILE and OUT.png are the same file");
    QTest::newRow("render over a link to its list file")
        << QStringList{"render", "@/list.v6m", "@/alias.v6m"}
        << QByteArray("render: FILE and OUT.png are the same file");
    QTest::newRow("render's world file over its list file")
        << QStringList{"render", "--world-file", "@/map.pgw", "@/map.png"}
        << QByteArray("render: FILE and map.pgw are the same file");
    QTest::newRow("export over its list file")
        << QStringList{"export", "--format", "geojson", "@/list.v6m", "@/alias.v6m"}
        << QByteArray("export: FILE and OUT are the same file");
    QTest::newRow("area over its list file")
        << QStringList{"area", "--format", "text", "@/list.v6m", "@/list.v6m"}
        << QByteArray("area: FILE and OUT are the same file");
    QTest::newRow("compare's picture over its list file")
        << QStringList{"compare", "--png", "@/list.v6m", "@/list.v6m"}
        << QByteArray("compare: FILE and OUT.png are the same file");
  }

  void fileErrorsWriteNothing() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, error);
    QTemporaryDir dir;
    write_fixture(dir, QStringLiteral("list.v6m"), list_file({"JN99JM"}));
    write_fixture(dir, QStringLiteral("short.v6m"), list_file({"JN99JM", "JN99", "JN99JM"}));
    write_fixture(dir, QStringLiteral("beyond.v6m"), list_file({"JN99JM", "JN99JM", "SN99JM"}));
    const QByteArray grid = grid_file({{"JN99JM", 1}});
    write_fixture(dir, QStringLiteral("grid.csx"), grid);
    write_fixture(dir, QStringLiteral("short.csx"), grid.left(grid.size() - 1));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.pgw")));
    write_fixture(dir, QStringLiteral("map.pgw"), list_file({"JN99JM"}));
    QVERIFY(QFile::link(QStringLiteral("list.v6m"), dir.filePath(QStringLiteral("alias.v6m"))));
    const QMap<QString, QByteArray> before = snapshot(dir);

    arguments.replaceInStrings(QStringLiteral("@"), dir.path());
    error.replace("@", dir.path().toUtf8());
    const QString problem = error_problem(run_cli(arguments), error);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(snapshot(dir), before);
  }

  // Inputs past their largest size, endless ones among them: refused after one byte more, so in
  // bounded time and memory.
  void hugeAndEndlessInputsAreRefused_data() {
    QTest::addColumn<QStringList>("arguments");  // "@" stands for the fixture directory
    QTest::addColumn<QString>("input_file");     // on standard input, when not empty
    QTest::addColumn<QByteArray>("error");

    QTest::newRow("convert an endless device")
        << QStringList{"convert", "/dev/zero", "@/new.v6m"} << QString()
        << QByteArray("convert: Cannot open file \"/dev/zero\". File too large");
    QTest::newRow("convert an endless standard input")
        << QStringList{"convert", "-", "@/new.v6m"} << QStringLiteral("/dev/zero")
        << QByteArray("convert: Cannot read standard input. File too large");
    QTest::newRow("convert a sparse file of 20 GiB")
        << QStringList{"convert", "@/huge.csx", "@/new.v6m"} << QString()
        << QByteArray("convert: Cannot open file \"@/huge.csx\". File too large");
    QTest::newRow("convert a grid file one byte too long")
        << QStringList{"convert", "@/long.csx", "@/new.v6m"} << QString()
        << QByteArray("convert: Cannot open file \"@/long.csx\". File too large");
    QTest::newRow("check an endless device")
        << QStringList{"check", "/dev/zero"} << QString()
        << QByteArray("check: Cannot open file \"/dev/zero\". File too large");
    QTest::newRow("check an endless standard input")
        << QStringList{"check", "-"} << QStringLiteral("/dev/zero")
        << QByteArray("check: Cannot read standard input. File too large");
    QTest::newRow("export an endless standard input")
        << QStringList{"export", "-", "@/new.json"} << QStringLiteral("/dev/zero")
        << QByteArray("export: Cannot read standard input. File too large");
  }

  void hugeAndEndlessInputsAreRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, input_file);
    QFETCH(QByteArray, error);
    QTemporaryDir dir;
    QFile huge(dir.filePath(QStringLiteral("huge.csx")));
    if (!huge.open(QIODevice::WriteOnly) || !huge.resize(qint64{20} << 30))
      QSKIP("the temporary folder holds no sparse file of 20 GiB");
    huge.close();
    write_fixture(dir, QStringLiteral("long.csx"), grid_file({}) + '\0');
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    arguments.replaceInStrings(QStringLiteral("@"), dir.path());
    error.replace("@", dir.path().toUtf8());
    QElapsedTimer timer;
    timer.start();
    const QString problem = error_problem(run_cli(arguments, {}, input_file), error);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
  }

  // A pipe as FILE, whose writer comes only later: read to its end, as the file itself is.
  void pipesAreReadToTheirEnd_data() {
    QTest::addColumn<QString>("command");  // "IN" stands for the input
    QTest::addColumn<QString>("way");      // "substitution" or "fifo"
    QTest::addColumn<QByteArray>("file");

    const QByteArray faulty = list_file({"JN99JM", "JN99JN", "JN99JX"});
    QTest::newRow("check, process substitution")
        << QStringLiteral("check IN") << QStringLiteral("substitution") << faulty;
    QTest::newRow("check, named FIFO")
        << QStringLiteral("check IN") << QStringLiteral("fifo") << faulty;
    QTest::newRow("export, process substitution")
        << QStringLiteral("export IN -") << QStringLiteral("substitution") << kThereAndBack;
    QTest::newRow("convert, named FIFO") << QStringLiteral("convert IN -") << QStringLiteral("fifo")
                                         << grid_file({{"JN99JM", 1}, {"JN99JN", 2}});
  }

  void pipesAreReadToTheirEnd() {
    QFETCH(QString, command);
    QFETCH(QString, way);
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = write_fixture(dir, QStringLiteral("input"), file);
    // The pipe's writer waits before it writes, so the command finds it empty at first.
    const QString in = way == QLatin1String("fifo") ? QStringLiteral("\"$2\"")
                                                    : QStringLiteral("<(sleep 0.3; cat \"$1\")");
    const QString script =
        (way == QLatin1String("fifo")
             ? QStringLiteral("mkfifo \"$2\" || exit 99; (sleep 0.3; cat \"$1\" > \"$2\") & ")
             : QString()) +
        QStringLiteral("exec \"$0\" ") + QString(command).replace(QStringLiteral("IN"), in);
    const Run piped = run_program(QStringLiteral("bash"), {"-c", script, HRANOVO_CLI, path,
                                                           dir.filePath(QStringLiteral("fifo"))});
    const Run direct = run_cli(command.replace(QStringLiteral("IN"), path).split(u' '));
    QCOMPARE(piped.err, direct.err);
    QCOMPARE(piped.exit_code, direct.exit_code);
    QCOMPARE(piped.out, direct.out);
    QVERIFY(!direct.out.isEmpty());
  }

  // A file's line in a message: its control characters escaped and, when long, cut, whether the
  // message goes to a terminal or not; the program's own text around it stays as it is.
  void fileLinesInMessagesAreEscapedAndCut_data() {
    QTest::addColumn<QStringList>("arguments");  // "@" stands for the fixture
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    const QByteArray escapes = list_file({"JN99JM", "\x1b[31mRED\x1b]0;PWNED\x07"});
    const QByteArray shown_escapes = "\\x1B[31MRED\\x1B]0;PWNED\\x07";
    // One line that fills the largest list file.
    const QByteArray long_line =
        list_file({"JN99JM", QByteArray(hranovo::kMaxListFileBytes - 10, 'q')});
    const QByteArray shown_long = QByteArray(hranovo::kShownLineLength, 'Q') + "…";
    const QByteArray summary = "Celkem chyb : 1, tento soubor nelze použít.\n";

    QTest::newRow("export, escapes")
        << QStringList{"export", "@", "-"} << escapes << 2 << QByteArray()
        << "hranovo-cli export: Line 2: \"" + shown_escapes + "\" is not a locator\n";
    QTest::newRow("check, escapes") << QStringList{"check", "@"} << escapes << 1
                                    << "Na řádku : 2 nenavazuje lokátor [" + shown_escapes +
                                           "] na lokátor předchozí\n" + summary
                                    << QByteArray();
    QTest::newRow("export, a line of 16 MiB")
        << QStringList{"export", "@", "-"} << long_line << 2 << QByteArray()
        << "hranovo-cli export: Line 2: \"" + shown_long + "\" is not a locator\n";
    QTest::newRow("check, a line of 16 MiB")
        << QStringList{"check", "@"} << long_line << 1
        << "Na řádku : 2 nenavazuje lokátor [" + shown_long + "] na lokátor předchozí\n" + summary
        << QByteArray();
    QTest::newRow("check, a name with escapes")
        << QStringList{"check", "@\x1b[2J"} << QByteArray() << 2 << QByteArray()
        << QByteArray(
               "hranovo-cli check: Cannot open file \"@\\x1B[2J\". No such file or "
               "directory\n");
  }

  void fileLinesInMessagesAreEscapedAndCut() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, file);
    QFETCH(int, exit_code);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QTemporaryDir dir;
    const QString path = write_fixture(dir, QStringLiteral("lines.v6m"), file);
    arguments.replaceInStrings(QStringLiteral("@"), path);
    err.replace("@", path.toUtf8());
    const Run run = run_cli(arguments);
    QCOMPARE(run.exit_code, exit_code);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
  }

  // Whatever a command writes, it never replaces a list file that a window has open.
  void noCommandReplacesAListFileThatAWindowHolds_data() {
    QTest::addColumn<QStringList>("arguments");  // "@" stands for the held list file
    QTest::addColumn<QString>("command");

    QTest::newRow("render") << QStringList{"render", "IN", "@"} << QStringLiteral("render");
    QTest::newRow("render's world file")
        << QStringList{"render", "--world-file", "IN", "@.png"} << QStringLiteral("render");
    QTest::newRow("export") << QStringList{"export", "--format", "geojson", "IN", "@"}
                            << QStringLiteral("export");
    QTest::newRow("area") << QStringList{"area", "--format", "text", "IN", "@"}
                          << QStringLiteral("area");
    QTest::newRow("compare's picture")
        << QStringList{"compare", "--png", "@", "IN"} << QStringLiteral("compare");
    QTest::newRow("trace") << QStringList{"trace", "--force", "@"} << QStringLiteral("trace");
  }

  void noCommandReplacesAListFileThatAWindowHolds() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, command);
    QTemporaryDir dir;
    // The world file of held.v6m.png is held.v6m.pgw: the held file is then that one.
    const bool world = arguments.contains(QStringLiteral("--world-file"));
    const QString held_name = world ? QStringLiteral("held.v6m.pgw") : QStringLiteral("held.v6m");
    const QByteArray theirs = list_file({"JN99JM", "JN99JN"});
    const QString held = write_fixture(dir, held_name, theirs);
    const QString in = write_fixture(dir, QStringLiteral("in.v6m"), kThereAndBack + kThereAndBack);
    const QString stem = world ? dir.filePath(QStringLiteral("held.v6m")) : held;
    arguments.replaceInStrings(QStringLiteral("IN"), in);
    arguments.replaceInStrings(QStringLiteral("@"), stem);

    // This process stands for the window that has the file open.
    hranovo::FileLock window;
    hranovo::Status error = hranovo::Status::Ok();
    QCOMPARE(window.take(hranovo::lock_file_for(QFile::encodeName(held).toStdString()), error),
             hranovo::FileLock::Outcome::kTaken);
    const QMap<QString, QByteArray> before = snapshot(dir);
    Run run = run_cli(arguments);
    QCOMPARE(run.exit_code, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, "hranovo-cli " + command.toUtf8() + ": Soubor \"" + held.toUtf8() +
                          "\" už má otevřený jiný Hranovo.\n");
    QCOMPARE(snapshot(dir), before);

    // Its lock file taken away, the window holds the file still.
    QVERIFY(QFile::remove(held + QStringLiteral(".lock")));
    const QMap<QString, QByteArray> without_lock_file = snapshot(dir);
    QCOMPARE(run_cli(arguments).err, run.err);
    QCOMPARE(snapshot(dir), without_lock_file);

    // Once the window is gone the same command writes.
    window.release();
    run = run_cli(arguments);
    QVERIFY2(run.exit_code == 0 || run.exit_code == 1, run.err.constData());
    QVERIFY(read_file(held) != theirs);
  }

  // Nor does a command write over the lock file of a list file, which would free the list file
  // for a second window.
  void noCommandWritesOverALockFile_data() {
    QTest::addColumn<QStringList>("arguments");  // "@" stands for the lock file
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("held");  // a window holds it; otherwise the list file is there alone

    for (const bool held : {true, false}) {
      const char* state = held ? "held" : "beside a list file";
      QTest::addRow("render, %s", state)
          << QStringList{"render", "IN", "@"} << QStringLiteral("render") << held;
      QTest::addRow("export, %s", state) << QStringList{"export", "--format", "geojson", "IN", "@"}
                                         << QStringLiteral("export") << held;
      QTest::addRow("area, %s", state)
          << QStringList{"area", "--format", "text", "IN", "@"} << QStringLiteral("area") << held;
      QTest::addRow("convert, %s", state)
          << QStringList{"convert", "--force", "IN", "@"} << QStringLiteral("convert") << held;
    }
  }

  void noCommandWritesOverALockFile() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, command);
    QFETCH(bool, held);
    QTemporaryDir dir;
    const QString list = write_fixture(dir, QStringLiteral("zapiscl6.v6m"), kThereAndBack);
    const QString lock = list + QStringLiteral(".lock");
    const QString in = write_fixture(dir, QStringLiteral("in.v6m"), kThereAndBack + kThereAndBack);
    arguments.replaceInStrings(QStringLiteral("IN"), in);
    arguments.replaceInStrings(QStringLiteral("@"), lock);

    hranovo::FileLock window;
    hranovo::Status error = hranovo::Status::Ok();
    if (held) {
      QCOMPARE(window.take(QFile::encodeName(lock).toStdString(), error),
               hranovo::FileLock::Outcome::kTaken);
    } else {
      QVERIFY(QFile(lock).open(QIODevice::WriteOnly));
    }
    const QMap<QString, QByteArray> before = snapshot(dir);
    const Run run = run_cli(arguments);
    QCOMPARE(run.exit_code, 2);
    QCOMPARE(run.err, "hranovo-cli " + command.toUtf8() + ": File \"" + lock.toUtf8() +
                          "\" is the lock file of \"" + list.toUtf8() + "\"\n");
    QCOMPARE(snapshot(dir), before);
  }

  // A write that SIGTERM, SIGINT or SIGHUP ends: its temporary file and a list file's lock file
  // are removed, the old output stays and the status is 128 + the signal's number. strace holds the
  // write's first flush to the disk for a while, so that the signal comes while the temporary file
  // is there.
  void endSignalsDuringAWriteLeaveNoTemporaryFile_data() {
    QTest::addColumn<QStringList>("arguments");  // "@" stands for the fixture directory
    QTest::addColumn<int>("signal_number");

    for (const auto& [name, number] : {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGINT", SIGINT},
                                       std::pair{"SIGHUP", SIGHUP}}) {
      QTest::addRow("render, %s", name)
          << QStringList{"render", "-s", "32", "@/list.v6m", "@/out"} << number;
      QTest::addRow("convert, %s", name)
          << QStringList{"convert", "--force", "@/grid.csx", "@/out"} << number;
    }
  }

  void endSignalsDuringAWriteLeaveNoTemporaryFile() {
    QFETCH(QStringList, arguments);
    QFETCH(int, signal_number);
    if (run_program(QStringLiteral("strace"),
                    {"-qq", "-e", "trace=none", "-e", "signal=none", "true"})
            .exit_code != 0)
      QSKIP(
          "strace cannot trace here (missing, or no ptrace); scripts/install-deps.sh installs it");
    QTemporaryDir dir;
    write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    write_fixture(dir, QStringLiteral("grid.csx"), grid_file({{"JN99JM", 1}}));
    const QString out = write_fixture(dir, QStringLiteral("out"), "old");
    arguments.replaceInStrings(QStringLiteral("@"), dir.path());
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // -D: the command is strace's parent's child, so processId() is the command's. Only a traced
    // call can be held; what strace prints goes to a file of its own.
    QTemporaryDir trace;
    QProcess process;
    process.start(QStringLiteral("strace"),
                  QStringList{"-D", "-qq", "-o", trace.filePath(QStringLiteral("log")), "-e",
                              "trace=fsync", "-e", "signal=none", "-e",
                              "inject=fsync:delay_enter=2000000:when=1", HRANOVO_CLI} +
                      arguments);
    QVERIFY(process.waitForStarted());
    const auto temporary_files = [&] {
      return QDir(dir.path()).entryList({QStringLiteral("out.tmp-*")}, QDir::Files);
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        !temporary_files().isEmpty() || process.state() == QProcess::NotRunning, 60000);
    QVERIFY2(!temporary_files().isEmpty(), "the write ended before the signal could be sent");
    QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signal_number), 0);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 128 + signal_number);
    // Neither the temporary file nor the lock file of a list file is left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(read_file(out), QByteArray("old"));
  }

  void renderMatchesTheCoreMap_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("cellsize");

    QTest::newRow("start alone, default size") << list_file({"JN99JM"}) << QStringList{} << 5;
    QTest::newRow("there and back, small letters") << kThereAndBack << QStringList{"-s", "3"} << 3;
    QTest::newRow("faulty, outside the grid, short line")
        << list_file({"jn99jm", "JO72AX", "KN17XA", "JN9", "JO61AX"})
        << QStringList{"--cell-size", "7"} << 7;
    QTest::newRow("empty file, one-pixel cells") << QByteArray() << QStringList{"-s", "1"} << 1;
  }

  void renderMatchesTheCoreMap() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, options);
    QFETCH(int, cellsize);
    const QString in = write_fixture(dir_, QStringLiteral("render.v6m"), file);
    const QString out = dir_.filePath(QStringLiteral("render.png"));
    const Run run = run_cli(QStringList{QStringLiteral("render")} + options + QStringList{in, out});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out + run.err, QByteArray());

    const QImage image = decode_png(read_file(out));
    const hranovo::Bitmap expected = core_map(file, cellsize);
    QCOMPARE(image.width(), expected.width());
    QCOMPARE(image.height(), expected.height());
    for (int y = 0; y < expected.height(); ++y) {
      for (int x = 0; x < expected.width(); ++x) {
        if (image.pixel(x, y) != expected.pixel(x, y))
          QFAIL(qPrintable(QStringLiteral("pixel (%1, %2): %3 instead of %4")
                               .arg(x)
                               .arg(y)
                               .arg(image.pixel(x, y), 8, 16)
                               .arg(expected.pixel(x, y), 8, 16)));
      }
    }
  }

  void renderStartAloneAtCellSize5() {
    const Run run = run_cli({"render", "--cell-size", "5", "-", "-"}, list_file({"JN99JM"}));
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.err, QByteArray());
    const QImage image = decode_png(run.out);
    QCOMPARE(image.size(), QSize(721, 601));

    const QRgb red = qRgb(255, 0, 0);
    for (int y = 296; y <= 299; ++y) {
      for (int x = 406; x <= 409; ++x)
        QVERIFY2(image.pixel(x, y) == red, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
    }
    QCOMPARE(image.pixel(410, 300), red);  // the start corner, where the line begins
    QCOMPARE(image.pixel(409, 299), red);
    QCOMPARE(image.pixel(405, 298), qRgb(0, 0, 0));  // grid line beside the start cell
    QCOMPARE(image.pixel(411, 300), qRgb(0, 0, 0));  // the line begins at the corner, not past it
    QCOMPARE(image.pixel(410, 301), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(411, 296), qRgb(255, 255, 0));
  }

  void convert() {
    QTemporaryDir dir;
    const QByteArray grid =
        grid_file({{"JN99JM", 1}, {"JN99JN", 2}, {"JN99JO", 3}, {"KN17XA", 0}, {"JO61AX", -4}});
    QCOMPARE(grid.size(), 345600);
    const QString grid_path = write_fixture(dir, QStringLiteral("mrizkalo.csx"), grid);
    const QString list_path = dir.filePath(QStringLiteral("zapiscl6.v6m"));
    const QByteArray expected = list_file({"JN99JM", "JN99JM", "JN99JN", "JN99JO"});

    Run run = run_cli({"convert", grid_path, list_path});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out + run.err, QByteArray());
    QCOMPARE(read_file(list_path), expected);
    QCOMPARE(read_file(grid_path), grid);  // the grid file stays as it was

    // The converted list passes the check, as at the program's next start.
    run = run_cli({"check", list_path});
    QCOMPARE(run.exit_code, 0);

    write_fixture(dir, QStringLiteral("zapiscl6.v6m"), list_file({"JN99JM", "JN99IM"}));
    run = run_cli({"convert", "--force", grid_path, list_path});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(read_file(list_path), expected);

    run = run_cli({"convert", "-", "-"}, grid);
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.err, QByteArray());
  }

  // A border with a gap is converted whole, and the start's messages for the file are told.
  void convertOfABorderWithAGap() {
    QTemporaryDir dir;
    const QString grid_path = write_fixture(dir, QStringLiteral("mrizkalo.csx"),
                                            grid_file({{"JN99JM", 1}, {"JN99LM", 2}}));
    const QString list_path = dir.filePath(QStringLiteral("zapiscl6.v6m"));
    const QByteArray expected = list_file({"JN99JM", "JN99JM", "JN99LM"});
    const QByteArray told = QByteArray(
        "Na řádku : 3 nenavazuje lokátor [JN99LM] na lokátor "
        "předchozí\nCelkem chyb : 1, tento soubor nelze použít.\n");

    Run run = run_cli({"convert", grid_path, list_path});
    QCOMPARE(run.exit_code, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, told);
    QCOMPARE(read_file(list_path), expected);
    run = run_cli({"check", list_path});  // as check tells it
    QCOMPARE(run.exit_code, 1);
    QCOMPARE(run.out, told);

    run = run_cli({"convert", grid_path, "-"});
    QCOMPARE(run.exit_code, 1);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.err, told);
  }

  void convertWritesNoListFileThatAWindowHolds() {
    QTemporaryDir dir;
    const QString grid_path =
        write_fixture(dir, QStringLiteral("mrizkalo.csx"), grid_file({{"JN99JN", 1}}));
    const QByteArray theirs = list_file({"JN99JM", "JN99IM"});
    const QString list_path = write_fixture(dir, QStringLiteral("zapiscl6.v6m"), theirs);
    const std::string list = QFile::encodeName(list_path).toStdString();

    // This process stands for the window that has the file open.
    hranovo::FileLock window;
    hranovo::Status error = hranovo::Status::Ok();
    QCOMPARE(window.take(hranovo::lock_file_for(list), error), hranovo::FileLock::Outcome::kTaken);
    Run run = run_cli({"convert", "--force", grid_path, list_path});
    QCOMPARE(run.exit_code, 2);
    QCOMPARE(run.err, QByteArray::fromStdString("hranovo-cli convert: Soubor \"" + list +
                                                "\" už má otevřený jiný Hranovo.\n"));
    QCOMPARE(read_file(list_path), theirs);
    // Another name of the held file shares its lock.
    const QString alias = dir.filePath(QStringLiteral("alias.v6m"));
    QVERIFY(QFile::link(list_path, alias));
    run = run_cli({"trace", "--force", alias});
    QCOMPARE(run.exit_code, 2);
    QCOMPARE(read_file(list_path), theirs);

    window.release();
    run = run_cli({"convert", "--force", grid_path, list_path});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(read_file(list_path), list_file({"JN99JM", "JN99JN"}));
    QVERIFY2(!QFile::exists(list_path + QStringLiteral(".lock")), "the tool's lock file stays");
  }

  void concurrentConvertsEachLeaveAWholeFile() {
    QTemporaryDir dir;
    const QString first = write_fixture(dir, QStringLiteral("a.csx"), grid_file({{"JN99JN", 1}}));
    const QString second = write_fixture(dir, QStringLiteral("b.csx"), grid_file({{"JN99JL", 1}}));
    const QString list_path = dir.filePath(QStringLiteral("zapiscl6.v6m"));
    const QByteArray from_first = list_file({"JN99JM", "JN99JN"});
    const QByteArray from_second = list_file({"JN99JM", "JN99JL"});
    for (int pair = 0; pair < 20; ++pair) {
      QProcess a;
      QProcess b;
      a.start(QStringLiteral(HRANOVO_CLI), {"convert", "--force", first, list_path});
      b.start(QStringLiteral(HRANOVO_CLI), {"convert", "--force", second, list_path});
      QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
      const QByteArray bytes = read_file(list_path);
      // One of them may find the other holding the lock; the file holds a whole border.
      QVERIFY2(a.exitCode() == 0 || b.exitCode() == 0, qPrintable(QString::number(pair)));
      if (b.exitCode() != 0 || a.exitCode() != 0) {
        QCOMPARE(bytes, a.exitCode() == 0 ? from_first : from_second);
      } else {
        QVERIFY(bytes == from_first || bytes == from_second);
      }
      QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);  // and no lock file
    }
  }

  void fileNamesAreBytes() {
    hranovo::ScratchDir dir;  // removes names of any bytes, which Qt would not
    QVERIFY(dir.ok());
    const std::string& folder = dir.path();
    hranovo::write_file(folder + "/list\xe8.v6m", "JN99JM\r\n");
    hranovo::write_file(folder + "/grid.csx", grid_file({{"JN99JN", 1}}).toStdString());
    // Through the shell, which passes every byte of printf's names as it is.
    const auto run_sh = [&](const QString& arguments) {
      QProcess process;
      process.setWorkingDirectory(QString::fromStdString(folder));
      process.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + arguments,
                     QStringLiteral(HRANOVO_CLI)});
      Run run;
      if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        run.exit_code = process.exitCode();
      run.out = process.readAllStandardOutput();
      run.err = process.readAllStandardError();
      return run;
    };
    Run run = run_sh(QStringLiteral("check \"$(printf 'list\\350.v6m')\""));
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.err, QByteArray());

    run = run_sh(QStringLiteral("convert grid.csx \"$(printf 'nov\\341.v6m')\""));
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(hranovo::file_contents(folder + "/nov\xe1.v6m"), std::string("JN99JM\r\nJN99JN\r\n"));

    run =
        run_sh(QStringLiteral("render \"$(printf 'list\\350.v6m')\" \"$(printf 'map\\350.png')\""));
    QCOMPARE(run.exit_code, 0);
    QVERIFY(std::filesystem::exists(folder + "/map\xe8.png"));

    // Shown as text, the byte reads as its Windows-1250 character.
    run = run_sh(QStringLiteral("check \"$(printf 'gone\\350.v6m')\""));
    QCOMPARE(run.exit_code, 2);
    QCOMPARE(run.err,
             QByteArray("hranovo-cli check: Cannot open file \"gone\xc4\x8d.v6m\". No such "
                        "file or directory\n"));
  }

  void locate_data() {
    QTest::addColumn<QString>("locator");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("north-west corner")
        << "JO61AX" << QByteArray("JO61AX\t1\t1\t51.9791667\t12.0416667");
    QTest::newRow("north-east corner")
        << "KO11XX" << QByteArray("KO11XX\t144\t1\t51.9791667\t23.9583333");
    QTest::newRow("south-west corner")
        << "JN67AA" << QByteArray("JN67AA\t1\t120\t47.0208333\t12.0416667");
    QTest::newRow("south-east corner")
        << "KN17XA" << QByteArray("KN17XA\t144\t120\t47.0208333\t23.9583333");
    QTest::newRow("start") << "JN99JM" << QByteArray("JN99JM\t82\t60\t49.5208333\t18.7916667");
    QTest::newRow("small letters")
        << "jn99Jm" << QByteArray("JN99JM\t82\t60\t49.5208333\t18.7916667");
    QTest::newRow("north of the grid")
        << "JO72AX" << QByteArray("JO72AX\t25\t-23\t52.9791667\t14.0416667");
    QTest::newRow("south-east of the grid")
        << "KN20AA" << QByteArray("KN20AA\t145\t288\t40.0208333\t24.0416667");
    QTest::newRow("south-west of the world")
        << "AA00AA" << QByteArray("AA00AA\t-2303\t3408\t-89.9791667\t-179.9583333");
    QTest::newRow("north-east of the world")
        << "RR99XX" << QByteArray("RR99XX\t2016\t-911\t89.9791667\t179.9583333");
  }

  void locate() {
    QFETCH(QString, locator);
    QFETCH(QByteArray, line);
    const Run run = run_cli({"locate", locator});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out, line + '\n');
    QCOMPARE(run.err, QByteArray());
  }

  void locateKeepsTheOrderOfItsArguments() {
    const Run run = run_cli({"locate", "KN17XA", "JO61AX", "KN17XA"});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out, QByteArray("KN17XA\t144\t120\t47.0208333\t23.9583333\n"
                                 "JO61AX\t1\t1\t51.9791667\t12.0416667\n"
                                 "KN17XA\t144\t120\t47.0208333\t23.9583333\n"));
  }

  void locateRejectsWhatIsNoLocator_data() {
    QTest::addColumn<QString>("argument");
    QTest::newRow("five characters") << "JN99J";
    QTest::newRow("seven characters") << "JN99JMA";
    QTest::newRow("empty") << "";
    QTest::newRow("field letter S") << "SN99JM";
    QTest::newRow("sub-square letter Y") << "JN99JY";
    QTest::newRow("letter for a digit") << "JNA9JM";
    QTest::newRow("digit for a letter") << "JN99J1";
    QTest::newRow("letter with a háček") << "JN99JŽ";
    QTest::newRow("blank inside") << "JN 9JM";
  }

  void locateRejectsWhatIsNoLocator() {
    QFETCH(QString, argument);
    // A good locator before the bad one: nothing at all is printed.
    const QString problem = error_problem(run_cli({"locate", "JN99JM", argument}),
                                          "\"" + argument.toUtf8() + "\" is not a locator");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  void exportGeoJson() {
    const QString in = write_fixture(dir_, QStringLiteral("export.v6m"), kThereAndBack);
    const QString out = dir_.filePath(QStringLiteral("export.geojson"));
    const Run run = run_cli({"export", in, out});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out + run.err, QByteArray());

    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(read_file(out), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root[u"type"].toString(), QStringLiteral("FeatureCollection"));
    const QJsonArray features = root[u"features"].toArray();
    QCOMPARE(features.size(), 3);  // the line, then JN99JM and JN99KM once each

    const QJsonObject line = features[0].toObject();
    QCOMPARE(line[u"type"].toString(), QStringLiteral("Feature"));
    QCOMPARE(line[u"geometry"][u"type"].toString(), QStringLiteral("LineString"));
    QVERIFY(same_positions(json_positions(line[u"geometry"][u"coordinates"].toArray()),
                           {kJn99jmCentre, kJn99kmCentre, kJn99jmCentre}));
    QCOMPARE(line[u"properties"].toObject(), (QJsonObject{{"locators", "JN99JM JN99KM JN99JM"}}));

    QCOMPARE(features[1][u"properties"][u"locator"].toString(), QStringLiteral("JN99JM"));
    const QJsonObject cell = features[2].toObject();
    QCOMPARE(cell[u"geometry"][u"type"].toString(), QStringLiteral("Polygon"));
    QCOMPARE(cell[u"properties"].toObject(),
             (QJsonObject{{"locator", "JN99KM"}, {"column", 83}, {"row", 60}}));
    const QJsonArray rings = cell[u"geometry"][u"coordinates"].toArray();
    QCOMPARE(rings.size(), 1);
    QVERIFY(same_positions(json_positions(rings[0].toArray()), kJn99kmRing));
  }

  void exportOfOneCellHasALine() {
    const Run run = run_cli({"export", "-", "-"}, list_file({"JN99JM"}));
    QCOMPARE(run.exit_code, 0);
    const QJsonArray features = QJsonDocument::fromJson(run.out)[u"features"].toArray();
    QCOMPARE(features.size(), 2);
    QVERIFY(same_positions(json_positions(features[0][u"geometry"][u"coordinates"].toArray()),
                           {kJn99jmCentre, kJn99jmCentre}));
  }

  void exportKml() {
    const Run run = run_cli({"export", "--format", "kml", "-", "-"}, kThereAndBack);
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.err, QByteArray());

    // Each Placemark's name, and the coordinates of its geometry.
    QStringList names;
    QStringList geometries;
    QList<QList<Position>> coordinates;
    QString element_of_coordinates;
    QXmlStreamReader xml(run.out);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QStringLiteral("kml"));
    QCOMPARE(xml.namespaceUri(), QStringLiteral("http://www.opengis.net/kml/2.2"));
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (xml.name() == u"Placemark") {
        names.append(QString());
      } else if (xml.name() == u"name" && !names.isEmpty() && names.last().isEmpty()) {
        names.last() = xml.readElementText();
      } else if (xml.name() == u"LineString" || xml.name() == u"Polygon") {
        geometries.append(xml.name().toString());
      } else if (xml.name() == u"coordinates") {
        coordinates.append(kml_positions(xml.readElementText()));
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(names, (QStringList{"border", "JN99JM", "JN99KM"}));
    QCOMPARE(geometries, (QStringList{"LineString", "Polygon", "Polygon"}));
    QCOMPARE(coordinates.size(), 3);
    QVERIFY(same_positions(coordinates[0], {kJn99jmCentre, kJn99kmCentre, kJn99jmCentre}));
    QVERIFY(same_positions(coordinates[2], kJn99kmRing));
  }
  void helpListsTheCountries() {
    const Run run = run_cli({"--help"});
    QCOMPARE(run.exit_code, 0);
    QVERIFY2(run.out.contains("AT Austria, BY Belarus, CZ Czech Republic, DE Germany, HU\n"
                              "Hungary, IT Italy, PL Poland, RO Romania, SK Slovakia, UA Ukraine."),
             run.out.constData());
  }

  void traceToStandardOutputPassesTheCheck() {
    const Run trace = run_cli({"trace", "-"});
    QCOMPARE(trace.exit_code, 0);
    QCOMPARE(trace.err, QByteArray());
    QCOMPARE(trace.out.count("\r\n"), 411);
    QVERIFY(trace.out.startsWith("JN99JM\r\n"));
    QVERIFY(trace.out.endsWith("\r\nJN99JM\r\n"));
    const Run check = run_cli({"check", "-"}, trace.out);
    QCOMPARE(check.exit_code, 0);
    QCOMPARE(check.out + check.err, QByteArray());

    for (const QStringList& options :
         {QStringList{"--country", "sk", "--clockwise"}, QStringList{"-c", "PL", "--thin"}}) {
      const Run other = run_cli(QStringList{"trace"} + options + QStringList{"-"});
      QCOMPARE(other.exit_code, 0);
      QCOMPARE(run_cli({"check", "-"}, other.out).exit_code, 0);
      QVERIFY(other.out != trace.out);
    }
  }

  void traceReplacesAFileOnlyWithForce() {
    QTemporaryDir dir;
    const QString out = write_fixture(dir, QStringLiteral("trace.v6m"), "mine\r\n");
    const Run refused = run_cli({"trace", out});
    const QString problem = error_problem(refused, "exists; --force replaces it");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(read_file(out), QByteArray("mine\r\n"));

    const Run forced = run_cli({"trace", "--force", "--country", "SK", out});
    QCOMPARE(forced.exit_code, 0);
    QCOMPARE(forced.out + forced.err, QByteArray());
    QCOMPARE(read_file(out), run_cli({"trace", "-c", "SK", "-"}).out);
    QCOMPARE(read_file(out).count("\r\n"), 301);
  }

  void compare_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QByteArray>("head");  // the output's first lines

    const QByteArray czechia = run_cli({"trace", "-"}).out;
    const QByteArray slovakia = run_cli({"trace", "-c", "SK", "-"}).out;
    QTest::newRow("a trace") << QStringList{} << czechia << 0
                             << QByteArray(
                                    "coverage\t1.0000\t1.0000\nnear\t1.0000\n"
                                    "farthest\t0\t0.0\n");
    QTest::newRow("a trace, exactly, clockwise")
        << QStringList{"-t", "0"} << run_cli({"trace", "--clockwise", "-"}).out << 0
        << QByteArray("coverage\t1.0000\t1.0000\n");
    QTest::newRow("an unfinished trace")
        << QStringList{"--tolerance", "1"} << czechia.left(300 * 8) << 1
        << QByteArray("coverage\t0.7335\t0.7433\nnear\t1.0000\nfarthest\t25\t");
    QTest::newRow("Slovakia against Czechia's border")
        << QStringList{"--country", "CZ"} << slovakia << 1 << QByteArray("coverage\t0.1");
    QTest::newRow("small letters are upper-cased")
        << QStringList{"-c", "sk"} << slovakia.toLower() << 0 << QByteArray("coverage\t1.0000");
  }

  void compare() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, file);
    QFETCH(int, exit_code);
    QFETCH(QByteArray, head);
    const Run run = run_cli(QStringList{"compare"} + options + QStringList{"-"}, file);
    QCOMPARE(run.exit_code, exit_code);
    QCOMPARE(run.err, QByteArray());
    QVERIFY2(run.out.startsWith(head), run.out.constData());
    for (const QByteArray& line : run.out.split('\n')) {
      static const QRegularExpression kLine(QStringLiteral(
          "^(coverage\t[01]\\.\\d{4}\t[01]\\.\\d{4}|near\t[01]\\.\\d{4}|farthest\t\\d+\t\\d+\\.\\d|"
          "missed\t[A-X]{2}\\d\\d[A-X]{2}\t[A-X]{2}\\d\\d[A-X]{2}\t\\d+|far\t\\S+\t\\d+\t\\d+\\."
          "\\d|)$"));
      QVERIFY2(kLine.match(QString::fromUtf8(line)).hasMatch(), line.constData());
    }
  }

  // A far line is the file's: its control characters are escaped in the report.
  void compareShowsAFarLineEscaped() {
    const QString in = write_fixture(dir_, QStringLiteral("far.v6m"),
                                     list_file({"JN99JM", "JO61AX\x1b]0;X\x07", "JN99JM"}));
    const Run run = run_cli({"compare", in});
    QCOMPARE(run.exit_code, 1);
    QVERIFY2(run.out.contains("\nfar\tJO61AX\\x1B]0;X\\x07\t"), run.out.constData());
    QVERIFY(!run.out.contains('\x1b'));
  }

  void comparePictureMarksFarCells() {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("compare.png"));
    // Czechia's trace with a detour four columns east of JN99JM, into Slovakia.
    QByteArray file = run_cli({"trace", "-"}).out;
    file.insert(8, list_file({"JN99KM", "JN99LM", "JN99MM", "JN99NM", "JN99MM", "JN99LM", "JN99KM",
                              "JN99JM"}));
    const Run run = run_cli({"compare", "--png", png, "-t", "1", "-"}, file);
    QCOMPARE(run.exit_code, 1);
    QVERIFY2(run.out.endsWith("\nfar\tJN99MM\t2\t12.0\nfar\tJN99NM\t3\t18.0\n"),
             run.out.constData());
    const QImage image = decode_png(read_file(png));
    QCOMPARE(image.size(), QSize(144 * 8 + 1, 120 * 8 + 1));
    // JN99NM is column 86, row 60: filled magenta inside its grid lines.
    QCOMPARE(image.pixel(85 * 8 + 1, 59 * 8 + 1), qRgb(255, 0, 255));
    QCOMPARE(image.pixel(86 * 8 - 1, 60 * 8 - 1), qRgb(255, 0, 255));
    QCOMPARE(image.pixel(86 * 8, 60 * 8), qRgb(0, 0, 0));
  }

  void renderWithBordersIsTheMapWithTheLayer() {
    const QByteArray file = list_file({"JN99JM", "JN99KM"});
    for (const int cellsize : {5, 8}) {
      const QString size = QString::number(cellsize);
      const Run plain = run_cli({"render", "-s", size, "-", "-"}, file);
      const Run layered = run_cli({"render", "--borders", "-s", size, "-", "-"}, file);
      QCOMPARE(layered.exit_code, 0);
      QCOMPARE(layered.err, QByteArray());
      hranovo::Bitmap expected = core_map(file, cellsize);
      hranovo::BordersLayer(hranovo::builtin_borders(), cellsize).draw(expected);
      const QImage image = decode_png(layered.out);
      const QImage without = decode_png(plain.out);
      std::size_t blue = 0;
      for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
          if (image.pixel(x, y) != expected.pixel(x, y))
            QFAIL(qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
          if (image.pixel(x, y) != without.pixel(x, y)) {
            QCOMPARE(image.pixel(x, y), qRgb(0, 0, 255));
            ++blue;
          }
        }
      }
      QVERIFY(blue > 1000);
    }
  }

  void area_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QByteArray>("out");

    const QByteArray square =
        list_file({"JN99JM", "JN99KM", "JN99KL", "JN99JL", "JN99JM"});  // 2 x 2 cells
    QTest::newRow("a square") << QStringList{} << square << 0
                              << QByteArray("JN99JM\nJN99JL\nJN99KM\nJN99KL\n");
    QTest::newRow("a square as GeoJSON")
        << QStringList{"--format", "geojson"} << square << 0
        << QByteArray(
               "{\"features\":[{\"geometry\":{\"coordinates\":[[[18.75,49.5416667],[18.75,"
               "49.4583333],[18.9166667,49.4583333],[18.9166667,49.5416667],[18.75,49.5416667]]],"
               "\"type\":\"Polygon\"},"
               "\"properties\":{\"cells\":4},\"type\":\"Feature\"}],\"type\":"
               "\"FeatureCollection\"}\n");
    QTest::newRow("not closed") << QStringList{} << list_file({"JN99JM", "JN99KM", "JN99LM"}) << 1
                                << QByteArray();
  }

  void area() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, file);
    QFETCH(int, exit_code);
    QFETCH(QByteArray, out);
    const Run run = run_cli(QStringList{"area"} + options + QStringList{"-"}, file);
    QCOMPARE(run.exit_code, exit_code);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err.isEmpty(), exit_code == 0);
  }

  void areaOfATraceAsKmlIsOnePolygon() {
    const Run run = run_cli({"area", "--format", "kml", "-"}, run_cli({"trace", "-"}).out);
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out.count("<Polygon>"), 1);
    QVERIFY(!run.out.contains("MultiGeometry"));
  }

  // Every writing command against every kind of output. "@" stands for a fresh fixture directory.
  void outputKinds_data() {
    QTest::addColumn<QStringList>("command");  // the arguments before OUT
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QByteArray>("error");  // empty when the output is to be written

    const QList<std::pair<const char*, QStringList>> commands{
        {"render", {"render", "@/list.v6m"}},
        {"export", {"export", "--format", "geojson", "@/list.v6m"}},
        {"convert", {"convert", "@/grid.csx"}}};
    for (const auto& [name, command] : commands) {
      const bool list_file_output = QByteArray(name) == "convert";
      QTest::addRow("%s, new file", name)
          << command << "file" << QStringList{} << "@/out.new" << QByteArray();
      QTest::addRow("%s, existing file", name)
          << command << "existing" << QStringList{} << "@/out.old"
          << (list_file_output ? QByteArray("File \"@/out.old\" exists; --force replaces it")
                               : QByteArray());
      QTest::addRow("%s, existing file, --force", name)
          << command << "existing" << QStringList{"--force"} << "@/out.old"
          << (list_file_output ? QByteArray() : QByteArray("Unknown option 'force'"));
      QTest::addRow("%s, /dev/null", name)
          << command << "null" << QStringList{} << "/dev/null" << QByteArray();
      QTest::addRow("%s, /dev/stdout", name)
          << command << "stdout" << QStringList{} << "/dev/stdout" << QByteArray();
      QTest::addRow("%s, a pipe", name)
          << command << "pipe" << QStringList{} << "/dev/fd/3" << QByteArray();
      QTest::addRow("%s, a folder", name)
          << command << "folder" << QStringList{} << "@/folder"
          << QByteArray("Cannot create file \"@/folder\". It is a folder");
    }
  }

  void outputKinds() {
    QFETCH(QStringList, command);
    QFETCH(QString, kind);
    QFETCH(QStringList, options);
    QFETCH(QString, out);
    QFETCH(QByteArray, error);
    QTemporaryDir dir;
    write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    write_fixture(dir, QStringLiteral("grid.csx"), grid_file({{"JN99JM", 1}, {"JN99JN", 2}}));
    write_fixture(dir, QStringLiteral("out.old"), "old\n");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    command.replaceInStrings(QStringLiteral("@"), dir.path());
    out.replace(u'@', dir.path());
    error.replace("@", dir.path().toUtf8());
    const QString capture = dir.filePath(QStringLiteral("from-pipe"));
    SKIP_IF(without_private_devices());

    // What the command writes to standard output is what every output is to hold.
    const Run reference = run_cli(command + QStringList{"-"});
    QCOMPARE(reference.exit_code, 0);
    QVERIFY(!reference.out.isEmpty());

    const QMap<QString, QByteArray> before = snapshot(dir);
    QStringList arguments = command;
    arguments.insert(1, options.value(0));
    if (options.isEmpty()) arguments.removeAt(1);
    const Run run = run_cli_on_private_devices(arguments + QStringList{out}, capture);
    if (!error.isEmpty()) {
      const QString problem = error_problem(run, error);
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
      if (kind == u"folder") QVERIFY2(!run.err.contains("--force"), run.err.constData());
      QMap<QString, QByteArray> after = snapshot(dir);
      after.remove(QStringLiteral("from-pipe"));
      QCOMPARE(after, before);
      return;
    }
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, kind == u"stdout" ? reference.out : QByteArray());
    if (kind == u"file" || kind == u"existing") QCOMPARE(read_file(out), reference.out);
    QCOMPARE(read_file(capture), kind == u"pipe" ? reference.out : QByteArray());
  }

  void renderRefusesATerminal_data() {
    QTest::addColumn<QString>("out");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("-") << "-" << QByteArray("render: Standard output is a terminal");
    QTest::newRow("/dev/stdout") << "/dev/stdout"
                                 << QByteArray(
                                        "render: Cannot write file \"/dev/stdout\". It is "
                                        "a terminal");
  }

  void renderRefusesATerminal() {
    QFETCH(QString, out);
    QFETCH(QByteArray, error);
    QTemporaryDir dir;
    const QString in = write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    const QString typescript = dir.filePath(QStringLiteral("typescript"));
    // script gives the command a terminal as its standard output and keeps what it shows.
    const Run run = run_program(
        QStringLiteral("script"),
        {"--quiet", "--return", "--command",
         QStringLiteral("'%1' render '%2' '%3'").arg(HRANOVO_CLI, in, out), typescript});
    QCOMPARE(run.exit_code, 2);
    const QByteArray shown = read_file(typescript);
    QVERIFY2(shown.contains(error), shown.constData());
    QVERIFY(!shown.contains("\x89PNG"));
  }

  void renderWritesTextChunks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("chunk");
    QTest::newRow("Latin-1 name") << "hranice.v6m"
                                  << "tEXt Source=hranice.v6m";
    QTest::newRow("long name")
        << "a-name-longer-than-forty-characters-for-a-border.v6m"
        << "tEXt Source=a-name-longer-than-forty-characters-for-a-border.v6m";
    QTest::newRow("Czech name") << "hranice Česka.v6m"
                                << "iTXt Source=hranice Česka.v6m";
  }

  void renderWritesTextChunks() {
    QFETCH(QString, name);
    QFETCH(QString, chunk);
    QTemporaryDir dir;
    const QString in = write_fixture(dir, name, kThereAndBack);
    const Run run = run_cli({"render", "--cell-size", "3", in, "-"});
    QCOMPARE(run.exit_code, 0);
    const QStringList chunks = png_chunks(run.out);
    QCOMPARE(chunks, (QStringList{"tEXt Software=hranovo-cli 2.0", chunk.toUtf8().constData(),
                                  "tEXt Cell size=3", "IDAT"}));
    QCOMPARE(decode_png(run.out).size(), QSize(433, 361));
  }

  void renderWorldFile_data() {
    QTest::addColumn<int>("cellsize");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("world");
    QTest::addColumn<QString>("projection");
    QTest::newRow("map.png, 5") << 5 << "map.png"
                                << "map.pgw"
                                << "map.prj";
    QTest::newRow("map.PNG, 1") << 1 << "map.PNG"
                                << "map.PGw"
                                << "map.prj";
    QTest::newRow("map, 64") << 64 << "map"
                             << "map.wld"
                             << "map.prj";
  }

  void renderWorldFile() {
    QFETCH(int, cellsize);
    QFETCH(QString, picture);
    QFETCH(QString, world);
    QTemporaryDir dir;
    const QString in = write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    const Run run = run_cli({"render", "--world-file", "--cell-size", QString::number(cellsize), in,
                             dir.filePath(picture)});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out + run.err, QByteArray());
    const QList<QByteArray> lines = read_file(dir.filePath(world)).split('\n');
    QCOMPARE(lines.size(), 7);  // six numbers, each ending its line
    const double expected[] = {1.0 / (12 * cellsize), 0, 0, -1.0 / (24 * cellsize), 12, 52};
    for (int i = 0; i < 6; ++i) QCOMPARE(lines[i].toDouble(), expected[i]);
    // The CRS beside it: WGS 84, as a .prj and for GDAL.
    QFETCH(QString, projection);
    QVERIFY(read_file(dir.filePath(projection)).startsWith("GEOGCS[\"GCS_WGS_1984\""));
    QVERIFY(read_file(dir.filePath(picture) + QStringLiteral(".aux.xml"))
                .contains("AUTHORITY[\"EPSG\",\"4326\"]]</SRS>"));
  }

  // The corners that GDAL reads from the picture and its world file are the map's, within half
  // a pixel: the map's frame is a grid line one pixel wide centred on the edge.
  void gdalPlacesTheMap() {
    SKIP_IF(without_gdal());
    QTemporaryDir dir;
    const QString in = write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    const QString png = dir.filePath(QStringLiteral("map.png"));
    QCOMPARE(run_cli({"render", "--world-file", in, png}).exit_code, 0);
    const QJsonObject info = QJsonDocument::fromJson(run_gdal("gdalinfo", {"-json", png})).object();
    QCOMPARE(info[u"size"].toArray(), (QJsonArray{721, 601}));
    QVERIFY(
        info[u"coordinateSystem"][u"wkt"].toString().contains(QLatin1String("ID[\"EPSG\",4326]")));
    const QJsonObject corners = info[u"cornerCoordinates"].toObject();
    const double half_pixel_x = 0.5 / 60;  // 1/12 degree over 5 pixels, halved
    const double half_pixel_y = 0.25 / 60;
    const auto at = [&corners](const char* corner, int axis) {
      return corners[QLatin1String(corner)][axis].toDouble();
    };
    QVERIFY(std::abs(at("upperLeft", 0) - 12) <= half_pixel_x + 1e-6);
    QVERIFY(std::abs(at("upperLeft", 1) - 52) <= half_pixel_y + 1e-6);
    QVERIFY(std::abs(at("lowerRight", 0) - 24) <= half_pixel_x + 1e-6);
    QVERIFY(std::abs(at("lowerRight", 1) - 47) <= half_pixel_y + 1e-6);
    // The centre of the start cell's red pixels is the centre of JN99JM.
    const QByteArray location =
        run_gdal("gdallocationinfo",
                 {"-geoloc", "-valonly", png, QString::number(kJn99jmCentre.longitude, 'f', 9),
                  QString::number(kJn99jmCentre.latitude, 'f', 9)});
    QCOMPARE(location.simplified(), QByteArray("255 0 0"));
  }

  void exportFormatFromTheName_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow(".kml") << QStringList{} << "b.kml" << QByteArray("<?xml");
    QTest::newRow(".KML") << QStringList{} << "b.KML" << QByteArray("<?xml");
    QTest::newRow(".geojson") << QStringList{} << "b.geojson" << QByteArray("{");
    QTest::newRow(".json") << QStringList{} << "b.json" << QByteArray("{");
    QTest::newRow(".csv") << QStringList{} << "b.csv" << QByteArray("locator,column,row,");
    QTest::newRow("--format geojson, other name")
        << QStringList{"--format", "geojson"} << "b.txt" << QByteArray("{");
    QTest::newRow("no extension") << QStringList{} << "b" << QByteArray("{");
    QTest::newRow("--format kml, other name")
        << QStringList{"--format", "kml"} << "b.txt" << QByteArray("<?xml");
    QTest::newRow("--format KML agrees")
        << QStringList{"-f", "KML"} << "b.kml" << QByteArray("<?xml");
    QTest::newRow("--format geojson agrees")
        << QStringList{"--format", "geojson"} << "b.json" << QByteArray("{");
  }

  void exportFormatFromTheName() {
    QFETCH(QStringList, options);
    QFETCH(QString, out);
    QFETCH(QByteArray, start);
    QTemporaryDir dir;
    const QString in = write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    const Run run = run_cli(QStringList{"export"} + options + QStringList{in, dir.filePath(out)});
    QCOMPARE(run.exit_code, 0);
    QVERIFY(read_file(dir.filePath(out)).startsWith(start));
  }

  void exportLayers_data() {
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QStringList>("geometries");
    QTest::newRow("all") << "all" << QStringList{"LineString", "Polygon", "Polygon"};
    QTest::newRow("line") << "line" << QStringList{"LineString"};
    QTest::newRow("cells") << "cells" << QStringList{"Polygon", "Polygon"};
  }

  void exportLayers() {
    QFETCH(QString, layer);
    QFETCH(QStringList, geometries);
    const Run run = run_cli({"export", "--layer", layer, "-", "-"}, kThereAndBack);
    QCOMPARE(run.exit_code, 0);
    QStringList found;
    for (const QJsonValue& feature : features_of(run.out)) {
      const QString type = feature[u"geometry"][u"type"].toString();
      found << type;
      // One set of keys for each layer, every value a scalar.
      const QJsonObject properties = feature[u"properties"].toObject();
      const QStringList keys =
          type == u"LineString" ? QStringList{"locators"} : QStringList{"column", "locator", "row"};
      QCOMPARE(properties.keys(), keys);
      for (const QJsonValue& value : properties)
        QVERIFY(!value.isArray() && !value.isObject() && !value.isNull());
    }
    QCOMPARE(found, geometries);
  }

  void exportKmlFoldersAndStyles() {
    const Run run =
        run_cli({"export", "--format", "kml", "-", "-"}, list_file({"JN99JM", "JN99KM", "JN99KL"}));
    QCOMPARE(run.exit_code, 0);
    // Each Folder's name with the style and the data of each of its Placemarks.
    QStringList folders;
    QMap<QString, QString> styles;  // style id -> its colours
    QStringList placemarks;
    QString style_id;
    QXmlStreamReader xml(run.out);
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (xml.name() == u"Style") {
        style_id = xml.attributes().value(QStringLiteral("id")).toString();
      } else if (xml.name() == u"color") {
        styles[style_id] += xml.readElementText() + u' ';
      } else if (xml.name() == u"Folder") {
        xml.readNextStartElement();
        folders << xml.readElementText();
      } else if (xml.name() == u"Placemark") {
        placemarks << QString();
      } else if (xml.name() == u"styleUrl") {
        placemarks.last() += xml.readElementText();
      } else if (xml.name() == u"SimpleData") {
        const QString field = xml.attributes().value(QStringLiteral("name")).toString();
        placemarks.last() += u' ' + field + u'=' + xml.readElementText();
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(folders, (QStringList{"line", "cells"}));
    QCOMPARE(styles.value("line"), QStringLiteral("ff0000ff "));                // red, opaque
    QCOMPARE(styles.value("cell"), QStringLiteral("ff000000 80c0dcc0 "));       // money green, half
    QCOMPARE(styles.value("last-cell"), QStringLiteral("ff000000 800000ff "));  // red, half
    QCOMPARE(placemarks, (QStringList{"#line locators=JN99JM JN99KM JN99KL",
                                      "#cell locator=JN99JM column=82 row=60",
                                      "#cell locator=JN99KM column=83 row=60",
                                      "#last-cell locator=JN99KL column=83 row=61"}));
  }

  // GDAL opens every export, and a round trip through Shapefile and GeoPackage keeps every
  // feature with every property.
  void gdalReadsTheExports_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("layers");         // as ogrinfo lists them
    QTest::addColumn<QList<int>>("feature_counts");  // of each layer
    QTest::addColumn<bool>("to_shapefile");          // a Shapefile holds one geometry type
    QTest::newRow("GeoJSON, all") << QStringList{} << "b.geojson" << QStringList{"b"}
                                  << QList<int>{3} << false;
    QTest::newRow("GeoJSON, line") << QStringList{"--layer", "line"} << "b.geojson"
                                   << QStringList{"b"} << QList<int>{1} << true;
    QTest::newRow("GeoJSON, cells") << QStringList{"--layer", "cells"} << "b.geojson"
                                    << QStringList{"b"} << QList<int>{2} << true;
    QTest::newRow("KML, all") << QStringList{} << "b.kml" << QStringList{"line", "cells"}
                              << QList<int>{1, 2} << true;
  }

  void gdalReadsTheExports() {
    QFETCH(QStringList, options);
    QFETCH(QString, name);
    QFETCH(QStringList, layers);
    QFETCH(QList<int>, feature_counts);
    SKIP_IF(without_gdal());
    QFETCH(bool, to_shapefile);
    QTemporaryDir dir;
    const QString in = write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    const QString out = dir.filePath(name);
    QCOMPARE(run_cli(QStringList{"export"} + options + QStringList{in, out}).exit_code, 0);

    const QString summary = QString::fromUtf8(run_gdal("ogrinfo", {"-al", "-so", out}));
    for (qsizetype i = 0; i < layers.size(); ++i) {
      const QString layer = QStringLiteral("Layer name: %1\n").arg(layers[i]);
      const qsizetype at = summary.indexOf(layer);
      QVERIFY2(at >= 0, qPrintable(summary));
      QVERIFY2(
          summary.indexOf(QStringLiteral("Feature Count: %1\n").arg(feature_counts[i]), at) > at,
          qPrintable(summary));
    }

    // Each layer as GeoJSON straight from the export, and after the round trip.
    const auto as_geojson = [&dir](const QString& source, const QString& layer) {
      const QString json = dir.filePath(QStringLiteral("layer.json"));
      QFile::remove(json);
      run_gdal("ogr2ogr", {"-f", "GeoJSON", json, source, layer});
      return features_of(read_file(json));
    };
    QList<std::pair<QString, QString>> trips{{"GPKG", dir.filePath("b.gpkg")}};
    if (to_shapefile) trips.append({"ESRI Shapefile", dir.filePath("shapefiles")});
    for (const auto& [driver, target] : trips) {
      run_gdal("ogr2ogr", {"-f", driver, target, out});
      for (const QString& layer : layers) {
        const QJsonArray original = as_geojson(out, layer);
        QCOMPARE(original.size(), feature_counts[layers.indexOf(layer)]);
        const QString lost = lost_in_round_trip(original, as_geojson(target, layer));
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("%1 %2: %3").arg(driver, layer, lost)));
      }
    }
  }

  // A built-in country written as a polygon file and read back with --boundary is the same
  // border: the same trace, the same cells by every rule, the same comparison.
  void boundaryOfACountryIsTheCountry_data() {
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("ogr2ogr");
    QTest::newRow("CZ, GeoPackage") << "CZ"
                                    << "cz.gpkg" << QStringList{};
    QTest::newRow("SK, Shapefile") << "SK"
                                   << "sk.shp" << QStringList{};
    QTest::newRow("CZ, FlatGeobuf") << "CZ"
                                    << "cz.fgb" << QStringList{};
    QTest::newRow("CZ, KML") << "CZ"
                             << "cz.kml" << QStringList{"-f", "KML"};
    QTest::newRow("CZ, GeoPackage in ETRS89-LAEA (projected)")
        << "CZ"
        << "cz.gpkg" << QStringList{"-t_srs", "EPSG:3035"};
    QTest::newRow("SK, GML in UTM 34N (projected)")
        << "SK"
        << "sk.gml" << QStringList{"-t_srs", "EPSG:32634"};
  }

  void boundaryOfACountryIsTheCountry() {
    SKIP_IF(without_gis_formats());
    QFETCH(QString, country);
    QFETCH(QString, name);
    QFETCH(QStringList, ogr2ogr);
    QTemporaryDir dir;
    const QString file = ogr_file(
        dir, geojson_collection({country_feature(country.toLatin1().constData())}), name, ogr2ogr);

    const Run by_country = run_cli({"trace", "--country", country, "-"});
    const Run by_file = run_cli({"trace", "--boundary", file, "-"});
    QCOMPARE(by_file.exit_code, 0);
    QCOMPARE(by_file.err, QByteArray());
    QCOMPARE(by_file.out, by_country.out);
    for (const char* rule : {"any", "centre", "half"}) {
      const Run area_by_country = run_cli({"area", "--country", country, "--cells", rule});
      const Run area_by_file = run_cli({"area", "--boundary", file, "--cells", rule});
      QCOMPARE(area_by_file.exit_code, 0);
      QCOMPARE(area_by_file.out, area_by_country.out);
      QVERIFY(!area_by_file.out.isEmpty());
    }
    const QString list = write_fixture(dir, QStringLiteral("list.v6m"), by_country.out);
    const Run compared = run_cli({"compare", "--boundary", file, list});
    QCOMPARE(compared.exit_code, 0);
    QCOMPARE(compared.out, run_cli({"compare", "--country", country, list}).out);
  }

  // A file that declares no CRS is taken as WGS 84, and says so.
  void boundaryWithoutACrs() {
    SKIP_IF(without_gis_formats());
    QTemporaryDir dir;
    // A Shapefile without its .prj declares no CRS.
    const QString file = ogr_file(dir, geojson_collection({country_feature("SK")}),
                                  QStringLiteral("sk-without-crs.shp"));
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("sk-without-crs.prj"))));
    const Run run = run_cli({"trace", "--boundary", file, "-"});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out, run_cli({"trace", "--country", "SK", "-"}).out);
    QCOMPARE(run.err, "hranovo-cli: \"" + QFile::encodeName(file) +
                          "\" declares no CRS: taken as WGS 84 longitude and latitude\n");
  }

  // borders writes a region as the program's borders file: a GeoPackage in a projected CRS
  // whose one feature is a square with a square hole and a square half off the map's west edge,
  // read back as the window reads it. The layer's name in ASCII, the code XX, each ring's corners
  // on the lattice, and the clip's segment along the edge marked; a built-in country as it is
  // built in; a region without a border on the map an error.
  void bordersOfARegion() {
    SKIP_IF(without_gis_formats());
    QTemporaryDir dir;
    const QString file = ogr_file(
        dir,
        geojson_collection(
            {geojson_feature(QStringLiteral("squares"),
                             {{cell_rectangle(10, 10, 20, 20), cell_rectangle(14, 14, 16, 16)},
                              {cell_rectangle(-5, 50, 5, 60)}})}),
        QStringLiteral("squares.gpkg"),
        {"-t_srs", "EPSG:3035", "-nln", QString::fromUtf8(" Okres Žďár ")});
    const Run run = run_cli({"borders", "--boundary", file, "-"});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.err, QByteArray());
    hranovo::Borders borders;
    const hranovo::Status parsed =
        hranovo::parse_borders(std::string_view(run.out.constData(), run.out.size()), borders);
    QVERIFY2(parsed.ok(), parsed.text().c_str());
    QCOMPARE(borders.countries.size(), std::size_t{1});
    const hranovo::Country& region = borders.countries.front();
    QCOMPARE(region.code, std::string("XX"));
    QCOMPARE(region.name, std::string("Okres ___r"));
    // Each ring as its corners in order from the least, and how many of its segments lie along
    // the map's edge.
    using Ring = std::pair<std::vector<std::pair<int, int>>, int>;
    std::set<Ring> rings;
    for (const hranovo::BorderRing& ring : region.rings) {
      Ring corners;
      for (const hranovo::LatticePoint point : ring.points)
        corners.first.emplace_back(point.x, point.y);
      std::sort(corners.first.begin(), corners.first.end());
      corners.second =
          static_cast<int>(std::count(ring.along_edge.begin(), ring.along_edge.end(), true));
      rings.insert(corners);
    }
    const std::set<Ring> expected{
        {{{30000, 15000}, {30000, 30000}, {60000, 15000}, {60000, 30000}}, 0},
        {{{42000, 21000}, {42000, 24000}, {48000, 21000}, {48000, 24000}}, 0},
        {{{0, 75000}, {0, 90000}, {15000, 75000}, {15000, 90000}}, 1},
    };
    QCOMPARE(rings, expected);

    hranovo::Borders slovakia;
    slovakia.countries.push_back(*hranovo::builtin_borders().find("SK"));
    QCOMPARE(run_cli({"borders", "--country", "sk", "-"}).out,
             QByteArray::fromStdString(hranovo::format_borders(slovakia)));

    const QString whole_map = ogr_file(
        dir,
        geojson_collection(
            {geojson_feature(QStringLiteral("all"), {{cell_rectangle(-1, -1, 145, 121)}})}),
        QStringLiteral("all.gpkg"));
    QString problem = error_problem(run_cli({"borders", "--boundary", whole_map, "-"}),
                                    "The region has no border on the map");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QByteArray before = read_file(whole_map);
    problem = error_problem(run_cli({"borders", "--boundary", whole_map, whole_map}),
                            "FILE and OUT are the same file");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(read_file(whole_map), before);
  }

  // Two polygons, the first with a hole: the cells by each rule, worked out by hand. The outer
  // ring lies 0.4 of a cell into columns and rows 11 and 20; the hole covers cell (15, 15) and
  // 0.6 of each cell beside it; the second polygon covers 3/4 of its rim cells.
  void areaOfAMultiPolygonWithAHole_data() {
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QSet<QByteArray>>("cells");
    std::set<std::pair<int, int>> second;
    for (int column = 51; column <= 53; ++column)
      for (int row = 61; row <= 62; ++row) second.insert({column, row});
    std::set<std::pair<int, int>> any = second, centre = second;
    for (int column = 11; column <= 20; ++column) {
      for (int row = 11; row <= 20; ++row) {
        if (column != 15 || row != 15) any.insert({column, row});
        const bool rim = column == 11 || column == 20 || row == 11 || row == 20;
        const bool hole = column >= 14 && column <= 16 && row >= 14 && row <= 16;
        if (!rim && !hole) centre.insert({column, row});
      }
    }
    std::set<std::pair<int, int>> half = centre;
    half.insert({{14, 14}, {14, 16}, {16, 14}, {16, 16}});
    QTest::newRow("any") << "any" << locators_of_cells(any);
    QTest::newRow("centre") << "centre" << locators_of_cells(centre);
    QTest::newRow("half") << "half" << locators_of_cells(half);
  }

  void areaOfAMultiPolygonWithAHole() {
    SKIP_IF(without_gis_formats());
    QFETCH(QString, rule);
    QFETCH(QSet<QByteArray>, cells);
    QTemporaryDir dir;
    const QString file = ogr_file(
        dir,
        geojson_collection({geojson_feature(
            QStringLiteral("holed"),
            {{cell_rectangle(10.6, 10.6, 19.4, 19.4), cell_rectangle(13.4, 13.4, 15.6, 15.6)},
             {cell_rectangle(50.25, 60.25, 52.75, 61.75)}})}),
        QStringLiteral("holed.gpkg"));
    const Run run = run_cli({"area", "--boundary", file, "--cells", rule, "-"});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(locator_set(run.out), cells);
    QVERIFY2(run.err.startsWith("hranovo-cli area: " + QByteArray::number(cells.size()) +
                                " cells (" + rule.toLatin1() + "), "),
             run.err.constData());

    // The hole stays a hole in the area's polygons.
    const Run geojson =
        run_cli({"area", "--boundary", file, "--cells", rule, "--format", "geojson"});
    const QJsonObject geometry = features_of(geojson.out)[0][u"geometry"].toObject();
    QCOMPARE(geometry[u"type"].toString(), QStringLiteral("MultiPolygon"));
    const QJsonArray parts = geometry[u"coordinates"].toArray();
    QCOMPARE(parts.size(), 2);
    qsizetype rings = 0;
    for (const QJsonValue& part : parts) rings += part.toArray().size();
    QCOMPARE(rings, qsizetype{3});
  }

  // The chosen features are united: two that share an edge are one region.
  void boundaryFeaturesAreUnited_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("same_as");  // the single feature file that gives the same trace
    QTest::newRow("both") << QStringList{} << "whole";
    QTest::newRow("--where") << QStringList{"--where", "name = 'west'"} << "west";
    QTest::newRow("--fid") << QStringList{"--fid", "2"} << "east";
    QTest::newRow("--layer") << QStringList{"--layer", "halves"} << "whole";
  }

  void boundaryFeaturesAreUnited() {
    SKIP_IF(without_gis_formats());
    QFETCH(QStringList, options);
    QFETCH(QString, same_as);
    QTemporaryDir dir;
    // West and east halves of a region round the start cell (column 82, row 60).
    const auto west = cell_rectangle(70.3, 50.3, 81.6, 70.8);
    const auto east = cell_rectangle(81.6, 50.3, 95.2, 70.8);
    const QString halves =
        ogr_file(dir,
                 geojson_collection({geojson_feature(QStringLiteral("west"), {{west}}),
                                     geojson_feature(QStringLiteral("east"), {{east}})}),
                 QStringLiteral("halves.gpkg"), {"-nln", "halves"});
    const QMap<QString, std::vector<std::pair<double, double>>> singles{
        {"whole", cell_rectangle(70.3, 50.3, 95.2, 70.8)}, {"west", west}, {"east", east}};
    const QString single =
        ogr_file(dir, geojson_collection({geojson_feature(same_as, {{singles[same_as]}})}),
                 same_as + QStringLiteral(".gpkg"));
    const Run run =
        run_cli(QStringList{"trace", "--boundary", halves} + options + QStringList{"-"});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out, run_cli({"trace", "--boundary", single, "-"}).out);
  }

  void boundaryErrors_data() {
    QTest::addColumn<QStringList>("options");  // "@" is the fixture folder
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("no polygon") << QStringList{"--boundary", "@/points.gpkg"}
                                << QByteArray("No polygon among the chosen features of");
    QTest::newRow("unknown layer") << QStringList{"--boundary", "@/region.gpkg", "--layer", "roads"}
                                   << QByteArray("has no layer \"roads\"");
    QTest::newRow("bad filter") << QStringList{"--boundary", "@/region.gpkg", "--where", "name =="}
                                << QByteArray("Bad filter \"name ==\"");
    QTest::newRow("filter choosing nothing")
        << QStringList{"--boundary", "@/region.gpkg", "--where", "name = 'none'"}
        << QByteArray("No polygon among the chosen features of");
    QTest::newRow("no such feature") << QStringList{"--boundary", "@/region.gpkg", "--fid", "99"}
                                     << QByteArray("has no feature 99");
    QTest::newRow("not vector data")
        << QStringList{"--boundary", "@/list.v6m"} << QByteArray("as vector data");
    QTest::newRow("missing file") << QStringList{"--boundary", "@/missing.gpkg"}
                                  << QByteArray("Cannot read \"@/missing.gpkg\" as vector data");
    QTest::newRow("off the map") << QStringList{"--boundary", "@/far.gpkg"}
                                 << QByteArray("The region has no border on the map");
  }

  void boundaryErrors() {
    SKIP_IF(without_gis_formats());
    QFETCH(QStringList, options);
    QFETCH(QByteArray, error);
    QTemporaryDir dir;
    write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    ogr_file(dir,
             R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
             R"("geometry":{"type":"Point","coordinates":[15,50]}}]})",
             QStringLiteral("points.gpkg"));
    ogr_file(dir,
             geojson_collection(
                 {geojson_feature(QStringLiteral("region"), {{cell_rectangle(10, 10, 20, 20)}})}),
             QStringLiteral("region.gpkg"));
    ogr_file(dir,
             geojson_collection(
                 {geojson_feature(QStringLiteral("far"), {{cell_rectangle(-30, -30, -20, -20)}})}),
             QStringLiteral("far.gpkg"));
    options.replaceInStrings(QStringLiteral("@"), dir.path());
    error.replace("@", dir.path().toUtf8());
    for (const QStringList& command :
         {QStringList{"trace"} + options + QStringList{"-"},
          QStringList{"compare"} + options + QStringList{dir.filePath("list.v6m")}}) {
      const QString problem = error_problem(run_cli(command), error);
      QVERIFY2(problem.isEmpty(), qPrintable(command.join(u' ') + QStringLiteral(": ") + problem));
    }
  }

  // Every GIS output that GDAL writes opens in GDAL with its layers, features and typed fields,
  // and a round trip through GeoPackage and GeoJSON keeps every feature with every field.
  void gisOutputsRoundTrip_data() {
    QTest::addColumn<QStringList>("command");  // "@" is the fixture folder
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("layers");  // as ogrinfo lists them, each "name count fields"
    QTest::newRow("export, GeoPackage")
        << QStringList{"export", "@/list.v6m"} << "b.gpkg"
        << QStringList{"line 1 locators:String",
                       "cells 2 locator:String column:Integer row:Integer"};
    QTest::newRow("export, Shapefile of the cells")
        << QStringList{"export", "--layer", "cells", "@/list.v6m"} << "b.shp"
        << QStringList{"b 2 locator:String column:Integer row:Integer"};
    QTest::newRow("export, Shapefile of the line")
        << QStringList{"export", "--layer", "line", "@/list.v6m"} << "b.shp"
        << QStringList{"b 1 locators:String"};
    QTest::newRow("export, FlatGeobuf of the cells")
        << QStringList{"export", "--layer", "cells", "@/list.v6m"} << "b.fgb"
        << QStringList{"cells 2 locator:String column:Integer row:Integer"};
    QTest::newRow("export, CSV")
        << QStringList{"export", "@/list.v6m"} << "b.csv"
        << QStringList{
               "b 2 locator:String column:String row:String longitude:String latitude:String"};
    QTest::newRow("area, GeoPackage")
        << QStringList{"area", "--country", "SK", "--cells", "half"} << "a.gpkg"
        << QStringList{"area 1 cells:Integer",
                       "cells 1721 locator:String column:Integer row:Integer"};
    QTest::newRow("area, Shapefile of the polygons")
        << QStringList{"area", "--out-layer", "area", "@/square.v6m"} << "a.shp"
        << QStringList{"a 1 cells:Integer"};
    QTest::newRow("area, FlatGeobuf of the cells")
        << QStringList{"area", "--out-layer", "cells", "@/square.v6m"} << "a.fgb"
        << QStringList{"cells 4 locator:String column:Integer row:Integer"};
  }

  void gisOutputsRoundTrip() {
    SKIP_IF(without_gis_formats());
    QFETCH(QStringList, command);
    QFETCH(QString, name);
    QFETCH(QStringList, layers);
    QTemporaryDir dir;
    write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    write_fixture(dir, QStringLiteral("square.v6m"),
                  list_file({"JN99JM", "JN99JL", "JN99KL", "JN99KM"}));
    command.replaceInStrings(QStringLiteral("@"), dir.path());
    const QString out = dir.filePath(name);
    const Run run = run_cli(command + QStringList{out});
    QCOMPARE(run.exit_code, 0);

    // ogrinfo's summary of each layer: its name, feature count and fields with their types.
    const QString summary = QString::fromUtf8(run_gdal("ogrinfo", {"-al", "-so", out}));
    QStringList found;
    for (const QString& block : summary.split(QStringLiteral("Layer name: ")).mid(1)) {
      QString layer = block.section(u'\n', 0, 0);
      const QRegularExpression count(QStringLiteral("Feature Count: (\\d+)"));
      layer += u' ' + count.match(block).captured(1);
      const QRegularExpression field(QStringLiteral("\n(\\w+): (\\w+) \\("));
      for (auto match = field.globalMatch(block); match.hasNext();) {
        const auto next = match.next();
        layer += u' ' + next.captured(1) + u':' + next.captured(2);
      }
      found << layer;
    }
    QCOMPARE(found, layers);
    if (!name.endsWith(QLatin1String(".csv"))) {
      QVERIFY2(summary.contains(QLatin1String("ID[\"EPSG\",4326]")), qPrintable(summary));
    }
    if (name.endsWith(QLatin1String(".shp"))) {
      for (const char* companion : {".shx", ".dbf", ".prj", ".cpg"})
        QVERIFY(QFile::exists(out.left(out.size() - 4) + QLatin1String(companion)));
    }

    const auto as_geojson = [&dir](const QString& source, const QString& layer) {
      const QString json = dir.filePath(QStringLiteral("layer.json"));
      QFile::remove(json);
      run_gdal("ogr2ogr", {"-f", "GeoJSON", json, source, layer});
      return features_of(read_file(json));
    };
    for (const auto& [driver, target] : QList<std::pair<QString, QString>>{
             {"GPKG", dir.filePath("back.gpkg")}, {"GeoJSON", dir.filePath("back.geojson")}}) {
      if (driver == u"GeoJSON" && layers.size() > 1) continue;  // GeoJSON holds one layer
      run_gdal("ogr2ogr", {"-f", driver, target, out});
      for (const QString& layer : layers) {
        const QString layer_name = layer.section(u' ', 0, 0);
        const QJsonArray original = as_geojson(out, layer_name);
        QCOMPARE(original.size(), layer.section(u' ', 1, 1).toInt());
        const QString lost = lost_in_round_trip(original, as_geojson(target, layer_name));
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("%1 %2: %3").arg(driver, layer, lost)));
      }
    }
  }

  // GeoJSON is one layer to GDAL, named as the file, and its numbers stay numbers.
  void gdalSeesTheGeoJsonExportAsOneLayer() {
    SKIP_IF(without_gis_formats());
    QTemporaryDir dir;
    const QString in = write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    const QString out = dir.filePath(QStringLiteral("b.geojson"));
    QCOMPARE(run_cli({"export", in, out}).exit_code, 0);
    const QString summary = QString::fromUtf8(run_gdal("ogrinfo", {"-al", "-so", out}));
    QCOMPARE(summary.count(QStringLiteral("Layer name: ")), 1);
    QVERIFY2(summary.contains(QLatin1String("Feature Count: 3")), qPrintable(summary));
    QVERIFY2(summary.contains(QLatin1String("column: Integer")), qPrintable(summary));
  }

  // A build without GDAL keeps every other format and says what a GDAL one needs.
  void gisFormatsNeedGdal_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("export to GeoPackage")
        << QStringList{"export", "-", "b.gpkg"}
        << QByteArray("export: GeoPackage needs GDAL, which this build of hranovo-cli lacks");
    QTest::newRow("area to a Shapefile")
        << QStringList{"area", "--country", "CZ", "--out-layer", "cells", "b.shp"}
        << QByteArray("area: A Shapefile needs GDAL, which this build of hranovo-cli lacks");
    QTest::newRow("trace of a boundary")
        << QStringList{"trace", "--boundary", "b.gpkg", "-"}
        << QByteArray("trace: --boundary needs GDAL, which this build of hranovo-cli lacks");
  }

  void gisFormatsNeedGdal() {
    if (HRANOVO_CLI_GDAL) QSKIP("hranovo-cli is built with GDAL");
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, error);
    const QString problem = error_problem(run_cli(arguments, kThereAndBack), error);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  void lostStandardOutputNamesTheCommand() {
    SKIP_IF(without_private_devices());
    // bash's own redirection sends the output into the private /dev/full.
    const Run run = run_program(QStringLiteral("unshare"),
                                {"--mount", "bash", "-c",
                                 "mount -t tmpfs tmpfs /dev && mknod -m 666 /dev/full c 1 7 && "
                                 "exec \"$0\" locate JN99JM > /dev/full",
                                 HRANOVO_CLI});
    QCOMPARE(run.exit_code, 2);
    QCOMPARE(run.err, QByteArray("hranovo-cli locate: Cannot write standard output\n"));
  }
};

QTEST_GUILESS_MAIN(CliTest)
#include "cli_test.moc"
