// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/geodata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QXmlStreamWriter>
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>

#include "grid/geo.h"
#include "grid/grid.h"
#include "platform/text.h"

namespace hranovo::cli {

namespace {

// Degrees to 7 decimals, about a centimetre on the ground: the corners and centres of cells are
// multiples of 1/48 degree, which no shorter form of a double spells out.
double rounded(double degrees) { return std::round(degrees * 1e7) / 1e7; }

// Longitude comes first, the order of GeoJSON and KML. Every position written here is made by this
// function, so a corner shared by two cells gets the same digits in both: 1/48 degree becomes
// 0.0208333.
Position position_of(double longitude, double latitude) {
  return {rounded(longitude), rounded(latitude)};
}

// A line needs two positions: a border of one entry starts and ends at its centre.
std::vector<Position> line_through_centres(const BorderGeography& geography) {
  std::vector<Position> line;
  for (const PlacedCell& entry : geography.entries) {
    const GeoPoint centre = cell_centre(entry.column, entry.row);
    line.push_back(position_of(centre.longitude, centre.latitude));
  }
  // Only a single entry is doubled. An empty border still gives an empty line, so callers test
  // entries before they ask for one.
  if (line.size() == 1) line.push_back(line.front());
  return line;
}

// The cell's corners counter-clockwise from the south-west, closed by the south-west again.
std::array<Position, 5> cell_ring(const PlacedCell& cell) {
  // The first and the last position are computed from the same two numbers and are therefore
  // exactly equal, as a closed ring requires.
  const GeoBox box = cell_box(cell.column, cell.row);
  return {{position_of(box.west, box.south), position_of(box.east, box.south),
           position_of(box.east, box.north), position_of(box.west, box.north),
           position_of(box.west, box.south)}};
}

// Locators are held as code page 1250 bytes, while fromStdString reads UTF-8, hence the conversion
// in between.
QString text_of(const std::string& locator) {
  return QString::fromStdString(cp1250_to_utf8(locator));
}

// The line's one property: the entries' locators in list order, joined by blanks.
QString locators_of(const BorderGeography& geography) {
  QStringList locators;
  // Taken from entries, not cells: a cell that the border enters twice is named twice, in step
  // with the points of the line.
  for (const PlacedCell& entry : geography.entries) locators << text_of(entry.locator);
  return locators.join(u' ');
}

QJsonArray json_position(const Position& position) {
  return {position.longitude, position.latitude};
}

// The shortest text that reads back as the same double.
QString kml_number(double value) {
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

template <typename Positions>
QString kml_coordinates(const Positions& positions) {
  QStringList tuples;
  for (const Position& position : positions)
    tuples << kml_number(position.longitude) + u',' + kml_number(position.latitude);
  return tuples.join(u' ');
}

// The XML declaration, the kml element and the start of its Document named name.
void begin_kml_document(QXmlStreamWriter& xml, const QString& name) {
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  // Declared before any element is open, the namespace lands on the kml element that comes next.
  xml.writeDefaultNamespace(QStringLiteral("http://www.opengis.net/kml/2.2"));
  xml.writeStartElement(QStringLiteral("kml"));
  // Both kml and Document stay open for the caller's content; its writeEndDocument closes them.
  xml.writeStartElement(QStringLiteral("Document"));
  xml.writeTextElement(QStringLiteral("name"), name);
}

// An untyped name and value, which needs no Schema. The caller must have an ExtendedData element
// open around it.
void write_kml_data(QXmlStreamWriter& xml, const QString& name, const QString& value) {
  xml.writeStartElement(QStringLiteral("Data"));
  xml.writeAttribute(QStringLiteral("name"), name);
  xml.writeTextElement(QStringLiteral("value"), value);
  xml.writeEndElement();
}

// KML colours are aabbggrr; half transparent is alpha 80.
const QString kKmlRed = QStringLiteral("ff0000ff");
const QString kKmlBlack = QStringLiteral("ff000000");
// Read by the order above: alpha 80, blue c0, green dc, red c0.
const QString kKmlHalfMoneyGreen = QStringLiteral("80c0dcc0");
const QString kKmlHalfRed = QStringLiteral("800000ff");

// The id is what a placemark's styleUrl refers to. An empty fill_colour means a style for lines,
// without a PolyStyle.
void write_kml_style(QXmlStreamWriter& xml, const QString& id, const QString& line_colour,
                     int line_width, const QString& fill_colour) {
  xml.writeStartElement(QStringLiteral("Style"));
  xml.writeAttribute(QStringLiteral("id"), id);
  xml.writeStartElement(QStringLiteral("LineStyle"));
  xml.writeTextElement(QStringLiteral("color"), line_colour);
  xml.writeTextElement(QStringLiteral("width"), QString::number(line_width));
  xml.writeEndElement();
  // PolyStyle has to follow LineStyle, since the KML schema fixes the order of a Style's children.
  if (!fill_colour.isEmpty()) {
    xml.writeStartElement(QStringLiteral("PolyStyle"));
    xml.writeTextElement(QStringLiteral("color"), fill_colour);
    xml.writeEndElement();
  }
  xml.writeEndElement();
}

// Declares one property of a Schema. The name must equal the one that start_kml_placemark writes
// on the SimpleData, or the value is left without a type.
struct KmlField {
  QString name;
  QString type;  // a KML SimpleField type: string, int
};

// The id comes before the name in the parameters: the id is the target of schemaUrl, the name is
// only a label.
void write_kml_schema(QXmlStreamWriter& xml, const QString& id, const QString& name,
                      const QList<KmlField>& fields) {
  xml.writeStartElement(QStringLiteral("Schema"));
  xml.writeAttribute(QStringLiteral("name"), name);
  xml.writeAttribute(QStringLiteral("id"), id);
  for (const KmlField& field : fields) {
    // Attributes may still be added after writeEmptyElement, and the element needs no
    // writeEndElement.
    xml.writeEmptyElement(QStringLiteral("SimpleField"));
    xml.writeAttribute(QStringLiteral("type"), field.type);
    xml.writeAttribute(QStringLiteral("name"), field.name);
  }
  xml.writeEndElement();
}

// A Placemark's name, style and properties; its geometry follows, then its end.
void start_kml_placemark(QXmlStreamWriter& xml, const QString& name, const QString& style,
                         const QString& schema, const QList<std::pair<QString, QString>>& data) {
  xml.writeStartElement(QStringLiteral("Placemark"));
  xml.writeTextElement(QStringLiteral("name"), name);
  // The '#' makes this a reference within the same document, so style must be the id of a Style
  // written there; the same goes for schema below.
  xml.writeTextElement(QStringLiteral("styleUrl"), u'#' + style);
  xml.writeStartElement(QStringLiteral("ExtendedData"));
  xml.writeStartElement(QStringLiteral("SchemaData"));
  xml.writeAttribute(QStringLiteral("schemaUrl"), u'#' + schema);
  for (const auto& [field, value] : data) {
    xml.writeStartElement(QStringLiteral("SimpleData"));
    xml.writeAttribute(QStringLiteral("name"), field);
    xml.writeCharacters(value);
    xml.writeEndElement();
  }
  // These two ends close SchemaData and ExtendedData. The Placemark stays open for the geometry,
  // and the caller must end it.
  xml.writeEndElement();
  xml.writeEndElement();
}

// Leaves the Folder open: the caller adds the placemarks and writes its end.
void start_kml_folder(QXmlStreamWriter& xml, const QString& name) {
  xml.writeStartElement(QStringLiteral("Folder"));
  xml.writeTextElement(QStringLiteral("name"), name);
}

// The place of a grid corner, on the same edges as the cells' polygons.
Position corner_position(const GridCorner& corner) {
  const GeoBox west_of = cell_box(std::max(corner.column_line, 1), 1);
  const GeoBox north_of = cell_box(1, std::max(corner.row_line, 1));
  return position_of(corner.column_line == 0 ? west_of.west : west_of.east,
                     corner.row_line == 0 ? north_of.north : north_of.south);
}

// Converts corner for corner and neither closes nor turns the ring, so an outline must arrive
// closed and in the direction that the format wants.
std::vector<Position> outline_positions(const std::vector<GridCorner>& outline) {
  std::vector<Position> positions;
  for (const GridCorner& corner : outline) positions.push_back(corner_position(corner));
  return positions;
}

}  // namespace

Status place_border(const BorderList& list, BorderGeography& geography) {
  // Cleared first, so that a geography used before keeps nothing of its earlier border.
  geography = {};
  std::set<std::pair<std::int32_t, std::int32_t>> seen;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string& entry = list[i];
    // For a shorter entry substr gives what there is, and an empty one gives an empty text; it is
    // left to the check below to refuse them.
    const std::string locator = entry.substr(0, 6);
    if (!is_maidenhead_locator(locator)) {
      // Drops the entries placed so far: after an error the caller finds an empty geography, never
      // the first part of a border.
      geography = {};
      return Status::Error("Line " + std::to_string(i + 1) + ": \"" + shown_line(entry) +
                           "\" is not a locator");
    }
    // fx and fy are called only for a text that has passed the locator check.
    PlacedCell cell{locator, fx(locator), fy(locator)};
    // Column and row decide whether a cell is new, not the text. The entries JN99JM, JN99KM,
    // JN99JM give three entries but two cells. The copy into cells must come before the next line
    // moves cell away.
    if (seen.emplace(cell.column, cell.row).second) geography.cells.push_back(cell);
    geography.entries.push_back(std::move(cell));
  }
  return Status::Ok();
}

// Each format is its name followed by the extensions that choose it; GeoJSON alone has two.
QList<OutputFormat> geodata_formats() {
  QList<OutputFormat> formats{
      {QStringLiteral("geojson"), {QStringLiteral("geojson"), QStringLiteral("json")}},
      {QStringLiteral("kml"), {QStringLiteral("kml")}},
      {QStringLiteral("csv"), {QStringLiteral("csv")}}};
  // Not tied to have_gdal, unlike geodata_format_names: the extension of a GDAL format is
  // recognised even in a build that can't write it.
  for (const OgrFormat& format : ogr_formats())
    formats.append(
        {QString::fromStdString(format.name), {QString::fromStdString(format.extension)}});
  return formats;
}

QString geodata_format_names() {
  QStringList names{QStringLiteral("geojson (RFC 7946)"), QStringLiteral("kml (KML 2.2)"),
                    QStringLiteral("csv (the cells)")};
  // Without GDAL the help names only the three formats written here.
  if (have_gdal()) {
    for (const OgrFormat& format : ogr_formats()) names << QString::fromStdString(format.name);
  }
  return names.join(QStringLiteral(", "));
}

// The comparison is exact, case included. The pointer leads into the list of ogr_formats and is
// valid only as long as that list is.
const OgrFormat* ogr_format(const QString& name) {
  for (const OgrFormat& format : ogr_formats())
    if (name == QLatin1String(format.name.c_str())) return &format;
  return nullptr;
}

std::optional<QString> ogr_output_problem(const OgrFormat& format, const Output& out,
                                          GeoLayers layers) {
  // Both flags are true by default in GeoLayers, so a format of one layer is refused until the
  // user has chosen one.
  if (format.one_layer && layers.line && layers.cells)
    return QStringLiteral("%1 holds one layer: choose it with the layer option")
        .arg(QString::fromStdString(format.title));
  // OUT.SHP passes as well, since case is ignored. Standard output, written as "-", does not.
  if (format.driver == "ESRI Shapefile" &&
      !out.path.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive))
    return QStringLiteral("A Shapefile is several files: OUT's name must end in .shp");
  return std::nullopt;
}

