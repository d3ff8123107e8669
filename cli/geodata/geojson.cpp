// SPDX-License-Identifier: GPL-3.0-or-later
// RFC 7946 GeoJSON: one FeatureCollection of every layer's features, in layer order. GeoJSON
// knows no layers: GDAL reads it as one layer named as the file.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/geodata/writers.h"

namespace hranovo::cli {

namespace {

// Turns the layers into one compact JSON text by building a Qt JSON tree from the inside out:
// positions become rings, rings polygons, polygons a geometry, and the geometry with its
// properties a Feature. write_geojson drives this, and the helpers share no state. The layer's
// kind decides how deeply the coordinates nest, so every feature of a layer must fill its parts to
// that depth. Coordinates go out exactly as the layers hold them, x first.
QJsonArray json_position(const Position& position) { return {position.x, position.y}; }

QJsonArray json_ring(const Ring& ring) {
  QJsonArray positions;
  for (const Position& position : ring) positions.append(json_position(position));
  return positions;
}

QJsonArray json_polygon(const Polygon& polygon) {
  QJsonArray rings;
  for (const Ring& ring : polygon) rings.append(json_ring(ring));
  return rings;
}

// A MultiPolygon of one part is written as the Polygon it is.
QJsonObject json_geometry(GeometryKind kind, const Parts& parts) {
  const auto geometry = [](const char* type, const QJsonValue& coordinates) {
    return QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)},
                       {QStringLiteral("coordinates"), coordinates}};
  };
  // Points, lines and single polygons read only the first part, and at() throws when a level they
  // need is empty.
  switch (kind) {
    case GeometryKind::kPoint:
      return geometry("Point", json_position(parts.at(0).at(0).at(0)));
    case GeometryKind::kLineString:
      return geometry("LineString", json_ring(parts.at(0).at(0)));
    case GeometryKind::kPolygon:
      return geometry("Polygon", json_polygon(parts.at(0)));
    case GeometryKind::kMultiPolygon:
      break;
  }
  if (parts.size() == 1) return geometry("Polygon", json_polygon(parts.front()));
  // Two parts give two entries here, and a feature without parts gives a MultiPolygon with an
  // empty coordinates array.
  QJsonArray polygons;
  for (const Polygon& polygon : parts) polygons.append(json_polygon(polygon));
  return geometry("MultiPolygon", polygons);
}

QJsonValue json_value(const FieldValue& value) {
  // The type the variant holds picks the JSON type, not the field's declared type. The cast is
  // needed where std::int64_t is long, because QJsonValue takes qint64, a long long.
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<qint64>(*integer);
  if (const auto* real = std::get_if<double>(&value)) return *real;
  return QString::fromStdString(std::get<std::string>(value));
}

}  // namespace

Status write_geojson(const Writer&, const std::vector<Layer>& layers, const WriteOptions&,
                     std::vector<DatasetFile>& files) {
  QJsonArray features;
  for (const Layer& layer : layers) {
    for (const Feature& feature : layer.features) {
      QJsonObject properties;
      // Values pair with fields by index, and at() throws if a feature has fewer values than the
      // layer has fields. insert() replaces an equal key, so field names must differ within a
      // layer.
      for (std::size_t i = 0; i < layer.fields.size(); ++i)
        properties.insert(QString::fromStdString(layer.fields[i].name),
                          json_value(feature.values.at(i)));
      features.append(
          QJsonObject{{QStringLiteral("type"), QStringLiteral("Feature")},
                      {QStringLiteral("properties"), properties},
                      {QStringLiteral("geometry"), json_geometry(layer.kind, feature.parts)}});
    }
  }
  const QByteArray text =
      QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("FeatureCollection")},
                                {QStringLiteral("features"), features}})
          .toJson(QJsonDocument::Compact) +
      '\n';
  // The empty suffix stands for OUT itself, as write_layers reads it.
  files = {{std::string(), text.toStdString()}};
  return Status::Ok();
}

}  // namespace hranovo::cli
