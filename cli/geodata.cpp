#include "cli/geodata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamWriter>
#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "grid/geo.h"
#include "grid/grid.h"
#include "platform/text.h"

namespace hranovo::cli {

namespace {

struct Position {
  double longitude = 0;
  double latitude = 0;
};

// A line needs two positions: a border of one entry starts and ends at its centre.
std::vector<Position> line_through_centres(const BorderGeography& geography) {
  std::vector<Position> line;
  for (const PlacedCell& entry : geography.entries) {
    const GeoPoint centre = cell_centre(entry.column, entry.row);
    line.push_back({centre.longitude, centre.latitude});
  }
  if (line.size() == 1) line.push_back(line.front());
  return line;
}

// The cell's corners counter-clockwise from the south-west, closed by the south-west again.
std::array<Position, 5> cell_ring(const PlacedCell& cell) {
  const GeoBox box = cell_box(cell.column, cell.row);
  return {{{box.west, box.south},
           {box.east, box.south},
           {box.east, box.north},
           {box.west, box.north},
           {box.west, box.south}}};
}

QString text_of(const std::string& locator) {
  return QString::fromStdString(cp1250_to_utf8(locator));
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
  xml.writeDefaultNamespace(QStringLiteral("http://www.opengis.net/kml/2.2"));
  xml.writeStartElement(QStringLiteral("kml"));
  xml.writeStartElement(QStringLiteral("Document"));
  xml.writeTextElement(QStringLiteral("name"), name);
}

void write_kml_data(QXmlStreamWriter& xml, const QString& name, const QString& value) {
  xml.writeStartElement(QStringLiteral("Data"));
  xml.writeAttribute(QStringLiteral("name"), name);
  xml.writeTextElement(QStringLiteral("value"), value);
  xml.writeEndElement();
}

// The place of a grid corner, on the same edges as the cells' polygons.
Position corner_position(const GridCorner& corner) {
  const GeoBox west_of = cell_box(std::max(corner.column_line, 1), 1);
  const GeoBox north_of = cell_box(1, std::max(corner.row_line, 1));
  return {corner.column_line == 0 ? west_of.west : west_of.east,
          corner.row_line == 0 ? north_of.north : north_of.south};
}

std::vector<Position> outline_positions(const std::vector<GridCorner>& outline) {
  std::vector<Position> positions;
  for (const GridCorner& corner : outline) positions.push_back(corner_position(corner));
  return positions;
}

}  // namespace

Status place_border(const BorderList& list, BorderGeography& geography) {
  geography = {};
  std::set<std::pair<std::int32_t, std::int32_t>> seen;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string& entry = list[i];
    const std::string locator = entry.substr(0, 6);
    if (!is_maidenhead_locator(locator)) {
      geography = {};
      return Status::Error("line " + std::to_string(i + 1) + ": \"" + cp1250_to_utf8(entry) +
                           "\" is not a locator");
    }
    PlacedCell cell{locator, fx(locator), fy(locator)};
    if (seen.emplace(cell.column, cell.row).second) geography.cells.push_back(cell);
    geography.entries.push_back(std::move(cell));
  }
  return Status::Ok();
}

QByteArray to_geojson(const BorderGeography& geography) {
  QJsonArray features;

  QJsonArray line;
  for (const Position& position : line_through_centres(geography))
    line.append(json_position(position));
  QJsonArray locators;
  for (const PlacedCell& entry : geography.entries) locators.append(text_of(entry.locator));
  features.append(QJsonObject{
      {QStringLiteral("type"), QStringLiteral("Feature")},
      {QStringLiteral("properties"), QJsonObject{{QStringLiteral("locators"), locators}}},
      {QStringLiteral("geometry"),
       QJsonObject{{QStringLiteral("type"), QStringLiteral("LineString")},
                   {QStringLiteral("coordinates"), line}}}});

  for (const PlacedCell& cell : geography.cells) {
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

  return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("FeatureCollection")},
                                   {QStringLiteral("features"), features}})
             .toJson(QJsonDocument::Compact) +
         '\n';
}