Status write_ogr_output(const Output& out, const OgrFormat& format,
                        const std::vector<Layer>& layers) {
  // The whole dataset is made in memory first, so a failure in write_dataset leaves OUT and its
  // companions untouched.
  std::vector<DatasetFile> files;
  if (const Status written = write_dataset(format, layers, files); !written.ok()) return written;
  // The companions of OUT share its name up to the extension.
  const QString base = out.path.left(out.path.lastIndexOf(u'.') + 1);
  for (const DatasetFile& file : files) {
    // An empty extension marks the main file, which goes to OUT under its name as given.
    const Output target{
        file.extension.empty() ? out.path : base + QString::fromStdString(file.extension),
        OutputKind::kData};
    if (const Status written = write_output(target, file.bytes); !written.ok()) return written;
  }
  return Status::Ok();
}

QByteArray to_geojson(const BorderGeography& geography, GeoLayers layers) {
  QJsonArray features;

  // A border without entries has no line: a LineString needs two positions.
  if (layers.line && !geography.entries.empty()) {
    QJsonArray line;
    for (const Position& position : line_through_centres(geography))
      line.append(json_position(position));
    features.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("Feature")},
                                {QStringLiteral("properties"),
                                 QJsonObject{{QStringLiteral("locators"), locators_of(geography)}}},
                                {QStringLiteral("geometry"),
                                 QJsonObject{{QStringLiteral("type"), QStringLiteral("LineString")},
                                             {QStringLiteral("coordinates"), line}}}});
  }

  for (const PlacedCell& cell : geography.cells) {
    // Without the cells layer the loop ends at its first cell, and the line is the only feature.
    if (!layers.cells) break;
    QJsonArray ring;
    for (const Position& position : cell_ring(cell)) ring.append(json_position(position));
    features.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("Feature")},
                                {QStringLiteral("properties"),
                                 QJsonObject{{QStringLiteral("locator"), text_of(cell.locator)},
                                             {QStringLiteral("column"), cell.column},
                                             {QStringLiteral("row"), cell.row}}},
                                {QStringLiteral("geometry"),
                                 QJsonObject{{QStringLiteral("type"), QStringLiteral("Polygon")},
                                             {QStringLiteral("coordinates"), QJsonArray{ring}}}}});
  }

  // With Compact the collection takes a single line, which the added '\n' ends.
  return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("FeatureCollection")},
                                   {QStringLiteral("features"), features}})
             .toJson(QJsonDocument::Compact) +
         '\n';
}

