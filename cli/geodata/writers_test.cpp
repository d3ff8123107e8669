// SPDX-License-Identifier: GPL-3.0-or-later
// Every writer of the table with a small set of layers, in-process, each dataset read back by
// GDAL: what a GIS program sees of it.
#include "cli/geodata/writers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/ogr.h"

#if HRANOVO_GDAL
#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#endif

namespace hranovo::cli {
namespace {

TEST(Writers, EveryRowIsWellFormed) {
  for (const Writer& writer : writers()) {
    EXPECT_FALSE(writer.extensions.empty()) << writer.name;
    EXPECT_NE(writer.write, nullptr) << writer.name;
    EXPECT_EQ(writer_named(writer.name), &writer) << writer.name;
    // An in-house writer keeps to the standard's CRS; GDAL's say theirs.
    if (!writer.driver.empty()) {
      EXPECT_TRUE(writer.any_crs) << writer.name;
    }
  }
  EXPECT_EQ(writer_named("GPKG"), writer_named("gpkg"));
  EXPECT_EQ(writer_named("gpk"), nullptr);
}

// The README lists the formats as the table has them, so that it cannot fall behind a new row.
TEST(Writers, TheReadmeListsTheTable) {
  std::ifstream readme(HRANOVO_SOURCE_DIR "/README.md");
  std::stringstream text;
  text << readme.rdbuf();
  const std::string line = "The formats, as `--format` names them: " + writer_list(true) + ".";
  EXPECT_NE(text.str().find(line), std::string::npos) << "README.md lacks: " << line;
}

#if HRANOVO_GDAL

Ring square(double west, double south, double size) {
  return {{west, south},
          {west + size, south},
          {west + size, south + size},
          {west, south + size},
          {west, south}};
}

Ring reversed(Ring ring) { return {ring.rbegin(), ring.rend()}; }

struct LayerCase {
  const char* name;
  Layer layer;
  int polygon_rings;  // of the first feature's polygons, 0 for none
};

std::vector<LayerCase> layer_cases() {
  return {
      {"one line",
       {"line",
        GeometryKind::kLineString,
        {{"locators", FieldType::kString}},
        {{{{{{18.79, 49.52}, {18.875, 49.52}, {18.875, 49.48}}}},
          {std::string("JN99JM JN99KM")},
          "border",
          0}},
        {}},
       0},
      {"polygons with holes",
       {"area",
        GeometryKind::kMultiPolygon,
        {{"cells", FieldType::kInteger}, {"km2", FieldType::kReal}},
        {{{{square(13, 48, 2), reversed(square(13.5, 48.5, 1))}, {square(20, 50, 0.5)}},
          {std::int64_t{4}, 111.528},
          "area",
          0}},
        {}},
       3},
      {"typed fields",
       {"cells",
        GeometryKind::kPoint,
        {{"locator", FieldType::kString}, {"count", FieldType::kInteger}, {"km", FieldType::kReal}},
        {point_feature({18.7916667, 49.5208333},
                       {std::string("Žďár, \"nad\" Sázavou"), -(std::int64_t{1} << 40), 2.5}),
         point_feature({12.0416667, 51.9791667}, {std::string("JO02AX"), std::int64_t{7}, 0.125})},
        {}},
       0},
      {"an empty layer",
       {"cells", GeometryKind::kPolygon, {{"locator", FieldType::kString}}, {}, {}},
       0},
  };
}

// What GDAL reads of the files of a dataset written as NAME.EXTENSION.
struct ReadBack {
  std::string error;
  std::size_t features = 0;
  OGRwkbGeometryType type = wkbUnknown;
  std::map<std::string, std::string> types;  // of each field by its name
  std::map<std::string, std::string> first;  // the first feature's values as text
  int polygon_rings = 0;                     // of the first feature's geometry
  bool valid = true;                         // every geometry by GEOS
};

ReadBack read_back(const Writer& writer, const std::vector<DatasetFile>& files) {
  const std::string folder = "/vsimem/writers-test-" + writer.name;
  const std::string path = folder + "/out." + writer.extensions.front();
  for (const DatasetFile& file : files) {
    const std::string name = file.suffix.empty() ? path : folder + "/out." + file.suffix;
    VSILFILE* handle = VSIFOpenL(name.c_str(), "wb");
    VSIFWriteL(file.bytes.data(), 1, file.bytes.size(), handle);
    VSIFCloseL(handle);
  }
  ReadBack back;
  {
    GDALDatasetUniquePtr dataset(
        GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!dataset || dataset->GetLayerCount() != 1) {
      back.error = dataset ? "layers: " + std::to_string(dataset->GetLayerCount()) : "no dataset";
    } else {
      OGRLayer* layer = dataset->GetLayer(0);
      back.type = wkbFlatten(layer->GetGeomType());
      OGRFeatureDefn* definition = layer->GetLayerDefn();
      for (int i = 0; i < definition->GetFieldCount(); ++i)
        back.types[definition->GetFieldDefn(i)->GetNameRef()] =
            OGRFieldDefn::GetFieldTypeName(definition->GetFieldDefn(i)->GetType());
      for (auto& feature : *layer) {
        if (++back.features == 1) {
          for (int i = 0; i < definition->GetFieldCount(); ++i)
            back.first[definition->GetFieldDefn(i)->GetNameRef()] = feature->GetFieldAsString(i);
          if (const OGRGeometry* geometry = feature->GetGeometryRef()) {
            if (wkbFlatten(geometry->getGeometryType()) == wkbMultiPolygon)
              for (const OGRPolygon* polygon : *geometry->toMultiPolygon())
                back.polygon_rings += polygon->getNumInteriorRings() + 1;
          }
        }
        if (const OGRGeometry* geometry = feature->GetGeometryRef())
          back.valid = back.valid && geometry->IsValid();
      }
    }
  }
  VSIRmdirRecursive(folder.c_str());
  return back;
}

std::string text_of(const FieldValue& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
  return std::get<std::string>(value);
}

TEST(Writers, GdalReadsEveryLayerAsWritten) {
  GDALAllRegister();
  for (const Writer& writer : writers()) {
    for (const LayerCase& layer_case : layer_cases()) {
      const Layer& layer = layer_case.layer;
      const std::string where = writer.name + ", " + layer_case.name;
      WriteOptions options;
      options.file_name = "out." + writer.extensions.front();
      options.document = "test";
      std::vector<DatasetFile> files;
      const Status written = writer.write(writer, {layer}, options, files);
      if (!writer.polygons && layer.kind != GeometryKind::kPoint) {
        EXPECT_FALSE(written.ok()) << where;  // a format of points refuses other geometries
        continue;
      }
      ASSERT_TRUE(written.ok()) << where << ": " << written.text();
      ASSERT_FALSE(files.empty()) << where;
      EXPECT_TRUE(files.front().suffix.empty()) << where << ": OUT's file comes first";

      const ReadBack back = read_back(writer, files);
      ASSERT_EQ(back.error, "") << where;
      EXPECT_EQ(back.features, layer.features.size()) << where;
      EXPECT_TRUE(back.valid) << where;
      if (layer.features.empty()) continue;  // a GeoJSON or KML without features has no type
      const OGRwkbGeometryType expected[] = {wkbPoint, wkbLineString, wkbPolygon, wkbMultiPolygon};
      // A Shapefile and GeoJSON tell no Polygon from a MultiPolygon, KML gives its folders none.
      if (writer.name != "shp" && writer.name != "geojson" && writer.name != "kml") {
        EXPECT_EQ(back.type, expected[int(layer.kind)]) << where;
      }
      if (layer_case.polygon_rings > 0 && writer.name != "shp" && writer.name != "geojson") {
        EXPECT_EQ(back.polygon_rings, layer_case.polygon_rings) << where;
      }

      // GDAL's own KML driver, where it has no libkml (the Windows build's), reads a placemark's
      // name and description alone.
      if (writer.name == "kml" && GetGDALDriverManager()->GetDriverByName("LIBKML") == nullptr)
        continue;
      // Every field with its type and the first feature's value; a format may add its own.
      const char* types[] = {"Integer", "Real", "String"};
      for (std::size_t i = 0; i < layer.fields.size(); ++i) {
        const std::string& name = layer.fields[i].name;
        ASSERT_EQ(back.types.count(name), 1u) << where << ": " << name;
        // The KML driver reads every field as a string; a large integer is an Integer64.
        const std::string& type = back.types.at(name);
        if (writer.name != "kml" && type != "Integer64") {
          EXPECT_EQ(type, types[int(layer.fields[i].type)]) << where << ": " << name;
        }
        const FieldValue& value = layer.features[0].values[i];
        if (const auto* real = std::get_if<double>(&value)) {
          EXPECT_DOUBLE_EQ(std::stod(back.first.at(name)), *real) << where << ": " << name;
        } else {
          EXPECT_EQ(back.first.at(name), text_of(value)) << where << ": " << name;
        }
      }
    }
  }
}

TEST(Writers, AnotherCrsIsWrittenInItsUnitsToTheMillimetre) {
  Crs crs;
  ASSERT_TRUE(crs_of("EPSG:3035", crs).ok());
  EXPECT_FALSE(crs.geographic);
  EXPECT_EQ(crs.decimals, 3);
  EXPECT_NE(crs.prj.find("ETRS"), std::string::npos) << crs.prj;
  std::vector<Layer> layers{
      {"cells", GeometryKind::kPoint, {}, {point_feature({18.7916667, 49.5208333}, {})}, {}}};
  ASSERT_TRUE(transform_layers(layers, crs).ok());
  const Position moved = layers[0].features[0].parts[0][0][0];
  // As gdaltransform -s_srs EPSG:4326 -t_srs EPSG:3035 gives it, to the millimetre.
  EXPECT_EQ(moved.x, 4955941.403);
  EXPECT_EQ(moved.y, 2972261.703);
  Crs unknown;
  EXPECT_FALSE(crs_of("EPSG:99999999", unknown).ok());
}

#endif

}  // namespace
}  // namespace hranovo::cli