QByteArray to_kml(const BorderGeography& geography, const QString& name) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  begin_kml_document(xml, name);

  QStringList locators;
  for (const PlacedCell& entry : geography.entries) locators << text_of(entry.locator);
  xml.writeStartElement(QStringLiteral("Placemark"));
  xml.writeTextElement(QStringLiteral("name"), QStringLiteral("border"));
  xml.writeStartElement(QStringLiteral("ExtendedData"));
  write_kml_data(xml, QStringLiteral("locators"), locators.join(u' '));
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("LineString"));
  xml.writeTextElement(QStringLiteral("tessellate"), QStringLiteral("1"));
  xml.writeTextElement(QStringLiteral("coordinates"),
                       kml_coordinates(line_through_centres(geography)));
  xml.writeEndElement();
  xml.writeEndElement();

  for (const PlacedCell& cell : geography.cells) {
    xml.writeStartElement(QStringLiteral("Placemark"));
    xml.writeTextElement(QStringLiteral("name"), text_of(cell.locator));
    xml.writeStartElement(QStringLiteral("ExtendedData"));
    write_kml_data(xml, QStringLiteral("column"), QString::number(cell.column));
    write_kml_data(xml, QStringLiteral("row"), QString::number(cell.row));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("Polygon"));
    xml.writeStartElement(QStringLiteral("outerBoundaryIs"));
    xml.writeStartElement(QStringLiteral("LinearRing"));
    xml.writeTextElement(QStringLiteral("coordinates"), kml_coordinates(cell_ring(cell)));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
  }

  xml.writeEndDocument();
  return bytes;
}

QByteArray area_to_geojson(const std::vector<std::vector<GridCorner>>& outlines,
                           std::size_t cells) {
  QJsonArray polygons;
  for (const std::vector<GridCorner>& outline : outlines) {
    QJsonArray ring;
    for (const Position& position : outline_positions(outline))
      ring.append(json_position(position));
    polygons.append(QJsonArray{ring});
  }
  const QJsonObject geometry =
      polygons.size() == 1 ? QJsonObject{{QStringLiteral("type"), QStringLiteral("Polygon")},
                                         {QStringLiteral("coordinates"), polygons.first()}}
                           : QJsonObject{{QStringLiteral("type"), QStringLiteral("MultiPolygon")},
                                         {QStringLiteral("coordinates"), polygons}};
  const QJsonObject feature{{QStringLiteral("type"), QStringLiteral("Feature")},
                            {QStringLiteral("properties"),
                             QJsonObject{{QStringLiteral("cells"), static_cast<qint64>(cells)}}},
                            {QStringLiteral("geometry"), geometry}};
  return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("FeatureCollection")},
                                   {QStringLiteral("features"), QJsonArray{feature}}})
             .toJson(QJsonDocument::Compact) +
         '\n';
}

QByteArray area_to_kml(const std::vector<std::vector<GridCorner>>& outlines, std::size_t cells,
                       const QString& name) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  begin_kml_document(xml, name);
  xml.writeStartElement(QStringLiteral("Placemark"));
  xml.writeTextElement(QStringLiteral("name"), QStringLiteral("area"));
  xml.writeStartElement(QStringLiteral("ExtendedData"));
  write_kml_data(xml, QStringLiteral("cells"), QString::number(cells));
  xml.writeEndElement();
  if (outlines.size() != 1) xml.writeStartElement(QStringLiteral("MultiGeometry"));
  for (const std::vector<GridCorner>& outline : outlines) {
    xml.writeStartElement(QStringLiteral("Polygon"));
    xml.writeStartElement(QStringLiteral("outerBoundaryIs"));
    xml.writeStartElement(QStringLiteral("LinearRing"));
    xml.writeTextElement(QStringLiteral("coordinates"),
                         kml_coordinates(outline_positions(outline)));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
  }
  if (outlines.size() != 1) xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return bytes;
}

}  // namespace hranovo::cli