QByteArray to_kml(const BorderGeography& geography, GeoLayers layers, const QString& name) {
  // Each of these ids is written twice, on its Style or Schema and as a placemark's reference to
  // it. One constant for both keeps the reference from missing its target.
  const QString line_style = QStringLiteral("line");
  const QString cell_style = QStringLiteral("cell");
  const QString last_cell_style = QStringLiteral("last-cell");
  const QString line_schema = QStringLiteral("line-properties");
  const QString cell_schema = QStringLiteral("cell-properties");

  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  begin_kml_document(xml, name);
  // The empty fill leaves the line with a LineStyle alone. Styles and schemas are written
  // whichever layers are chosen.
  write_kml_style(xml, line_style, kKmlRed, 2, QString());
  write_kml_style(xml, cell_style, kKmlBlack, 1, kKmlHalfMoneyGreen);
  write_kml_style(xml, last_cell_style, kKmlBlack, 1, kKmlHalfRed);
  write_kml_schema(xml, line_schema, QStringLiteral("line"),
                   {{QStringLiteral("locators"), QStringLiteral("string")}});
  write_kml_schema(xml, cell_schema, QStringLiteral("cells"),
                   {{QStringLiteral("locator"), QStringLiteral("string")},
                    {QStringLiteral("column"), QStringLiteral("int")},
                    {QStringLiteral("row"), QStringLiteral("int")}});

  if (layers.line) {
    start_kml_folder(xml, QStringLiteral("line"));
    // An empty border still gets its Folder, only without a Placemark, as there are no coordinates
    // to give.
    if (!geography.entries.empty()) {
      start_kml_placemark(xml, QStringLiteral("border"), line_style, line_schema,
                          {{QStringLiteral("locators"), locators_of(geography)}});
      xml.writeStartElement(QStringLiteral("LineString"));
      // Makes the line follow the ground instead of cutting straight through it between two
      // distant points.
      xml.writeTextElement(QStringLiteral("tessellate"), QStringLiteral("1"));
      xml.writeTextElement(QStringLiteral("coordinates"),
                           kml_coordinates(line_through_centres(geography)));
      xml.writeEndElement();
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }

  if (layers.cells) {
    start_kml_folder(xml, QStringLiteral("cells"));
    // Taking back() of entries in this loop is valid because place_border adds to cells only
    // together with an entry. A geography filled in another way must keep that rule.
    for (const PlacedCell& cell : geography.cells) {
      // The window paints the last entry's cell red, over any earlier green of the same cell.
      const PlacedCell& last = geography.entries.back();
      // Compared by place, since cells holds a cell at its first entry: for the entries A, B, A
      // the cell A comes first in the folder and is still the red one.
      const bool is_last = cell.column == last.column && cell.row == last.row;
      start_kml_placemark(xml, text_of(cell.locator), is_last ? last_cell_style : cell_style,
                          cell_schema,
                          {{QStringLiteral("locator"), text_of(cell.locator)},
                           {QStringLiteral("column"), QString::number(cell.column)},
                           {QStringLiteral("row"), QString::number(cell.row)}});
      xml.writeStartElement(QStringLiteral("Polygon"));
      xml.writeStartElement(QStringLiteral("outerBoundaryIs"));
      xml.writeStartElement(QStringLiteral("LinearRing"));
      xml.writeTextElement(QStringLiteral("coordinates"), kml_coordinates(cell_ring(cell)));
      // The four ends close LinearRing, outerBoundaryIs, Polygon and Placemark, in this order.
      xml.writeEndElement();
      xml.writeEndElement();
      xml.writeEndElement();
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }

  // Closes the Document and kml elements that begin_kml_document left open.
  xml.writeEndDocument();
  return bytes;
}

QByteArray area_to_geojson(const AreaPolygons& polygons, std::size_t cells) {
  QJsonArray parts;
  // The nesting is polygon, ring, corner. The order of the rings is kept, because GeoJSON takes
  // the first as the outer one and the rest as holes.
  for (const auto& rings : polygons) {
    QJsonArray part;
    for (const std::vector<GridCorner>& outline : rings) {
      QJsonArray ring;
      for (const Position& position : outline_positions(outline))
        ring.append(json_position(position));
      part.append(ring);
    }
    parts.append(part);
  }
  // A single polygon loses one level of nesting: its coordinates are the list of its rings, while
  // two polygons give a list of two such lists. An area without polygons becomes a MultiPolygon
  // with empty coordinates.
  const QJsonObject geometry =
      parts.size() == 1 ? QJsonObject{{QStringLiteral("type"), QStringLiteral("Polygon")},
                                      {QStringLiteral("coordinates"), parts.first()}}
                        : QJsonObject{{QStringLiteral("type"), QStringLiteral("MultiPolygon")},
                                      {QStringLiteral("coordinates"), parts}};
  // The count is handed in because the outlines no longer tell how many cells they enclose. The
  // cast picks one of QJsonValue's number types, as it has none for std::size_t.
  const QJsonObject feature{{QStringLiteral("type"), QStringLiteral("Feature")},
                            {QStringLiteral("properties"),
                             QJsonObject{{QStringLiteral("cells"), static_cast<qint64>(cells)}}},
                            {QStringLiteral("geometry"), geometry}};
  return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("FeatureCollection")},
                                   {QStringLiteral("features"), QJsonArray{feature}}})
             .toJson(QJsonDocument::Compact) +
         '\n';
}

