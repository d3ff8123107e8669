// SPDX-License-Identifier: GPL-3.0-or-later
// What the end-to-end tests of hranovo-cli share: running the built program, fixtures made by the
// core library or by GDAL's own programs, and readers of the outputs.
#pragma once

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

namespace cli_test {

struct Run {
  int exit_code = -1;  // -1 when the process crashed or hung
  QByteArray out;
  QByteArray err;
};

// Runs program with input on its standard input, or with the file input_file there when given.
inline Run run_program(const QString& program, const QStringList& arguments,
                       const QByteArray& input = {}, const QString& input_file = {}) {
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

inline Run run_cli(const QStringList& arguments, const QByteArray& input = {},
                   const QString& input_file = {}) {
  return run_program(QStringLiteral(HRANOVO_CLI), arguments, input, input_file);
}

// A list file: every line followed by CR LF.
inline QByteArray list_file(const QList<QByteArray>& lines) {
  std::vector<std::string> strings;
  for (const QByteArray& line : lines) strings.push_back(line.toStdString());
  return QByteArray::fromStdString(hranovo::list_file_bytes(strings));
}

inline QByteArray utf8_lines(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toUtf8() + '\n';
  return bytes;
}

// The grid file of the built grid, every cell's order from orders (0 when absent).
inline QByteArray grid_file(const std::map<std::string, std::int32_t>& orders) {
  const auto cells = hranovo::new_built_grid();
  for (hranovo::TCell& cell : cells->storage()) {
    const auto order = orders.find(cell.loc.str());
    cell.order = order == orders.end() ? 0 : order->second;
  }
  return QByteArray::fromStdString(hranovo::grid_file_bytes(*cells));
}

inline QString write_fixture(const QTemporaryDir& dir, const QString& name,
                             const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("fixture");
  return path;
}

inline QByteArray read_file(const QString& path) {
  return QByteArray::fromStdString(hranovo::file_contents(QFile::encodeName(path).toStdString()));
}

// Every entry of dir with the content of its files, to show that a failed run wrote nothing.
inline QMap<QString, QByteArray> snapshot(const QTemporaryDir& dir) {
  QMap<QString, QByteArray> entries;
  for (const QFileInfo& entry :
       QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
    entries.insert(entry.fileName(), entry.isFile() ? read_file(entry.filePath()) : "<dir>");
  return entries;
}

// Why run is not a single-line error containing fragment; empty when it is one.
inline QString error_problem(const Run& run, const QByteArray& fragment) {
  if (run.exit_code != 2) return QStringLiteral("exit code %1").arg(run.exit_code);
  if (!run.out.isEmpty()) return QStringLiteral("output: ") + QString::fromUtf8(run.out);
  if (!run.err.startsWith("hranovo-cli") || !run.err.endsWith('\n') || run.err.count('\n') != 1)
    return QStringLiteral("not one error line: ") + QString::fromUtf8(run.err);
  if (!run.err.contains(fragment)) return QStringLiteral("error: ") + QString::fromUtf8(run.err);
  return {};
}

// The border as the core draws it for the list file's bytes.
inline hranovo::Bitmap core_map(const QByteArray& file, int cellsize) {
  const hranovo::BorderList list =
      hranovo::load_list_bytes(std::string_view(file.constData(), file.size())).list;
  hranovo::Bitmap map(hranovo::kColumns * cellsize + 1, hranovo::kRows * cellsize + 1);
  hranovo::vykresli(map, cellsize, list);
  return map;
}

inline QImage decode_png(const QByteArray& png) {
  return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

// A [longitude, latitude] pair of doubles.
struct Position {
  double longitude = 0;
  double latitude = 0;
};

// Degrees as the exports give them, to 7 decimals.
inline double rounded(double degrees) { return std::round(degrees * 1e7) / 1e7; }

// True iff a is b rounded to 7 decimals.
inline bool near(const Position& a, const Position& b) {
  return a.longitude == rounded(b.longitude) && a.latitude == rounded(b.latitude);
}

inline QList<Position> json_positions(const QJsonArray& array) {
  QList<Position> positions;
  for (const QJsonValue& value : array) {
    const QJsonArray pair = value.toArray();
    positions.append({pair.size() == 2 ? pair[0].toDouble() : NAN, pair[1].toDouble()});
  }
  return positions;
}

inline QList<Position> kml_positions(const QString& text) {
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
inline const QList<Position> kJn99kmRing{{18.0 + 50.0 / 60, 49.5},
                                         {18.0 + 55.0 / 60, 49.5},
                                         {18.0 + 55.0 / 60, 49.5 + 2.5 / 60},
                                         {18.0 + 50.0 / 60, 49.5 + 2.5 / 60},
                                         {18.0 + 50.0 / 60, 49.5}};
// Centres of JN99JM and JN99KM.
inline const Position kJn99jmCentre{18.0 + 47.5 / 60, 49.5 + 1.25 / 60};
inline const Position kJn99kmCentre{18.0 + 52.5 / 60, 49.5 + 1.25 / 60};

inline bool same_positions(const QList<Position>& a, const QList<Position>& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (!near(a[i], b[i])) return false;
  }
  return true;
}

// Why this machine cannot give a test a /dev of its own in a private mount namespace (that needs
// unshare and root), or nothing when it can.
inline QString without_private_devices() {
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
inline QString without_gdal() {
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
inline Run run_cli_on_private_devices(const QStringList& arguments, const QString& capture) {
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

// Runs a program of GDAL with input on its standard input; its standard output, or a failure
// with its error.
inline QByteArray run_gdal(const QString& program, const QStringList& arguments,
                           const QByteArray& input = {}) {
  QProcess process;
  process.start(program, arguments);
  if (process.waitForStarted()) {
    process.write(input);
    process.closeWriteChannel();
  } else {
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
inline QStringList png_chunks(const QByteArray& png) {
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
inline QJsonArray features_of(const QByteArray& geojson) {
  return QJsonDocument::fromJson(geojson)[u"features"].toArray();
}

// Why the features of back (after a round trip through another format) do not keep every feature
// of original with each of its properties; empty when they do. back may carry more properties.
inline QString lost_in_round_trip(const QJsonArray& original, const QJsonArray& back) {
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
inline QString without_gis_formats() {
  if (!HRANOVO_CLI_GDAL) return QStringLiteral("hranovo-cli is built without GDAL (libgdal-dev)");
  return without_gdal();
}

// A ring as GeoJSON positions, closed: lattice units (tenths of an arc-second from 12° E, 52° N)
// in degrees, with digits enough to come back to the same units.
inline QString geojson_ring(const std::vector<std::pair<double, double>>& units) {
  QStringList positions;
  for (const auto& [x, y] : units)
    positions << QStringLiteral("[%1,%2]")
                     .arg(12 + x / 36000, 0, 'f', 10)
                     .arg(52 - y / 36000, 0, 'f', 10);
  positions << positions.front();
  return u'[' + positions.join(u',') + u']';
}

// A GeoJSON feature of polygons, each a list of rings in lattice units, with a property "name".
inline QString geojson_feature(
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

inline QByteArray geojson_collection(const QStringList& features) {
  return (QStringLiteral("{\"type\":\"FeatureCollection\",\"features\":[") + features.join(u',') +
          QStringLiteral("]}"))
      .toUtf8();
}

// A built-in country's rings as one feature.
inline QString country_feature(const char* code) {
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
inline std::vector<std::pair<double, double>> cell_rectangle(double left, double top, double right,
                                                             double bottom) {
  const double w = hranovo::kUnitsPerColumn, h = hranovo::kUnitsPerRow;
  return {
      {left * w, top * h}, {left * w, bottom * h}, {right * w, bottom * h}, {right * w, top * h}};
}

// Writes geojson into dir and converts it with ogr2ogr into name, with the further arguments
// (a driver, a CRS); returns the new file's path.
inline QString ogr_file(const QTemporaryDir& dir, const QByteArray& geojson, const QString& name,
                        const QStringList& arguments = {}) {
  const QString source = write_fixture(dir, name + QStringLiteral(".source.geojson"), geojson);
  const QString path = dir.filePath(name);
  run_gdal(QStringLiteral("ogr2ogr"), arguments + QStringList{path, source});
  return path;
}

// The locators of an area's text output, as a set.
inline QSet<QByteArray> locator_set(const QByteArray& lines) {
  QSet<QByteArray> set;
  for (const QByteArray& line : lines.split('\n'))
    if (!line.isEmpty()) set.insert(line);
  return set;
}

inline QSet<QByteArray> locators_of_cells(const std::set<std::pair<int, int>>& cells) {
  QSet<QByteArray> set;
  for (const auto& [column, row] : cells)
    set.insert(QByteArray::fromStdString(hranovo::locator_of({column, row})));
  return set;
}

// A border that visits JN99KM and comes back, so the cell JN99JM occurs twice.
inline const QByteArray kThereAndBack = list_file({"JN99JM", "JN99KM", "jn99jm"});

}  // namespace cli_test
