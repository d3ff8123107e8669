// SPDX-License-Identifier: GPL-3.0-or-later
// hranovo-cli export: a border as geodata, and what GIS programs read of it.

#include "cli/tests/cli_run.h"

using namespace cli_test;

// Runs the program's export, and in a few rows its area command, on tiny borders and reads the
// result back. The usual input goes from JN99JM to JN99KM and back, so a full export holds one
// line of three positions and two cells. The earlier tests parse GeoJSON and KML with Qt; the
// later ones hand the written files to GDAL's tools and start with a SKIP_IF guard. A slot ending
// in _data fills the rows that Qt Test feeds to the slot of the same name without that ending. No
// test reads another's output, so their order is free.
class CliExportTest : public QObject {
  Q_OBJECT

 private:
  // Only exportGeoJson keeps its files here. The other tests that need files make a folder of
  // their own, so that the rows of a data-driven test never meet each other's output.
  QTemporaryDir dir_;

 private slots:
  // Qt Test calls this once before the tests and runs none of them if it fails, so a missing
  // temporary folder shows as one failure here and not as many later.
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void exportGeoJson() {
    const QString in = write_fixture(dir_, QStringLiteral("export.v6m"), kThereAndBack);
    const QString out = dir_.filePath(QStringLiteral("export.geojson"));
    const Run run = run_cli({"export", in, out});
    QCOMPARE(run.exit_code, 0);
    // The two streams are joined because both must be empty: an export to a file prints neither
    // data nor messages when it succeeds.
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
    // Whole objects are compared, so an extra property fails as well as a missing one. The text
    // keeps the return to JN99JM, which the cells do not repeat.
    QCOMPARE(line[u"properties"].toObject(), (QJsonObject{{"locators", "JN99JM JN99KM JN99JM"}}));

    QCOMPARE(features[1][u"properties"][u"locator"].toString(), QStringLiteral("JN99JM"));
    const QJsonObject cell = features[2].toObject();
    QCOMPARE(cell[u"geometry"][u"type"].toString(), QStringLiteral("Polygon"));
    // Columns count 5' steps east from 12° E and rows 2.5' steps south from 52° N. Column 83
    // starts after 82 steps, at 18.8333°, and row 60 ends after 60 steps, at 49.5°: the west and
    // south edges of JN99KM.
    QCOMPARE(cell[u"properties"].toObject(),
             (QJsonObject{{"locator", "JN99KM"}, {"column", 83}, {"row", 60}}));
    const QJsonArray rings = cell[u"geometry"][u"coordinates"].toArray();
    // A Polygon's coordinates are a list of rings, the outer one first, so a single ring is a cell
    // without holes.
    QCOMPARE(rings.size(), 1);
    QVERIFY(same_positions(json_positions(rings[0].toArray()), kJn99kmRing));
  }

  // A LineString needs at least two positions, so a border of one cell gives its centre twice. The
  // two features are that line and the cell. With "-" for both paths the list comes from standard
  // input and the result, GeoJSON by default, goes to standard output.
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
    // readNext() visits every token, so elements are found at whatever depth they lie.
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (xml.name() == u"Placemark") {
        // The empty entry marks a Placemark whose name is still to come. The next branch fills
        // only such an entry, so a name ahead of the first Placemark is passed over, and so is the
        // folder name "cells", which comes when "border" is already filled in.
        names.append(QString());
      } else if (xml.name() == u"name" && !names.isEmpty() && names.last().isEmpty()) {
        names.last() = xml.readElementText();
      } else if (xml.name() == u"LineString" || xml.name() == u"Polygon") {
        // name() is a view that holds only until the reader moves on, so a copy is kept.
        geometries.append(xml.name().toString());
      } else if (xml.name() == u"coordinates") {
        coordinates.append(kml_positions(xml.readElementText()));
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(names, (QStringList{"border", "JN99JM", "JN99KM"}));
    QCOMPARE(geometries, (QStringList{"LineString", "Polygon", "Polygon"}));
    // Three coordinates elements for three geometries: the polygons have one ring each here too,
    // and the indexes below rely on this count.
    QCOMPARE(coordinates.size(), 3);
    QVERIFY(same_positions(coordinates[0], {kJn99jmCentre, kJn99kmCentre, kJn99jmCentre}));
    QVERIFY(same_positions(coordinates[2], kJn99kmRing));
  }