QByteArray area_to_kml(const AreaPolygons& polygons, std::size_t cells, const QString& name) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  begin_kml_document(xml, name);
  xml.writeStartElement(QStringLiteral("Placemark"));
  xml.writeTextElement(QStringLiteral("name"), QStringLiteral("area"));
  // The count goes in as plain Data, so unlike to_kml this document has no Schema, and no styles
  // either.
  xml.writeStartElement(QStringLiteral("ExtendedData"));
  write_kml_data(xml, QStringLiteral("cells"), QString::number(cells));
  xml.writeEndElement();
  // The start and the end of MultiGeometry hang on the same condition and must change together, or
  // the elements no longer pair up. No polygons give an empty MultiGeometry.
  if (polygons.size() != 1) xml.writeStartElement(QStringLiteral("MultiGeometry"));
  for (const auto& rings : polygons) {
    xml.writeStartElement(QStringLiteral("Polygon"));
    // The first ring is the outer boundary, and each hole gets an innerBoundaryIs of its own.
    for (std::size_t i = 0; i < rings.size(); ++i) {
      xml.writeStartElement(i == 0 ? QStringLiteral("outerBoundaryIs")
                                   : QStringLiteral("innerBoundaryIs"));
      xml.writeStartElement(QStringLiteral("LinearRing"));
      xml.writeTextElement(QStringLiteral("coordinates"),
                           kml_coordinates(outline_positions(rings[i])));
      xml.writeEndElement();
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }
  if (polygons.size() != 1) xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return bytes;
}

