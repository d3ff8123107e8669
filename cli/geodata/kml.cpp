// SPDX-License-Identifier: GPL-3.0-or-later
// KML 2.2: a Document with every layer's styles and a Schema of its fields, then a Folder for each
// layer named as it, with a Placemark for each feature; GDAL reads the folders as layers.
#include <QLocale>
#include <QStringList>
#include <QXmlStreamWriter>

#include "cli/geodata/writers.h"

namespace hranovo::cli {

namespace {

// Streams the layers as XML into one byte array, each element written as soon as it is reached, so
// the order of the calls is the order of the document. write_kml puts out every style and schema
// first, then a folder for each layer, whose placemarks refer back to them by id. The helpers
// share only the stream writer, and each one that starts an element must end it before it returns,
// or all that follows nests too deep. Values and coordinates become text through the same number
// format.
QString text_of(const std::string& utf8) { return QString::fromStdString(utf8); }

// The shortest text that reads back as the same double.
QString kml_number(double value) {
  // QString::number ignores the user's locale, so the decimal mark is a point and the comma stays
  // free to separate x from y.
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The positions (15.5, 45) and (16, 45.25) give "15.5,45 16,45.25": a blank ends a tuple, so none
// may follow the comma.
QString kml_coordinates(const Ring& positions) {
  QStringList tuples;
  for (const Position& position : positions)
    tuples << kml_number(position.x) + u',' + kml_number(position.y);
  return tuples.join(u' ');
}

QString kml_value(const FieldValue& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return QString::number(*integer);
  if (const auto* real = std::get_if<double>(&value)) return kml_number(*real);
  return text_of(std::get<std::string>(value));
}

// KML's int has 32 bits: a larger integer is kept whole as a string.
QString kml_type(const Layer& layer, std::size_t field) {
  switch (layer.fields[field].type) {
    case FieldType::kInteger:
      // The type stands in the Schema and holds for the whole layer, so a single value such as
      // 5000000000 makes the field a string for every feature.
      return fits_32_bits(layer, field) ? QStringLiteral("int") : QStringLiteral("string");
    case FieldType::kReal:
      return QStringLiteral("double");
    case FieldType::kString:
      break;
  }
  return QStringLiteral("string");
}

// write_schema declares this id and write_placemark refers to it, so both must build it here. The
// suffix also keeps it apart from style ids: a border has a layer "line" and a style "line", and
// the schema becomes "line-properties".
QString schema_id(const Layer& layer) {
  return text_of(layer.name) + QStringLiteral("-properties");
}

void write_style(QXmlStreamWriter& xml, const Style& style) {
  xml.writeStartElement(QStringLiteral("Style"));
  // Attributes must follow the start of their element at once; after a child element or text the
  // stream writer no longer accepts them.
  xml.writeAttribute(QStringLiteral("id"), text_of(style.id));
  xml.writeStartElement(QStringLiteral("LineStyle"));
  xml.writeTextElement(QStringLiteral("color"), text_of(style.line_colour));
  xml.writeTextElement(QStringLiteral("width"), QString::number(style.line_width));
  xml.writeEndElement();
  // A line's style has no fill colour, and then the PolyStyle is left out altogether.
  if (!style.fill_colour.empty()) {
    xml.writeStartElement(QStringLiteral("PolyStyle"));
    xml.writeTextElement(QStringLiteral("color"), text_of(style.fill_colour));
    xml.writeEndElement();
  }
  xml.writeEndElement();
}

void write_schema(QXmlStreamWriter& xml, const Layer& layer) {
  xml.writeStartElement(QStringLiteral("Schema"));
  xml.writeAttribute(QStringLiteral("name"), text_of(layer.name));
  xml.writeAttribute(QStringLiteral("id"), schema_id(layer));
  for (std::size_t i = 0; i < layer.fields.size(); ++i) {
    // An empty element still takes the attributes written next, and it closes itself: a
    // writeEndElement here would close the Schema instead.
    xml.writeEmptyElement(QStringLiteral("SimpleField"));
    xml.writeAttribute(QStringLiteral("type"), kml_type(layer, i));
    xml.writeAttribute(QStringLiteral("name"), text_of(layer.fields[i].name));
  }
  xml.writeEndElement();
}

void write_polygon(QXmlStreamWriter& xml, const Polygon& polygon) {
  xml.writeStartElement(QStringLiteral("Polygon"));
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    // Each hole gets an innerBoundaryIs of its own: three rings give one outer boundary and two
    // inner ones.
    xml.writeStartElement(i == 0 ? QStringLiteral("outerBoundaryIs")
                                 : QStringLiteral("innerBoundaryIs"));
    xml.writeStartElement(QStringLiteral("LinearRing"));
    xml.writeTextElement(QStringLiteral("coordinates"), kml_coordinates(polygon[i]));
    xml.writeEndElement();
    xml.writeEndElement();
  }
  xml.writeEndElement();
}

void write_geometry(QXmlStreamWriter& xml, GeometryKind kind, const Parts& parts) {
  switch (kind) {
    case GeometryKind::kPoint:
      xml.writeStartElement(QStringLiteral("Point"));
      xml.writeTextElement(QStringLiteral("coordinates"), kml_coordinates(parts.at(0).at(0)));
      xml.writeEndElement();
      return;
    case GeometryKind::kLineString:
      xml.writeStartElement(QStringLiteral("LineString"));
      // Lets the line follow the ground between its positions instead of running straight through
      // it.
      xml.writeTextElement(QStringLiteral("tessellate"), QStringLiteral("1"));
      xml.writeTextElement(QStringLiteral("coordinates"), kml_coordinates(parts.at(0).at(0)));
      xml.writeEndElement();
      return;
    case GeometryKind::kPolygon:
    case GeometryKind::kMultiPolygon:
      break;
  }
  // A single polygon stands without a wrapper. The start and the end of MultiGeometry hang on the
  // same condition, so the two tests must change together; a feature without parts gives an empty
  // MultiGeometry.
  if (parts.size() != 1) xml.writeStartElement(QStringLiteral("MultiGeometry"));
  for (const Polygon& polygon : parts) write_polygon(xml, polygon);
  if (parts.size() != 1) xml.writeEndElement();
}

void write_placemark(QXmlStreamWriter& xml, const Layer& layer, const Feature& feature) {
  xml.writeStartElement(QStringLiteral("Placemark"));
  xml.writeTextElement(QStringLiteral("name"), text_of(feature.name));
  // The feature's style is an index into its layer's styles, and at() throws if it is out of
  // range. A layer without styles ignores the index.
  if (!layer.styles.empty())
    xml.writeTextElement(QStringLiteral("styleUrl"),
                         u'#' + text_of(layer.styles.at(feature.style).id));
  xml.writeStartElement(QStringLiteral("ExtendedData"));
  xml.writeStartElement(QStringLiteral("SchemaData"));
  xml.writeAttribute(QStringLiteral("schemaUrl"), u'#' + schema_id(layer));
  for (std::size_t i = 0; i < layer.fields.size(); ++i) {
    xml.writeStartElement(QStringLiteral("SimpleData"));
    // The name ties the value to the SimpleField of the same name in the Schema, so both take it
    // from layer.fields.
    xml.writeAttribute(QStringLiteral("name"), text_of(layer.fields[i].name));
    xml.writeCharacters(kml_value(feature.values.at(i)));
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndElement();
  write_geometry(xml, layer.kind, feature.parts);
  xml.writeEndElement();
}

}  // namespace

Status write_kml(const Writer&, const std::vector<Layer>& layers, const WriteOptions& options,
                 std::vector<DatasetFile>& files) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  // Written before any element is open, the declaration goes to the next one, the kml root.
  xml.writeDefaultNamespace(QStringLiteral("http://www.opengis.net/kml/2.2"));
  xml.writeStartElement(QStringLiteral("kml"));
  xml.writeStartElement(QStringLiteral("Document"));
  xml.writeTextElement(QStringLiteral("name"), text_of(options.document));
  // The styles of all layers share one Document, so an id must not be used by two different
  // styles, even in separate layers.
  for (const Layer& layer : layers)
    for (const Style& style : layer.styles) write_style(xml, style);
  for (const Layer& layer : layers) write_schema(xml, layer);
  for (const Layer& layer : layers) {
    xml.writeStartElement(QStringLiteral("Folder"));
    xml.writeTextElement(QStringLiteral("name"), text_of(layer.name));
    for (const Feature& feature : layer.features) write_placemark(xml, layer, feature);
    xml.writeEndElement();
  }
  // Closes the Document and kml elements that are still open; the bytes are complete only after
  // this.
  xml.writeEndDocument();
  files = {{std::string(), bytes.toStdString()}};
  return Status::Ok();
}

}  // namespace hranovo::cli
