// SPDX-License-Identifier: GPL-3.0-or-later
// hranovo-cli render: the window's map as PNG or GeoTIFF, with its world file.

#include "cli/tests/cli_run.h"

using namespace cli_test;

// Runs the render command and holds its pictures against bitmaps from core_map, against fixed
// pixels and sizes, and against what GDAL reads back. Each test gives the command a small list
// file, by path or on standard input, and checks the exit status before it looks at the result. A
// slot whose name ends in _data fills the table for the test of the same name, which then runs
// once per row and fetches the columns by name. dir_ serves renderMatchesTheCoreMap alone; the
// other tests use a directory of their own or standard input and output, so they can run in any
// order.
class CliRenderTest : public QObject {
  Q_OBJECT

 private:
  // Shared by the rows of renderMatchesTheCoreMap, which reuse the names render.v6m and
  // render.png. From the second row on, render meets an existing picture and must replace it
  // without being asked to.
  QTemporaryDir dir_;

 private slots:
  // Qt Test runs this first and skips the other tests if it fails.
  void initTestCase() { QVERIFY(dir_.isValid()); }

  // cellsize repeats as a number, for core_map, what options ask of the command. The first row
  // gives no option and so pins the default at 5.
  void renderMatchesTheCoreMap_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("cellsize");

