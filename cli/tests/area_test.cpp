// SPDX-License-Identifier: GPL-3.0-or-later
// hranovo-cli area: the cells of a closed border or of a region.

#include "cli/tests/cli_run.h"

using namespace cli_test;

// Runs the area command of the built program and compares its exit code, standard output and
// standard error with values worked out by hand. Qt Test pairs the slots by name: one ending in
// _data fills a table, and its namesake runs once per row. Tests on regions have ogr2ogr make a
// GeoPackage from rectangles in cell coordinates, pass it with --boundary, and are skipped where
// GDAL is missing. A lone dash is the list on standard input for a closed border, but the output
// once a region is given.
class CliAreaTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  // QFETCH looks the columns up by name and type at run time, so a change to a column here has to
  // be made in area() as well.
  void area_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QByteArray>("out");

    // The list closes by repeating its first locator and runs clockwise from the north-west cell.
    // The output below goes by columns from the west instead, north to south in each.
    const QByteArray square =
        list_file({"JN99JM", "JN99KM", "JN99KL", "JN99JL", "JN99JM"});  // 2 x 2 cells
    QTest::newRow("a square") << QStringList{} << square << 0
                              << QByteArray("JN99JM\nJN99JL\nJN99KM\nJN99KL\n");
    // Two columns of 5' span 18.75 to 18.9166667 degrees, two rows of 2.5' span 49.4583333 to
    // 49.5416667. The four cells merge into one counter-clockwise ring of outer corners, compared
    // byte for byte.
    QTest::newRow("a square as GeoJSON")
        << QStringList{"--format", "geojson", "--out-layer", "area"} << square << 0
        << QByteArray(
               "{\"features\":[{\"geometry\":{\"coordinates\":[[[18.75,49.5416667],[18.75,"
               "49.4583333],[18.9166667,49.4583333],[18.9166667,49.5416667],[18.75,49.5416667]]],"
               "\"type\":\"Polygon\"},"
               "\"properties\":{\"cells\":4,\"km2\":111.528},\"type\":\"Feature\"}],\"type\":"
               "\"FeatureCollection\"}\n");
    // The last cell is not the first. This ends with exit code 1, not the 2 that error_problem()
    // demands, so that helper does not fit here.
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
    // As for a region, the count and the area on standard error; only the error when not closed.
    QCOMPARE(run.err.startsWith("hranovo-cli area: 4 cells, 111.5 km²\n"), exit_code == 0);
  }

  void areaOfATraceAsKmlIsOnePolygon() {
    const Run run = run_cli({"area", "--format", "kml", "--out-layer", "area", "-"},
                            run_cli({"trace", "-"}).out);
    QCOMPARE(run.exit_code, 0);
    // The count alone would also pass for a single polygon wrapped in a MultiGeometry, hence the
    // second check.
    QCOMPARE(run.out.count("<Polygon>"), 1);
    QVERIFY(!run.out.contains("MultiGeometry"));
  }

  // Two polygons, the first with a hole: the cells by each rule, worked out by hand. The outer
  // ring lies 0.4 of a cell into columns and rows 11 and 20; the hole covers cell (15, 15) and
  // 0.6 of each cell beside it; the second polygon covers 3/4 of its rim cells.
  void areaOfAMultiPolygonWithAHole_data() {
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QSet<QByteArray>>("cells");
    // Cells count from 1 here, while cell_rectangle() counts edges from 0: the edge 50.25 lies in
    // column 51. All six cells pass all three rules, as even a corner cell is covered 0.75 x 0.75
    // = 0.5625 and has its centre inside.
    std::set<std::pair<int, int>> second;
    for (int column = 51; column <= 53; ++column)
      for (int row = 61; row <= 62; ++row) second.insert({column, row});
    std::set<std::pair<int, int>> any = second, centre = second;
    for (int column = 11; column <= 20; ++column) {
      for (int row = 11; row <= 20; ++row) {
        // The outer ring touches all 100 cells of the block and the hole swallows one, so 99 are
        // left, 105 with the second polygon.
        if (column != 15 || row != 15) any.insert({column, row});
        // In column 11 the polygon starts at 10.6, past the centre at 10.5, so rim cells drop out.
        // The hole starts at 13.4, before the centre of cell 14 at 13.5, so it takes 3 x 3 cells.
        // That leaves 64 - 9 = 55, or 61 with the second polygon.
        const bool rim = column == 11 || column == 20 || row == 11 || row == 20;
        const bool hole = column >= 14 && column <= 16 && row >= 14 && row <= 16;
        if (!rim && !hole) centre.insert({column, row});
      }
    }
    std::set<std::pair<int, int>> half = centre;
    // A corner cell of the hole loses 0.6 x 0.6 = 0.36 and keeps 0.64, so it counts although its
    // centre is in the hole. The cells along the hole's sides keep 0.4 and stay out.
    half.insert({{14, 14}, {14, 16}, {16, 14}, {16, 16}});
    QTest::newRow("any") << "any" << locators_of_cells(any);
    QTest::newRow("centre") << "centre" << locators_of_cells(centre);
    QTest::newRow("half") << "half" << locators_of_cells(half);
  }

  void areaOfAMultiPolygonWithAHole() {
    SKIP_IF(without_gis_formats());
    QFETCH(QString, rule);
    QFETCH(QSet<QByteArray>, cells);
    // The folder is deleted when the function returns, so the runs that read the file have to stay
    // in this scope.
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
    // The polygon with the hole has two rings, the other one. The hole's shape depends on the rule
    // (one cell for any, nine for centre, a cross of five for half), but it stays a single ring.
    qsizetype rings = 0;
    for (const QJsonValue& part : parts) rings += part.toArray().size();
    QCOMPARE(rings, qsizetype{3});
  }

  // --per-feature: every feature's cells on its own, a cell of two features in both, with the
  // feature's field beside each cell; one polygon per feature with all of its fields.
  void perFeatureGivesEveryFeatureItsCells() {
    SKIP_IF(without_gis_formats());
    QTemporaryDir dir;
    // A touches columns 10 to 12 and B columns 12 to 14, both in rows 10 and 11: 3 x 2 = 6 cells
    // each, with the two cells of column 12 in both.
    const QString file = ogr_file(
        dir,
        geojson_collection(
            {geojson_feature(QStringLiteral("A"), {{cell_rectangle(9.25, 9.25, 11.75, 10.75)}}),
             geojson_feature(QStringLiteral("B"), {{cell_rectangle(11.25, 9.25, 13.75, 10.75)}})}),
        QStringLiteral("two.gpkg"));
    const Run run = run_cli({"area", "--boundary", file, "--per-feature", "name"});
    QCOMPARE(run.exit_code, 0);
    // 12 is 6 + 6 with the shared cells counted twice; there are 10 different cells.
    QCOMPARE(run.err, QByteArray("hranovo-cli area: 2 features, 12 cells (any)\n"));
    const QList<QByteArray> lines = run.out.split('\n');
    // The second line ends in a line feed, so split() gives an empty third part.
    QCOMPARE(lines.size(), qsizetype{3});
    QVERIFY2(lines[0].startsWith("A\t6\t") && lines[1].startsWith("B\t6\t"), run.out.constData());

    // Each feature's cells are those of the feature chosen alone.
    const QString text = dir.filePath(QStringLiteral("cells.txt"));
    QCOMPARE(run_cli({"area", "--boundary", file, "--per-feature", "name", text}).exit_code, 0);
    for (const char* name : {"A", "B"}) {
      QSet<QByteArray> alone = locator_set(
          run_cli({"area", "--boundary", file, "--where", QStringLiteral("name = '%1'").arg(name)})
              .out);
      QSet<QByteArray> found;
      // A line is a six-character locator, a tab and the name. Matching the tab too keeps out a
      // longer name with the same ending.
      for (const QByteArray& line : read_file(text).split('\n'))
        if (line.endsWith(QByteArray("\t") + name)) found.insert(line.left(6));
      QCOMPARE(found, alone);
    }

    const QString out = dir.filePath(QStringLiteral("districts.gpkg"));
    QCOMPARE(run_cli({"area", "--boundary", file, "--per-feature", "name", out}).exit_code, 0);
    const QString summary = QString::fromUtf8(run_gdal("ogrinfo", {"-so", "-al", out}));
    // ogrinfo describes one layer after the other, so cutting the text at the layer names lets the
    // fields of each be checked apart. This relies on area coming before cells.
    const qsizetype area_at = summary.indexOf(QLatin1String("Layer name: area"));
    const qsizetype cells_at = summary.indexOf(QLatin1String("Layer name: cells"));
    QVERIFY2(area_at >= 0 && cells_at > area_at, qPrintable(summary));
    const QString area = summary.mid(area_at, cells_at - area_at);
    const QString cells = summary.mid(cells_at);
    // The line feed after the count keeps 2 from matching 20 or more.
    for (const char* part : {"Feature Count: 2\n", "name: String", "cells: Integer", "km2: Real"})
      QVERIFY2(area.contains(QLatin1String(part)), qPrintable(area));
    for (const char* part : {"Feature Count: 12\n", "name: String", "locator: String"})
      QVERIFY2(cells.contains(QLatin1String(part)), qPrintable(cells));
  }

  void perFeatureErrors_data() {
    QTest::addColumn<QStringList>("arguments");  // "@" is the boundary file
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("without --boundary") << QStringList{"--country", "CZ", "--per-feature", "name"}
                                        << QByteArray("--per-feature needs --boundary");
    QTest::newRow("an unknown field") << QStringList{"--boundary", "@", "--per-feature", "nom"}
                                      << QByteArray("has no field \"nom\"");
    QTest::newRow("with --fid") << QStringList{"--boundary",    "@",   "--fid", "1",
                                               "--per-feature", "name"}
                                << QByteArray("not --fid");
    QTest::newRow("OUT on standard output")
        << QStringList{"--boundary", "@", "--per-feature", "name", "-"}
        << QByteArray("OUT must be a file");
  }

  void perFeatureErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, error);
    SKIP_IF(without_gis_formats());
    QTemporaryDir dir;
    const QString file = ogr_file(
        dir,
        geojson_collection(
            {geojson_feature(QStringLiteral("A"), {{cell_rectangle(9.25, 9.25, 11.75, 10.75)}})}),
        QStringLiteral("one.gpkg"));
    // This replaces the sign anywhere in a string, so no other argument may contain it.
    arguments.replaceInStrings(QStringLiteral("@"), file);
    const QString problem = error_problem(run_cli(QStringList{"area"} + arguments), error);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  // A region that the map's edge cuts: standard error says how much of it lies outside the map.
  void areaSaysWhatLiesOutsideTheMap_data() {
    QTest::addColumn<double>("right");     // the region's east edge in columns from the map's west
    QTest::addColumn<QByteArray>("said");  // empty: nothing is said
    // The map ends at column 144, so 24 of the 48 columns from 120 to 168 lie outside. The region
    // has the same rows throughout, which makes its share of columns its share of area.
    QTest::newRow("half of it east of the map") << 168.0 << QByteArray("(50.0 % of ");
    // Of the 32 columns from 120 to 152, 8 lie past 144.
    QTest::newRow("a quarter of it") << 152.0 << QByteArray("(25.0 % of ");
    QTest::newRow("all on the map") << 140.0 << QByteArray();
  }

  void areaSaysWhatLiesOutsideTheMap() {
    QFETCH(double, right);
    QFETCH(QByteArray, said);
    SKIP_IF(without_gis_formats());
    QTemporaryDir dir;
    // 12 rows high, from column 120 (136 for the one on the map) eastwards.
    const double left = right == 140.0 ? 136.0 : 120.0;
    const QString file = ogr_file(
        dir,
        geojson_collection(
            {geojson_feature(QStringLiteral("R"), {{cell_rectangle(left, 50, right, 62)}})}),
        QStringLiteral("r.gpkg"));
    // The cells are thrown away, since the test is about the report on standard error.
    const Run run = run_cli({"area", "--boundary", file, "/dev/null"});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.err.contains("; outside the map: "), !said.isEmpty());
    if (!said.isEmpty()) QVERIFY2(run.err.contains(said), run.err.constData());
  }
};

// The guiless main makes a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(CliAreaTest)
#include "area_test.moc"