QByteArray cells_to_csv(const std::vector<PlacedCell>& cells) {
  // Lines end in CR LF, as RFC 4180 has it, on every platform.
  QByteArray text = "locator,column,row,longitude,latitude\r\n";
  for (const PlacedCell& cell : cells) {
    const GeoPoint centre = cell_centre(cell.column, cell.row);
    const Position position = position_of(centre.longitude, centre.latitude);
    // Values are joined without quoting, so a locator must hold no comma, quote or line break. The
    // 'f' format writes a fixed 7 decimals and never an exponent: 19.5 becomes 19.5000000.
    text += QByteArray::fromStdString(cp1250_to_utf8(cell.locator)) + ',' +
            QByteArray::number(cell.column) + ',' + QByteArray::number(cell.row) + ',' +
            QByteArray::number(position.longitude, 'f', 7) + ',' +
            QByteArray::number(position.latitude, 'f', 7) + "\r\n";
  }
  return text;
}

namespace {

std::vector<Position> ring_positions(const PlacedCell& cell) {
  // The ring needs a name, as begin and end must come from the same array; two calls of cell_ring
  // would give iterators of two.
  const auto ring = cell_ring(cell);
  return {ring.begin(), ring.end()};
}

// The flag beside a field's name tells whether it is an integer: false for the text of the
// locator, true for column and row.
Layer cells_layer(const std::vector<PlacedCell>& cells) {
  Layer layer{
      "cells", GeometryType::kPolygon, {{"locator", false}, {"column", true}, {"row", true}}, {}};
  // A feature is its parts, here one polygon of one ring, then its values, which must stand in the
  // order of the layer's fields and match their types.
  for (const PlacedCell& cell : cells)
    layer.features.push_back(
        {{{ring_positions(cell)}},
         {cp1250_to_utf8(cell.locator), std::int64_t{cell.column}, std::int64_t{cell.row}}});
  return layer;
}

}  // namespace

