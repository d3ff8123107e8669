// SPDX-License-Identifier: GPL-3.0-or-later
// --boundary: regions from GIS files, and hranovo-cli borders.

#include "cli/tests/cli_run.h"

using namespace cli_test;

// Checks that a region read from a GIS file gives the same results as an equal region given
// another way, and that unusable boundaries end in a one-line error. The tests turn rectangles or
// a built-in country into GeoJSON, let ogr2ogr convert it to the wanted format, and run the built
// program on the file. The outcome is compared with a second run or with corners worked out by
// hand. The fixtures need GDAL's programs, so a test skips itself before making them where these
// are missing.
class CliBoundaryTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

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
    // The -f option names the driver instead of leaving ogr2ogr to pick one by the file's
    // extension.
    QTest::newRow("CZ, KML") << "CZ"
                             << "cz.kml" << QStringList{"-f", "KML"};
    // The vertices reach the program in metres and have to come back to degrees closely enough
    // that the trace and the cells of all three rules stay the same. A lattice unit is 1/36000 of
    // a degree.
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
    // The buffer of toLatin1() lives until the end of this statement, which is enough, as
    // country_feature() returns a string with characters of its own.
    const QString file = ogr_file(
        dir, geojson_collection({country_feature(country.toLatin1().constData())}), name, ogr2ogr);

    const Run by_country = run_cli({"trace", "--country", country, "-"});
    const Run by_file = run_cli({"trace", "--boundary", file, "-"});
    QCOMPARE(by_file.exit_code, 0);
    // These files declare their CRS, so the note that boundaryWithoutACrs() expects has to be
    // absent.
    QCOMPARE(by_file.err, QByteArray());
    QCOMPARE(by_file.out, by_country.out);
    for (const char* rule : {"any", "centre", "half"}) {
      const Run area_by_country = run_cli({"area", "--country", country, "--cells", rule});
      const Run area_by_file = run_cli({"area", "--boundary", file, "--cells", rule});
      QCOMPARE(area_by_file.exit_code, 0);
      QCOMPARE(area_by_file.out, area_by_country.out);
      // Two empty outputs would be equal as well, so this makes sure that there were cells to
      // compare.
      QVERIFY(!area_by_file.out.isEmpty());
    }
    // What trace writes is itself a list file, so it goes into compare unchanged.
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
    // Stopping when the removal fails also proves that ogr2ogr had written a .prj; with that file
    // left in place the test would not reach the case it is for.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("sk-without-crs.prj"))));
    const Run run = run_cli({"trace", "--boundary", file, "-"});
    QCOMPARE(run.exit_code, 0);
    // The coordinates were written as WGS 84 degrees, so taking them as such has to give the
    // built-in country's trace.
    QCOMPARE(run.out, run_cli({"trace", "--country", "SK", "-"}).out);
    // The whole of standard error is compared, so a second message would fail the test too.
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
    // The spaces round the layer name and its three accented letters are there for the check of
    // region.name: the spaces go, and each such letter becomes one underscore, not one per UTF-8
    // byte.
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
    // The view points into run.out, which therefore has to stay alive and unchanged during the
    // call.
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
    // Sorting the corners and keeping the rings in a set makes the comparison independent of where
    // a ring starts, which way it runs and the order of the rings.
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
    // A column is 3000 units wide and a row 1500 high, so the corner (10, 10) becomes (30000,
    // 15000). The third square reached from column -5 to 5; clipping moves its west side to x = 0,
    // and that side is the one segment along the edge.
    const std::set<Ring> expected{
        {{{30000, 15000}, {30000, 30000}, {60000, 15000}, {60000, 30000}}, 0},
        {{{42000, 21000}, {42000, 24000}, {48000, 21000}, {48000, 24000}}, 0},
        {{{0, 75000}, {0, 90000}, {15000, 75000}, {15000, 90000}}, 1},
    };
    QCOMPARE(rings, expected);

    // The expected text is the built-in data put through format_borders() alone. The lower-case sk
    // on the command line shows that the code's case does not matter there.
    hranovo::Borders slovakia;
    slovakia.countries.push_back(*hranovo::builtin_borders().find("SK"));
    QCOMPARE(run_cli({"borders", "--country", "sk", "-"}).out,
             QByteArray::fromStdString(hranovo::format_borders(slovakia)));

    // The rectangle reaches past the map on all sides, so its own outline lies wholly outside and
    // leaves no border to write.
    const QString whole_map = ogr_file(
        dir,
        geojson_collection(
            {geojson_feature(QStringLiteral("all"), {{cell_rectangle(-1, -1, 145, 121)}})}),
        QStringLiteral("all.gpkg"));
    QString problem = error_problem(run_cli({"borders", "--boundary", whole_map, "-"}),
                                    "The region has no border on the map");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QByteArray before = read_file(whole_map);
    // This region would fail for want of a border as well, so getting the message about the paths
    // shows that they are compared first. The bytes read before and after prove that the input was
    // not overwritten.
    problem = error_problem(run_cli({"borders", "--boundary", whole_map, whole_map}),
                            "FILE and OUT are the same file");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(read_file(whole_map), before);
  }

  // The chosen features are united: two that share an edge are one region.
  void boundaryFeaturesAreUnited_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("same_as");  // the single feature file that gives the same trace
    QTest::newRow("both") << QStringList{} << "whole";
    QTest::newRow("--where") << QStringList{"--where", "name = 'west'"} << "west";
    // GeoPackage numbers features from 1 in the order they are written, so 2 is the east half.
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
    // Both halves use 81.6 for the common edge, inside column 82. If that edge survived the union,
    // the trace would differ from that of the single rectangle.
    const auto east = cell_rectangle(81.6, 50.3, 95.2, 70.8);
    const QString halves =
        ogr_file(dir,
                 geojson_collection({geojson_feature(QStringLiteral("west"), {{west}}),
                                     geojson_feature(QStringLiteral("east"), {{east}})}),
                 QStringLiteral("halves.gpkg"), {"-nln", "halves"});
    // The names in same_as have to be keys of this map. Looking up another name in a const QMap
    // gives an empty ring, and geojson_ring() needs a first position to close the ring with.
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
    // The sign is replaced in the expected error as well, since the message for a missing file
    // quotes its full path.
    QTest::addColumn<QStringList>("options");  // "@" is the fixture folder
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("no polygon") << QStringList{"--boundary", "@/points.gpkg"}
                                << QByteArray("No polygon among the chosen features of");
    QTest::newRow("unknown layer") << QStringList{"--boundary", "@/region.gpkg", "--layer", "roads"}
                                   << QByteArray("has no layer \"roads\"");
    QTest::newRow("bad filter") << QStringList{"--boundary", "@/region.gpkg", "--where", "name =="}
                                << QByteArray("Bad filter \"name ==\"");
    // The filter is valid but matches nothing, which ends in the same error as a file without
    // polygons, unlike the malformed filter above.
    QTest::newRow("filter choosing nothing")
        << QStringList{"--boundary", "@/region.gpkg", "--where", "name = 'none'"}
        << QByteArray("No polygon among the chosen features of");
    QTest::newRow("no such feature") << QStringList{"--boundary", "@/region.gpkg", "--fid", "99"}
                                     << QByteArray("has no feature 99");
    QTest::newRow("not vector data")
        << QStringList{"--boundary", "@/list.v6m"} << QByteArray("as vector data");
    QTest::newRow("missing file") << QStringList{"--boundary", "@/missing.gpkg"}
                                  << QByteArray(
                                         "Cannot open file \"@/missing.gpkg\". No such file or "
                                         "directory");
    QTest::newRow("off the map") << QStringList{"--boundary", "@/far.gpkg"}
                                 << QByteArray("The region has no border on the map");
  }

  void boundaryErrors() {
    SKIP_IF(without_gis_formats());
    QFETCH(QStringList, options);
    QFETCH(QByteArray, error);
    QTemporaryDir dir;
    write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    // The point at 15° E, 50° N lies on the map, 36 columns and 48 rows from its corner, so the
    // error comes from the kind of geometry and not from the place.
    ogr_file(dir,
             R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
             R"("geometry":{"type":"Point","coordinates":[15,50]}}]})",
             QStringLiteral("points.gpkg"));
    ogr_file(dir,
             geojson_collection(
                 {geojson_feature(QStringLiteral("region"), {{cell_rectangle(10, 10, 20, 20)}})}),
             QStringLiteral("region.gpkg"));
    // All of this rectangle lies north-west of the map, beyond column 0 and row 0, so clipping
    // leaves nothing of it.
    ogr_file(dir,
             geojson_collection(
                 {geojson_feature(QStringLiteral("far"), {{cell_rectangle(-30, -30, -20, -20)}})}),
             QStringLiteral("far.gpkg"));
    options.replaceInStrings(QStringLiteral("@"), dir.path());
    error.replace("@", dir.path().toUtf8());
    // Both commands have to report a bad boundary in the same words. The list given to compare is
    // a good one, so the error can only come from the boundary options.
    for (const QStringList& command :
         {QStringList{"trace"} + options + QStringList{"-"},
          QStringList{"compare"} + options + QStringList{dir.filePath("list.v6m")}}) {
      // An empty result means exit code 2, nothing on standard output and a single error line with
      // the expected text. The command is put in front of the problem because one row covers two
      // runs.
      const QString problem = error_problem(run_cli(command), error);
      QVERIFY2(problem.isEmpty(), qPrintable(command.join(u' ') + QStringLiteral(": ") + problem));
    }
  }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it; otherwise its meta-object code would be missing when linking.
QTEST_GUILESS_MAIN(CliBoundaryTest)
#include "boundary_test.moc"
