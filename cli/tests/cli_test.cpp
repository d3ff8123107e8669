// End-to-end runs of the built hranovo-cli on small fixtures, compared with the core library.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "grid/grid.h"
#include "platform/bitmap.h"
#include "platform/filelock.h"
#include "platform/messages.h"
#include "storage/listfile.h"
#include "storage/listsession.h"
#include "tests/scratch_dir.h"
#include "view/mapdraw.h"

namespace {

struct Run {
  int exit_code = -1;  // -1 when the process crashed or hung
  QByteArray out;
  QByteArray err;
};

Run run_cli(const QStringList& arguments, const QByteArray& input = {}) {
  QProcess process;
  process.start(QStringLiteral(HRANOVO_CLI), arguments);
  Run run;
  if (!process.waitForStarted()) return run;
  process.write(input);
  process.closeWriteChannel();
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

// A list file: every line followed by CR LF.
QByteArray list_file(const QList<QByteArray>& lines) {
  QByteArray bytes;
  for (const QByteArray& line : lines) bytes += line + "\r\n";
  return bytes;
}

QByteArray utf8_lines(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toUtf8() + '\n';
  return bytes;
}

void append_le32(QByteArray& bytes, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((bits >> shift) & 0xFF);
}

// The grid file of the built grid, every cell's order from orders (0 when absent): 20-byte
// records column by column, x, y, locator length, six characters, one spare byte and the order,
// numbers little-endian.
QByteArray grid_file(const std::map<std::string, std::int32_t>& orders) {
  const auto cells = std::make_unique<hranovo::Grid>();
  hranovo::build_grid(*cells);
  QByteArray bytes;
  for (const hranovo::TCell& cell : cells->storage()) {
    append_le32(bytes, cell.x);
    append_le32(bytes, cell.y);
    bytes += static_cast<char>(cell.loc.length);
    bytes.append(cell.loc.chars.data(), 6);
    bytes += '\0';
    const auto order = orders.find(cell.loc.str());
    append_le32(bytes, order == orders.end() ? 0 : order->second);
  }
  return bytes;
}

QString write_fixture(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("fixture");
  return path;
}

QByteArray read_file(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
  hranovo::BorderList list;
  hranovo::CollectingSink ignored;
  hranovo::load_list_bytes(list, std::string_view(file.constData(), file.size()), ignored);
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

bool near(const Position& a, const Position& b) {
  return std::abs(a.longitude - b.longitude) < 1e-12 && std::abs(a.latitude - b.latitude) < 1e-12;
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
    for (const char* command : {"check", "render", "convert", "locate", "export"}) {
      QTest::addRow("%s help", command)
          << QStringList{command, "--help"}
          << "Usage: hranovo-cli " + QByteArray(command) + " [options] " << QByteArray();
    }

    QTest::newRow("no command") << QStringList{} << QByteArray() << QByteArray("no command");
    QTest::newRow("unknown command")
        << QStringList{"draw"} << QByteArray() << QByteArray("unknown command \"draw\"");
    QTest::newRow("unknown tool option")
        << QStringList{"--colour"} << QByteArray() << QByteArray("Unknown option 'colour'");
    QTest::newRow("check without file")
        << QStringList{"check"} << QByteArray() << QByteArray("missing arguments");
    QTest::newRow("check with two files")
        << QStringList{"check", "a", "b"} << QByteArray() << QByteArray("too many arguments");
    QTest::newRow("render unknown option") << QStringList{"render", "--zoom", "2", "a", "b"}
                                           << QByteArray() << QByteArray("Unknown option 'zoom'");
    QTest::newRow("render without output")
        << QStringList{"render", "a"} << QByteArray() << QByteArray("missing arguments");
    for (const char* size : {"0", "65", "-1", "five", "5.5", ""}) {
      QTest::addRow("cell size \"%s\"", size)
          << QStringList{"render", "--cell-size", size, "a", "b"} << QByteArray()
          << QByteArray("the cell size must be a number from 1 to 64");
    }
    QTest::newRow("convert one file")
        << QStringList{"convert", "a"} << QByteArray() << QByteArray("missing arguments");
    QTest::newRow("locate nothing")
        << QStringList{"locate"} << QByteArray() << QByteArray("missing arguments");
    QTest::newRow("export format") << QStringList{"export", "--format", "gpx", "a", "b"}
                                   << QByteArray() << QByteArray("unknown format \"gpx\"");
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
                                         << QByteArray("export: line 2: \"JN99\" is not a locator");
    QTest::newRow("export a line beyond the field letters")
        << QStringList{"export", "--format", "kml", "@/beyond.v6m", "@/b.kml"}
        << QByteArray("export: line 3: \"SN99JM\" is not a locator");
    QTest::newRow("convert a missing file") << QStringList{"convert", "@/missing.csx", "@/new.v6m"}
                                            << QByteArray("convert: Cannot open file");
    QTest::newRow("convert a grid file one byte short")
        << QStringList{"convert", "@/short.csx", "@/new.v6m"}
        << QByteArray("convert: @/short.csx: Read beyond end of file");
    QTest::newRow("convert over an existing list file")
        << QStringList{"convert", "@/grid.csx", "@/list.v6m"}
        << QByteArray("list.v6m\" exists; --force replaces it");
    QTest::newRow("convert a grid file over itself")
        << QStringList{"convert", "--force", "@/grid.csx", "@/grid.csx"}
        << QByteArray("GRIDFILE and LISTFILE are the same file");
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
    const QMap<QString, QByteArray> before = snapshot(dir);

    arguments.replaceInStrings(QStringLiteral("@"), dir.path());
    error.replace("@", dir.path().toUtf8());
    const QString problem = error_problem(run_cli(arguments), error);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(snapshot(dir), before);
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

    window.release();
    run = run_cli({"convert", "--force", grid_path, list_path});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(read_file(list_path), list_file({"JN99JM", "JN99JN"}));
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
      QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 4);  // and the lock file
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
        << "JO61AX" << QByteArray("JO61AX\t1\t1\t51.979167\t12.041667");
    QTest::newRow("north-east corner")
        << "KO11XX" << QByteArray("KO11XX\t144\t1\t51.979167\t23.958333");
    QTest::newRow("south-west corner")
        << "JN67AA" << QByteArray("JN67AA\t1\t120\t47.020833\t12.041667");
    QTest::newRow("south-east corner")
        << "KN17XA" << QByteArray("KN17XA\t144\t120\t47.020833\t23.958333");
    QTest::newRow("start") << "JN99JM" << QByteArray("JN99JM\t82\t60\t49.520833\t18.791667");
    QTest::newRow("small letters")
        << "jn99Jm" << QByteArray("JN99JM\t82\t60\t49.520833\t18.791667");
    QTest::newRow("north of the grid")
        << "JO72AX" << QByteArray("JO72AX\t25\t-23\t52.979167\t14.041667");
    QTest::newRow("south-east of the grid")
        << "KN20AA" << QByteArray("KN20AA\t145\t288\t40.020833\t24.041667");
    QTest::newRow("south-west of the world")
        << "AA00AA" << QByteArray("AA00AA\t-2303\t3408\t-89.979167\t-179.958333");
    QTest::newRow("north-east of the world")
        << "RR99XX" << QByteArray("RR99XX\t2016\t-911\t89.979167\t179.958333");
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
    QCOMPARE(run.out, QByteArray("KN17XA\t144\t120\t47.020833\t23.958333\n"
                                 "JO61AX\t1\t1\t51.979167\t12.041667\n"
                                 "KN17XA\t144\t120\t47.020833\t23.958333\n"));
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
    QCOMPARE(line[u"properties"][u"locators"].toArray(),
             (QJsonArray{"JN99JM", "JN99KM", "JN99JM"}));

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
};

QTEST_GUILESS_MAIN(CliTest)
#include "cli_test.moc"