  // The expected start is just long enough to tell the formats apart: "<?xml" for KML, "{" for
  // GeoJSON, the column names for CSV. The extension counts in capitals too, a name without one
  // gives GeoJSON, and --format settles the matter for b.txt.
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
    // The options go between the command and the two paths; a row with an empty list leaves the
    // plain call, where the output name alone decides.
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
      // QJsonObject::keys() returns its keys sorted, so the expected list is alphabetical and says
      // nothing of the order in the file.
      const QStringList keys =
          type == u"LineString" ? QStringList{"locators"} : QStringList{"column", "locator", "row"};
      QCOMPARE(properties.keys(), keys);
      for (const QJsonValue& value : properties)
        QVERIFY(!value.isArray() && !value.isObject() && !value.isNull());
    }
    QCOMPARE(found, geometries);
  }

  // The input has three different cells and ends in JN99KL, so the style of the last cell can be
  // told from that of the two before it.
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
        // The colours lie deeper than the Style element, so its id is remembered until they come.
        // They are appended in document order with a blank after each, which is why the expected
        // texts end in a blank.
        style_id = xml.attributes().value(QStringLiteral("id")).toString();
      } else if (xml.name() == u"color") {
        styles[style_id] += xml.readElementText() + u' ';
      } else if (xml.name() == u"Folder") {
        // Takes the first child of the Folder for its name. The name must therefore stay ahead of
        // the Placemarks, or some other element's text would land in the list.
        xml.readNextStartElement();
        folders << xml.readElementText();
      } else if (xml.name() == u"Placemark") {
        placemarks << QString();
      } else if (xml.name() == u"styleUrl") {
        // last() needs the entry that the start of the Placemark has added. Style and data are
        // appended as they are met, so the expected texts also fix their order: styleUrl first,
        // then the fields.
        placemarks.last() += xml.readElementText();
      } else if (xml.name() == u"SimpleData") {
        const QString field = xml.attributes().value(QStringLiteral("name")).toString();
        placemarks.last() += u' ' + field + u'=' + xml.readElementText();
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(folders, (QStringList{"line", "cells"}));
    // KML writes a colour as alpha, blue, green, red. In ff0000ff alpha and red are full; in
    // 800000ff alpha is 80 hex, 128 of 255, so about half. The two cell styles have two colours
    // each, the first an opaque black.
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
    // GeoJSON puts the line and both cells in one layer, hence 3 features of mixed geometry that
    // no Shapefile can take. The KML folders come out as two layers of 1 and 2 features, each with
    // one geometry type, so that row can make the trip.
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

    // -al lists all layers and -so leaves out the single features, so the text has only names,
    // counts, fields and the like.
    const QString summary = QString::fromUtf8(run_gdal("ogrinfo", {"-al", "-so", out}));
    for (qsizetype i = 0; i < layers.size(); ++i) {
      // The newline closes the name, and below it closes the number, so a count of 1 does not
      // match 12. The count is looked for from this heading on, which keeps the layers before it
      // out of the search.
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
      // All calls write to the same name. Without the removal, the features of an earlier call
      // could be read as the result of this one.
      QFile::remove(json);
      run_gdal("ogr2ogr", {"-f", "GeoJSON", json, source, layer});
      return features_of(read_file(json));
    };
    QList<std::pair<QString, QString>> trips{{"GPKG", dir.filePath("b.gpkg")}};
    // The target is a folder, not a .shp file, because a Shapefile holds one layer: ogr2ogr then
    // writes a set of files for each, and both KML layers fit.
    if (to_shapefile) trips.append({"ESRI Shapefile", dir.filePath("shapefiles")});
    for (const auto& [driver, target] : trips) {
      run_gdal("ogr2ogr", {"-f", driver, target, out});
      for (const QString& layer : layers) {
        const QJsonArray original = as_geojson(out, layer);
        QCOMPARE(original.size(), feature_counts[layers.indexOf(layer)]);
        // Both sides pass through the same conversion to GeoJSON, so what differs comes from the
        // trip and not from the way the formats are read. The returned text is empty when nothing
        // is lost, otherwise it goes into the failure message.
        const QString lost = lost_in_round_trip(original, as_geojson(target, layer));
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("%1 %2: %3").arg(driver, layer, lost)));
      }
    }
  }

  // Every GIS output that GDAL writes opens in GDAL with its layers, features and typed fields,
  // and a round trip through GeoPackage and GeoJSON keeps every feature with every field.
  void gisOutputsRoundTrip_data() {
    // The third column is the exact text that the test builds from ogrinfo's summary, so a change
    // in field order or type fails too. Shapefile and CSV layers are called b or a after the file,
    // while GeoPackage and FlatGeobuf keep the names line, cells and area. CSV has 2 features even
    // without --layer: it holds the cells alone.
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
               "b 2 locator:String column:Integer row:Integer longitude:Real latitude:Real"};
    QTest::newRow("area, GeoPackage")
        << QStringList{"area", "--country", "SK", "--cells", "half"} << "a.gpkg"
        << QStringList{"area 1 cells:Integer km2:Real",
                       "cells 1721 locator:String column:Integer row:Integer"};
    QTest::newRow("area, Shapefile of the polygons")
        << QStringList{"area", "--out-layer", "area", "@/square.v6m"} << "a.shp"
        << QStringList{"a 1 cells:Integer km2:Real"};
    // The four cells of the square form a block of two by two with nothing inside, so a count of 4
    // means that the border's own cells belong to the area.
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
    // Must come before the run: the rows are built before this folder exists and can only name it
    // by the placeholder.
    command.replaceInStrings(QStringLiteral("@"), dir.path());
    const QString out = dir.filePath(name);
    const Run run = run_cli(command + QStringList{out});
    QCOMPARE(run.exit_code, 0);

    // ogrinfo's summary of each layer: its name, feature count and fields with their types.
    const QString summary = QString::fromUtf8(run_gdal("ogrinfo", {"-al", "-so", out}));
    QStringList found;
    // What stands before the first heading belongs to no layer, so mid(1) drops it.
    for (const QString& block : summary.split(QStringLiteral("Layer name: ")).mid(1)) {
      QString layer = block.section(u'\n', 0, 0);
      const QRegularExpression count(QStringLiteral("Feature Count: (\\d+)"));
      layer += u' ' + count.match(block).captured(1);
      // Matches a line such as "column: Integer (0.0)" and gives "column:Integer". The bracket
      // after the type keeps out "Geometry: Polygon", and the single word before the colon keeps
      // out "Feature Count: 2".
      const QRegularExpression field(QStringLiteral("\n(\\w+): (\\w+) \\("));
      for (auto match = field.globalMatch(block); match.hasNext();) {
        const auto next = match.next();
        layer += u' ' + next.captured(1) + u':' + next.captured(2);
      }
      found << layer;
    }
    QCOMPARE(found, layers);
    // CSV has no place for a CRS in the table itself; csvIsTypedPointsForGdal checks that one by
    // its name.
    if (!name.endsWith(QLatin1String(".csv"))) {
      QVERIFY2(summary.contains(QLatin1String("ID[\"EPSG\",4326]")), qPrintable(summary));
    }
    // A Shapefile is a set of files: .shx is the index of the shapes, .dbf holds the fields, .prj
    // the CRS and .cpg the text encoding. Cutting four characters takes off ".shp".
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
        // The expected text is used again here: of "cells 2 locator:String ..." the first word is
        // the layer to convert and the second the number of features it must have.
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
    // The line and the cells share the layer although their properties differ; column must still
    // come out as Integer when the line has none.
    QCOMPARE(summary.count(QStringLiteral("Layer name: ")), 1);
    QVERIFY2(summary.contains(QLatin1String("Feature Count: 3")), qPrintable(summary));
    QVERIFY2(summary.contains(QLatin1String("column: Integer")), qPrintable(summary));
  }

  // CSV is a layer of points to GDAL, its columns typed by the .csvt beside it, its CRS from the
  // .prj.
  void csvIsTypedPointsForGdal() {
    SKIP_IF(without_gdal());
    QTemporaryDir dir;
    const QString in = write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    const QString out = dir.filePath(QStringLiteral("b.csv"));
    QCOMPARE(run_cli({"export", in, out}).exit_code, 0);
    // The five types answer to locator, column, row, longitude and latitude. CoordX and CoordY are
    // what makes GDAL build a point from the last two.
    QCOMPARE(read_file(dir.filePath(QStringLiteral("b.csvt"))),
             QByteArray("\"String\",\"Integer\",\"Integer\",\"CoordX\",\"CoordY\"\n"));
    const QString all = QString::fromUtf8(run_gdal("ogrinfo", {"-al", out}));
    QVERIFY2(all.contains(QLatin1String("Geometry: Point")), qPrintable(all));
    QVERIFY2(all.contains(QLatin1String("GEOGCRS[\"WGS 84\"")), qPrintable(all));
    // The centre of JN99KM: its west edge 18.8333333 plus half of 5', and its south edge 49.5 plus
    // half of 2.5'. Either spelling of the longitude will do, as trailing zeros are a matter of
    // printing.
    QVERIFY2(all.contains(QLatin1String("POINT (18.8750000 49.5208333)")) ||
                 all.contains(QLatin1String("POINT (18.875 49.5208333)")),
             qPrintable(all));
    // Standard output takes the table alone.
    const Run run = run_cli({"export", "--format", "csv", in, "-"});
    QCOMPARE(run.out, read_file(out));
  }

  // --crs writes GDAL's formats and CSV in that CRS, rounded to the millimetre; GeoJSON and KML
  // stay WGS 84 by their standards and refuse it.
  void exportInAnotherCrs_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("error");  // empty when it is written
    QTest::newRow("GeoPackage") << "b.gpkg" << QByteArray();
    QTest::newRow("FlatGeobuf") << "b.fgb" << QByteArray();
    QTest::newRow("CSV") << "b.csv" << QByteArray();
    QTest::newRow("GeoJSON") << "b.geojson"
                             << QByteArray(
                                    "GeoJSON is WGS 84 by its standard: --crs needs another "
                                    "format");
    QTest::newRow("KML") << "b.kml"
                         << QByteArray("KML is WGS 84 by its standard: --crs needs another format");
  }

  void exportInAnotherCrs() {
    QFETCH(QString, name);
    QFETCH(QByteArray, error);
    SKIP_IF(without_gis_formats());
    QTemporaryDir dir;
    const QString in = write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    const QString out = dir.filePath(name);
    const Run run = run_cli({"export", "--crs", "EPSG:3035", "--layer", "cells", in, out});
    if (!error.isEmpty()) {
      // A refusal must carry exactly the row's message and also leave no output file behind.
      const QString problem = error_problem(run, error);
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
      QVERIFY(!QFile::exists(out));
      return;
    }
    QCOMPARE(run.exit_code, 0);
    const QString all = QString::fromUtf8(run_gdal("ogrinfo", {"-al", out}));
    // The CRS may show by its short name or by that of its projection, Lambert azimuthal equal
    // area, depending on how the format stores it.
    QVERIFY2(all.contains(QLatin1String("LAEA")) || all.contains(QLatin1String("Lambert")),
             qPrintable(all));
    // JN99KM's south-west corner as gdaltransform puts it, to the millimetre.
    const QByteArray corner =
        run_gdal("gdaltransform", {"-s_srs", "EPSG:4326", "-t_srs", "EPSG:3035", "-output_xy"},
                 "18.8333333 49.5\n")
            .simplified();
    // gdaltransform took longitude before latitude and, with -output_xy, returns no height;
    // simplified() has removed the line end, so exactly two numbers remain.
    const QList<QByteArray> xy = corner.split(' ');
    QCOMPARE(xy.size(), qsizetype{2});
    const QString x = QString::number(xy[0].toDouble(), 'f', 3);
    const QString y = QString::number(xy[1].toDouble(), 'f', 3);
    // The corner can be found only where the cells are polygons. CSV has one point for a cell, not
    // its corners, so there the geometry type is checked instead.
    if (!name.endsWith(QLatin1String(".csv")))
      QVERIFY2(all.contains(x + u' ' + y), qPrintable(x + u' ' + y + u'\n' + all));
    else
      QVERIFY2(all.contains(QLatin1String("Geometry: Point")), qPrintable(all));
  }

  // GML names its schema as it lies beside it, so that GDAL reads the fields typed.
  void gmlNamesItsSchemaBesideIt() {
    SKIP_IF(without_gis_formats());
    QTemporaryDir dir;
    const QString in = write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    const QString out = dir.filePath(QStringLiteral("border.gml"));
    QCOMPARE(run_cli({"export", in, out}).exit_code, 0);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("border.xsd"))));
    // The blank before the name and the quote after it show that the schema is given as a bare
    // file name. With a folder in front, the reference would break once the two files are moved
    // together.
    QVERIFY2(read_file(out).contains(" border.xsd\""), read_file(out).left(600).constData());
    const QString summary = QString::fromUtf8(run_gdal("ogrinfo", {"-so", "-al", out}));
    QVERIFY2(summary.contains(QLatin1String("Layer name: line")), qPrintable(summary));
    QVERIFY2(summary.contains(QLatin1String("column: Integer")), qPrintable(summary));
  }

  // A Shapefile's files are replaced as a set: a refused one leaves the old set whole; an old
  // spatial index and metadata go with the old content.
  void aShapefileIsReplacedAsASet() {
    SKIP_IF(without_gis_formats());
    QTemporaryDir dir;
    const QString in = write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    const QString shp = dir.filePath(QStringLiteral("b.shp"));
    QCOMPARE(run_cli({"export", "--layer", "cells", in, shp}).exit_code, 0);
    const QString prj = dir.filePath(QStringLiteral("b.prj"));
    // One read-only member is enough to have the whole export refused. The second export asks for
    // the line where the first wrote the cells, so a file replaced in spite of the refusal would
    // show in the snapshot.
    QVERIFY(QFile::setPermissions(prj, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QMap<QString, QByteArray> before = snapshot(dir);
    const Run refused = run_cli({"export", "--layer", "line", in, shp});
    QCOMPARE(refused.exit_code, 2);
    QVERIFY2(refused.err.contains("b.prj"), refused.err.constData());
    QCOMPARE(snapshot(dir), before);

    // Writing has to be allowed again, or the next export would be refused like the last.
    QVERIFY(QFile::setPermissions(
        prj, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    // .qix, .sbn and .sbx are spatial indexes and .shp.xml is metadata. Left beside new shapes, an
    // index would send readers to records that are no longer there.
    for (const char* stale : {"b.qix", "b.sbn", "b.sbx", "b.shp.xml"})
      write_fixture(dir, QString::fromLatin1(stale), "of the old content");
    QCOMPARE(run_cli({"export", "--layer", "line", in, shp}).exit_code, 0);
    for (const char* stale : {"b.qix", "b.sbn", "b.sbx", "b.shp.xml"})
      QVERIFY2(!QFile::exists(dir.filePath(QString::fromLatin1(stale))), stale);
    // -spat asks for a rectangle, the kind of query that uses a spatial index. 18.7 to 19 by 49.4
    // to 49.6 encloses the whole border, so the answer must be the one line, not the two cells
    // from before.
    const QString summary = QString::fromUtf8(
        run_gdal("ogrinfo", {"-so", "-al", "-spat", "18.7", "49.4", "19", "49.6", shp}));
    QVERIFY2(summary.contains(QLatin1String("Feature Count: 1\n")), qPrintable(summary));
  }
};

// Guiless means a QCoreApplication, so no display is needed. The .moc file has to be included
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(CliExportTest)
#include "export_test.moc"