    QTest::newRow("start alone, default size") << list_file({"JN99JM"}) << QStringList{} << 5;
    QTest::newRow("there and back, small letters") << kThereAndBack << QStringList{"-s", "3"} << 3;
    // Bad entries do not make render fail: the test still wants exit status 0, no message, and the
    // picture that core_map gives for the same bytes.
    QTest::newRow("faulty, outside the grid, short line")
        << list_file({"jn99jm", "JO72AX", "KN17XA", "JN9", "JO61AX"})
        << QStringList{"--cell-size", "7"} << 7;
    // With one pixel a cell the map is 144 * 1 + 1 = 145 pixels wide and 120 * 1 + 1 = 121 high,
    // the smallest in the table.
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
    // Sizes come first, as the loop below uses expected's coordinates on image. They also expose a
    // picture left by the previous row, since each row has another cell size.
    QCOMPARE(image.width(), expected.width());
    QCOMPARE(image.height(), expected.height());
    for (int y = 0; y < expected.height(); ++y) {
      for (int x = 0; x < expected.width(); ++x) {
        // QFAIL leaves the test at the first pixel that differs, so a wrong map gives one message
        // and not thousands.
        if (image.pixel(x, y) != expected.pixel(x, y))
          QFAIL(qPrintable(QStringLiteral("pixel (%1, %2): %3 instead of %4")
                               .arg(x)
                               .arg(y)
                               .arg(image.pixel(x, y), 8, 16)
                               .arg(expected.pixel(x, y), 8, 16)));
      }
    }
  }

  // Uses fixed coordinates instead of core_map, so a mistake shared by the command and core_map
  // shows too. JN99JM is the 82nd column and the 60th row: at 5 pixels a cell it lies between the
  // grid lines x = 405 and 410, y = 295 and 300, which leaves 406 to 409 by 296 to 299 for its
  // red.
  void renderStartAloneAtCellSize5() {
    const Run run = run_cli({"render", "--cell-size", "5", "-", "-"}, list_file({"JN99JM"}));
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.err, QByteArray());
    const QImage image = decode_png(run.out);
    // 144 columns and 120 rows of 5 pixels, plus one pixel for the closing grid line: 144 * 5 + 1
    // = 721 and 120 * 5 + 1 = 601.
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
    // Inside the next cell to the east, just past the grid line x = 410: the red must not spill
    // over.
    QCOMPARE(image.pixel(411, 296), qRgb(255, 255, 0));
  }

  // Compares three pictures at each size. The match with expected shows that the layer is drawn as
  // BordersLayer draws it; the comparison with the plain picture shows that it changes pixels to
  // blue and to no other colour.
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
      // Without a lower bound the test would also pass if the layer drew nothing, as expected
      // would then be the plain map too.
      QVERIFY(blue > 1000);
    }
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
    // With --return, script ends with the status of the command it ran, so this 2 is render's.
    QCOMPARE(run.exit_code, 2);
    const QByteArray shown = read_file(typescript);
    // The terminal receives standard error as well, so the message is in the typescript.
    QVERIFY2(shown.contains(error), shown.constData());
    // These bytes begin the PNG signature: no picture data may reach the terminal.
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
    // Č is not in Latin-1, the character set of a tEXt chunk, so this name needs iTXt, which holds
    // UTF-8.
    QTest::newRow("Czech name") << "hranice Česka.v6m"
                                << "iTXt Source=hranice Česka.v6m";
  }

  // The command gets the list file's full path, but Source must be the file name alone, uncut even
  // when long. Comparing the whole list also fixes the order of the chunks, with the text before
  // the image data.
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
    // The world file's extension is the first and last letter of the picture's, case kept, and a
    // small w: PNG gives PGw. The .prj stays in small letters.
    QTest::newRow("map.PNG, 1") << 1 << "map.PNG"
                                << "map.PGw"
                                << "map.prj";
    // Without an extension to build on, the world file is named .wld.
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
    // The order of a world file: pixel width, two rotation terms, pixel height, then longitude and
    // latitude of the centre of the upper left pixel. A cell is 1/12 by 1/24 degree, so 5 pixels a
    // cell give 1/60 and -1/120; the height is negative because rows run southwards.
    const double expected[] = {1.0 / (12 * cellsize), 0, 0, -1.0 / (24 * cellsize), 12, 52};
    for (int i = 0; i < 6; ++i) QCOMPARE(lines[i].toDouble(), expected[i]);
    // The CRS beside it: WGS 84, as a .prj and for GDAL.
    QFETCH(QString, projection);
    QVERIFY(read_file(dir.filePath(projection)).startsWith("GEOGCS[\"GCS_WGS_1984\""));
    // This name is added to the whole picture name, as in map.png.aux.xml, while .prj takes the
    // place of the extension.
    QVERIFY(read_file(dir.filePath(picture) + QStringLiteral(".aux.xml"))
                .contains("AUTHORITY[\"EPSG\",\"4326\"]]</SRS>"));
  }

  // The corners that GDAL reads from the picture and its world file, or from a GeoTIFF, are the
  // map's, within half a pixel: the map's frame is a grid line one pixel wide centred on the edge.
  void gdalPlacesTheMap_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("name");
    QTest::newRow("PNG with its world file") << QStringList{"--world-file"} << "map.png";
    QTest::newRow("GeoTIFF") << QStringList{} << "map.tif";
    QTest::newRow("GeoTIFF, .TIFF") << QStringList{} << "map.TIFF";
  }

  void gdalPlacesTheMap() {
    QFETCH(QStringList, options);
    QFETCH(QString, name);
    SKIP_IF(name.endsWith(QLatin1String("png"), Qt::CaseInsensitive) ? without_gdal()
                                                                     : without_gis_formats());
    QTemporaryDir dir;
    const QString in = write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    const QString png = dir.filePath(name);
    const Run run = run_cli(QStringList{"render"} + options + QStringList{in, png});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out + run.err, QByteArray());
    const QString driver = name.endsWith(QLatin1String("png")) ? "PNG" : "GTiff";
    QVERIFY(run_gdal("gdalinfo", {png}).contains("Driver: " + driver.toLatin1()));
    const QJsonObject info = QJsonDocument::fromJson(run_gdal("gdalinfo", {"-json", png})).object();
    // No cell size is passed, so this size and the half pixels below rest on the default of 5.
    QCOMPARE(info[u"size"].toArray(), (QJsonArray{721, 601}));
    QVERIFY(
        info[u"coordinateSystem"][u"wkt"].toString().contains(QLatin1String("ID[\"EPSG\",4326]")));
    const QJsonObject corners = info[u"cornerCoordinates"].toObject();
    const double half_pixel_x = 0.5 / 60;  // 1/12 degree over 5 pixels, halved
    // 1/24 degree over 5 pixels is 1/120; half of that is 1/240, or 0.25 / 60.
    const double half_pixel_y = 0.25 / 60;
    const auto at = [&corners](const char* corner, int axis) {
      return corners[QLatin1String(corner)][axis].toDouble();
    };
    QVERIFY(std::abs(at("upperLeft", 0) - 12) <= half_pixel_x + 1e-6);
    QVERIFY(std::abs(at("upperLeft", 1) - 52) <= half_pixel_y + 1e-6);
    // 144 cells of 1/12 degree reach from 12 to 24 east, and 120 cells of 1/24 degree from 52 down
    // to 47 north.
    QVERIFY(std::abs(at("lowerRight", 0) - 24) <= half_pixel_x + 1e-6);
    QVERIFY(std::abs(at("lowerRight", 1) - 47) <= half_pixel_y + 1e-6);
    // The centre of the start cell's red pixels is the centre of JN99JM.
    const QByteArray location =
        run_gdal("gdallocationinfo",
                 {"-geoloc", "-valonly", png, QString::number(kJn99jmCentre.longitude, 'f', 9),
                  QString::number(kJn99jmCentre.latitude, 'f', 9)});
    // The tool prints one value per band, each on its own line, and simplified() joins them with
    // spaces. The comparison therefore also fixes the number of bands at three.
    QCOMPARE(location.simplified(), QByteArray("255 0 0"));
  }

  // A name that render does not write is refused before anything is read or written: never a
  // PNG under another format's name.
  void renderRefusesAnExtensionItDoesNotWrite_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"map.jpg", "map.gif", "map.v6m", "map.pgw"})
      QTest::newRow(name) << name;
  }

  // The list file is the one other tests render with success, so the refusal comes from the output
  // name. --world-file asks for side files too, and the snapshots would show one left behind.
  void renderRefusesAnExtensionItDoesNotWrite() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString in = write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    const QMap<QString, QByteArray> before = snapshot(dir);
    const Run run = run_cli({"render", "--world-file", in, dir.filePath(name)});
    const QString problem = error_problem(run, "render writes PNG (.png) or GeoTIFF (.tif, .tiff)");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(snapshot(dir), before);
  }
};

QTEST_GUILESS_MAIN(CliRenderTest)
#include "render_test.moc"