std::vector<Layer> border_layers(const BorderGeography& geography, GeoLayers layers) {
  std::vector<Layer> result;
  // A chosen layer is returned even when it has no features, so the number of layers follows from
  // the flags alone. The test on entries keeps a LineString without positions out of it.
  if (layers.line) {
    Layer line{"line", GeometryType::kLineString, {{"locators", false}}, {}};
    if (!geography.entries.empty())
      line.features.push_back(
          {{{line_through_centres(geography)}}, {locators_of(geography).toStdString()}});
    result.push_back(std::move(line));
  }
  if (layers.cells) result.push_back(cells_layer(geography.cells));
  return result;
}

std::vector<Layer> area_layers(const AreaPolygons& polygons, const std::vector<PlacedCell>& cells,
                               GeoLayers layers) {
  std::vector<Layer> result;
  // For an area the line flag stands for the merged outline, not for a line.
  if (layers.line) {
    Layer area{"area", GeometryType::kMultiPolygon, {{"cells", true}}, {}};
    // One feature gathers all polygons, and even a single one stays a MultiPolygon here, unlike in
    // area_to_geojson. Its one value is the number of cells.
    Feature feature{{}, {std::int64_t(cells.size())}};
    for (const auto& rings : polygons) {
      std::vector<std::vector<Position>> part;
      for (const std::vector<GridCorner>& ring : rings) part.push_back(outline_positions(ring));
      feature.parts.push_back(std::move(part));
    }
    // Without polygons the layer stays empty rather than holding a feature with no geometry. The
    // feature is moved away here, so the test has to come first.
    if (!feature.parts.empty()) area.features.push_back(std::move(feature));
    result.push_back(std::move(area));
  }
  if (layers.cells) result.push_back(cells_layer(cells));
  return result;
}

// The reverse of place_border: the locator is derived from the cell. Order and repeated cells are
// kept as given.
std::vector<PlacedCell> placed_cells(const std::vector<Cell>& cells) {
  std::vector<PlacedCell> placed;
  for (const Cell cell : cells) placed.push_back({locator_of(cell), cell.column, cell.row});
  return placed;
}

}  // namespace hranovo::cli
