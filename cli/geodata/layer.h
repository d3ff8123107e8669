// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// The one model of the geodata that hranovo-cli writes: a layer of features of one geometry kind,
// every feature with the same typed fields. Every command builds its layers and hands them to one
// writer of the table in writers.h.
namespace hranovo::cli {

// A place as it is written: WGS 84 longitude and latitude in degrees, or in another CRS its
// first and second coordinate (easting and northing).
struct Position {
  double x = 0;
  double y = 0;
};

using Ring = std::vector<Position>;  // closed: its last position is its first
using Polygon = std::vector<Ring>;   // the outer ring counter-clockwise, then its holes
using Parts = std::vector<Polygon>;

enum class GeometryKind {
  kPoint,         // parts[0][0][0]
  kLineString,    // parts[0][0]
  kPolygon,       // parts[0]
  kMultiPolygon,  // every part a polygon
};

enum class FieldType { kInteger, kReal, kString };

struct Field {
  std::string name;
  FieldType type = FieldType::kString;
};

// A field's value, of the type its field declares: strings in UTF-8.
using FieldValue = std::variant<std::int64_t, double, std::string>;

// How a feature looks where a format keeps styles (KML): colours as aabbggrr.
struct Style {
  std::string id;
  std::string line_colour;
  int line_width = 1;
  std::string fill_colour;  // empty: a line
};

struct Feature {
  Parts parts;
  std::vector<FieldValue> values;  // one for each field of the layer
  std::string name;                // for people, where a format names features (KML)
  std::size_t style = 0;           // in the layer's styles, where it has any
};

struct Layer {
  std::string name;
  GeometryKind kind = GeometryKind::kPolygon;
  std::vector<Field> fields;
  std::vector<Feature> features;
  std::vector<Style> styles;  // none: the format's default look
};

// True iff every value of the integer field fits 32 bits, as most formats' Integer holds.
bool fits_32_bits(const Layer& layer, std::size_t field);

// A point feature at position.
Feature point_feature(Position position, std::vector<FieldValue> values);

}  // namespace hranovo::cli
