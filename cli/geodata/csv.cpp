// SPDX-License-Identifier: GPL-3.0-or-later
// CSV (RFC 4180) of one layer of points: its fields, then the point's two coordinates. Beside it
// the .csvt gives every column's type, the coordinates as CoordX and CoordY, so that GDAL reads
// the file as typed points, and the .prj its CRS.
#include <QByteArray>
#include <QLocale>

#include "cli/geodata/writers.h"

namespace hranovo::cli {

namespace {

QByteArray quoted(const std::string& text) { return QByteArray::fromStdString(csv_field(text)); }

QByteArray csv_value(const FieldValue& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return QByteArray::number(*integer);
  if (const auto* real = std::get_if<double>(&value))
    return QByteArray::number(*real, 'g', QLocale::FloatingPointShortest);
  return quoted(std::get<std::string>(value));
}

// An integer column beyond 32 bits is an Integer64, which GDAL would otherwise cut.
const char* csvt_type(const Layer& layer, std::size_t field) {
  switch (layer.fields[field].type) {
    case FieldType::kInteger:
      return fits_32_bits(layer, field) ? "Integer" : "Integer64";
    case FieldType::kReal:
      return "Real";
    case FieldType::kString:
      break;
  }
  return "String";
}

}  // namespace

std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

Status write_csv(const Writer&, const std::vector<Layer>& layers, const WriteOptions& options,
                 std::vector<DatasetFile>& files) {
  if (layers.size() != 1 || layers.front().kind != GeometryKind::kPoint)
    return Status::Error("CSV holds one layer of points");
  const Layer& layer = layers.front();
  QByteArray text;
  QByteArray types;
  for (std::size_t i = 0; i < layer.fields.size(); ++i) {
    text += quoted(layer.fields[i].name) + ',';
    types += QByteArray("\"") + csvt_type(layer, i) + "\",";
  }
  text += options.crs.geographic ? "longitude,latitude\r\n" : "x,y\r\n";
  types += "\"CoordX\",\"CoordY\"\n";
  for (const Feature& feature : layer.features) {
    for (const FieldValue& value : feature.values) text += csv_value(value) + ',';
    const Position& point = feature.parts.at(0).at(0).at(0);
    text += QByteArray::number(point.x, 'f', options.crs.decimals) + ',' +
            QByteArray::number(point.y, 'f', options.crs.decimals) + "\r\n";
  }
  files = {
      {std::string(), text.toStdString()}, {"csvt", types.toStdString()}, {"prj", options.crs.prj}};
  return Status::Ok();
}

}  // namespace hranovo::cli
