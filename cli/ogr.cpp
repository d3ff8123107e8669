// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ogr.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "platform/filekind.h"
#include "platform/places.h"

namespace hranovo::cli {

namespace {

// GDAL's and PROJ's data in share/gdal and share/proj beside the program, where a build that
// carries its own GDAL (the Windows one) puts them, unless the user named folders of their own.
void use_data_beside_program() {
  const std::string program = executable_directory();
  if (program.empty()) return;
  const std::string gdal_data = program + "/share/gdal";
  if (CPLGetConfigOption("GDAL_DATA", nullptr) == nullptr &&
      file_kind(gdal_data) == FileKind::kDirectory)
    CPLSetConfigOption("GDAL_DATA", gdal_data.c_str());
  const std::string proj_data = program + "/share/proj";
  if (CPLGetConfigOption("PROJ_DATA", nullptr) == nullptr &&
      CPLGetConfigOption("PROJ_LIB", nullptr) == nullptr &&
      file_kind(proj_data) == FileKind::kDirectory) {
    const char* const paths[] = {proj_data.c_str(), nullptr};
    OSRSetPROJSearchPaths(paths);
  }
}

// Registers GDAL's drivers once, and keeps GDAL's own messages off standard error: the command
// reports what went wrong in its one line.
void start_gdal() {
  static const bool started = [] {
    use_data_beside_program();
    CPLSetErrorHandler(CPLQuietErrorHandler);
    GDALAllRegister();
    return true;
  }();
  (void)started;
}

// GDAL's last error on one line, or fallback when it gave none.
std::string gdal_error(const std::string& fallback) {
  std::string text = CPLGetLastErrorMsg();
  if (text.empty()) return fallback;
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

OGRSpatialReference wgs84() {
  OGRSpatialReference reference;
  reference.SetWellKnownGeogCS("WGS84");
  reference.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);  // longitude first
  return reference;
}

void add_ring(const OGRLinearRing& ring, PlanePolygon& polygon) {
  std::vector<PlanePoint> points;
  const int n = ring.getNumPoints();
  points.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) points.push_back(plane_point_of(ring.getX(i), ring.getY(i)));
  if (points.size() > 1 && points.front().x == points.back().x &&
      points.front().y == points.back().y)
    points.pop_back();
  polygon.push_back(std::move(points));
}

void add_polygon(const OGRPolygon& polygon, std::vector<PlanePolygon>& polygons) {
  if (polygon.IsEmpty()) return;
  PlanePolygon rings;
  for (const OGRLinearRing* ring : polygon) add_ring(*ring, rings);
  polygons.push_back(std::move(rings));
}

// True iff geometry is or holds a polygon.
bool has_polygon(const OGRGeometry& geometry) {
  const OGRwkbGeometryType type = wkbFlatten(geometry.getGeometryType());
  if (type == wkbPolygon || type == wkbCurvePolygon) return !geometry.IsEmpty();
  if (type == wkbGeometryCollection || type == wkbMultiPolygon || type == wkbMultiSurface) {
    for (const OGRGeometry* part : *geometry.toGeometryCollection())
      if (has_polygon(*part)) return true;
  }
  return false;
}

// Calls take(polygon) for each polygon of geometry, curves made straight.
template <typename Take>
void for_each_polygon(const OGRGeometry& geometry, const Take& take) {
  const OGRwkbGeometryType type = wkbFlatten(geometry.getGeometryType());
  if (type == wkbPolygon) {
    take(*geometry.toPolygon());
  } else if (type == wkbCurvePolygon) {
    const std::unique_ptr<OGRGeometry> linear(geometry.getLinearGeometry());
    if (linear) for_each_polygon(*linear, take);
  } else if (type == wkbGeometryCollection || type == wkbMultiPolygon || type == wkbMultiSurface) {
    for (const OGRGeometry* part : *geometry.toGeometryCollection()) for_each_polygon(*part, take);
  }
}

OGRwkbGeometryType ogr_type(GeometryType type) {
  switch (type) {
    case GeometryType::kLineString:
      return wkbLineString;
    case GeometryType::kPolygon:
      return wkbPolygon;
    case GeometryType::kMultiPolygon:
      break;
  }
  return wkbMultiPolygon;
}

OGRLinearRing ogr_ring(const std::vector<Position>& positions) {
  OGRLinearRing ring;
  for (const Position& position : positions) ring.addPoint(position.longitude, position.latitude);
  return ring;
}

OGRPolygon ogr_polygon(const std::vector<std::vector<Position>>& rings) {
  OGRPolygon polygon;
  for (const std::vector<Position>& ring : rings) {
    OGRLinearRing linear = ogr_ring(ring);
    polygon.addRing(&linear);
  }
  return polygon;
}

std::unique_ptr<OGRGeometry> ogr_geometry(GeometryType type, const Feature& feature) {
  switch (type) {
    case GeometryType::kLineString: {
      auto line = std::make_unique<OGRLineString>();
      for (const Position& position : feature.parts.at(0).at(0))
        line->addPoint(position.longitude, position.latitude);
      return line;
    }
    case GeometryType::kPolygon:
      return std::make_unique<OGRPolygon>(ogr_polygon(feature.parts.at(0)));
    case GeometryType::kMultiPolygon:
      break;
  }
  auto multi = std::make_unique<OGRMultiPolygon>();
  for (const auto& part : feature.parts) {
    OGRPolygon polygon = ogr_polygon(part);
    multi->addGeometry(&polygon);
  }
  return multi;
}

// The longest string a field holds in layer, for the formats whose strings have a width.
int field_width(const Layer& layer, std::size_t field) {
  std::size_t width = 1;
  for (const Feature& feature : layer.features)
    if (const auto* text = std::get_if<std::string>(&feature.values[field]))
      width = std::max(width, text->size());
  return int(std::min<std::size_t>(width, 254));  // a Shapefile's limit
}

Status write_layer(GDALDataset& dataset, const OgrFormat& format, const Layer& layer) {
  OGRSpatialReference reference = wgs84();
  CPLStringList options;
  if (format.driver == "ESRI Shapefile") options.SetNameValue("ENCODING", "UTF-8");
  OGRLayer* created =
      dataset.CreateLayer(layer.name.c_str(), &reference, ogr_type(layer.type), options.List());
  if (created == nullptr) return Status::Error(gdal_error("The layer could not be created"));
  for (std::size_t i = 0; i < layer.fields.size(); ++i) {
    OGRFieldDefn field(layer.fields[i].name.c_str(),
                       layer.fields[i].integer ? OFTInteger : OFTString);
    if (!layer.fields[i].integer && format.driver == "ESRI Shapefile")
      field.SetWidth(field_width(layer, i));
    if (created->CreateField(&field) != OGRERR_NONE)
      return Status::Error(gdal_error("A field could not be created"));
  }
  for (const Feature& feature : layer.features) {
    OGRFeature written(created->GetLayerDefn());
    for (std::size_t i = 0; i < feature.values.size(); ++i) {
      if (const auto* text = std::get_if<std::string>(&feature.values[i]))
        written.SetField(int(i), text->c_str());
      else
        written.SetField(int(i), static_cast<GIntBig>(std::get<std::int64_t>(feature.values[i])));
    }
    written.SetGeometryDirectly(ogr_geometry(layer.type, feature).release());
    if (created->CreateFeature(&written) != OGRERR_NONE)
      return Status::Error(gdal_error("A feature could not be written"));
  }
  return Status::Ok();
}

}  // namespace

bool have_gdal() { return true; }

Status read_boundary(const BoundaryChoice& choice, Boundary& boundary) {
  start_gdal();
  boundary = {};
  const std::string& path = choice.path;
  CPLErrorReset();
  GDALDatasetUniquePtr dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                                 nullptr, nullptr, nullptr));
  if (!dataset)
    return Status::Error("Cannot read \"" + path +
                         "\" as vector data: " + gdal_error("no format of GDAL knows it"));
  OGRLayer* layer =
      choice.layer.empty() ? dataset->GetLayer(0) : dataset->GetLayerByName(choice.layer.c_str());
  if (layer == nullptr)
    return Status::Error(choice.layer.empty()
                             ? "\"" + path + "\" has no layer"
                             : "\"" + path + "\" has no layer \"" + choice.layer + "\"");
  boundary.name = layer->GetName();
  if (!choice.where.empty()) {
    // Some drivers take any filter and fail only when they read with it.
    CPLErrorReset();
    const bool taken = layer->SetAttributeFilter(choice.where.c_str()) == OGRERR_NONE;
    if (taken) std::unique_ptr<OGRFeature>(layer->GetNextFeature());
    if (!taken || CPLGetLastErrorType() >= CE_Failure)
      return Status::Error("Bad filter \"" + choice.where + "\": " + gdal_error("not understood"));
    layer->ResetReading();
  }

  // The chosen features' geometries that hold a polygon, taken over from the features.
  std::vector<std::unique_ptr<OGRGeometry>> chosen;
  const auto take = [&](OGRFeature& feature) {
    std::unique_ptr<OGRGeometry> geometry(feature.StealGeometry());
    if (geometry && has_polygon(*geometry)) chosen.push_back(std::move(geometry));
  };
  if (choice.fid) {
    std::unique_ptr<OGRFeature> feature(layer->GetFeature(*choice.fid));
    if (!feature)
      return Status::Error("Layer \"" + boundary.name + "\" has no feature " +
                           std::to_string(*choice.fid));
    take(*feature);
  } else {
    CPLErrorReset();
    for (auto& feature : *layer) take(*feature);
    if (CPLGetLastErrorType() >= CE_Failure)
      return Status::Error("Cannot read the features of \"" + boundary.name +
                           "\": " + gdal_error("a read failed"));
  }
  if (chosen.empty())
    return Status::Error("No polygon among the chosen features of \"" + path + "\"");

  // Several features may overlap or share their edges: their union is the region.
  std::unique_ptr<OGRGeometry> region;
  if (chosen.size() == 1) {
    region = std::move(chosen.front());
  } else {
    OGRMultiPolygon all;
    for (const auto& geometry : chosen)
      for_each_polygon(*geometry, [&all](const OGRPolygon& polygon) { all.addGeometry(&polygon); });
    region.reset(all.UnionCascaded());
    if (!region) return Status::Error("The polygons could not be united: " + gdal_error("failed"));
  }

  const OGRSpatialReference* source = layer->GetSpatialRef();
  if (source == nullptr) {
    boundary.without_crs = true;
  } else {
    const OGRSpatialReference target = wgs84();
    if (!source->IsSame(&target)) {
      std::unique_ptr<OGRCoordinateTransformation> transform(
          OGRCreateCoordinateTransformation(source, &target));
      if (!transform || region->transform(transform.get()) != OGRERR_NONE)
        return Status::Error("Cannot transform \"" + path +
                             "\" to WGS 84: " + gdal_error("no transformation"));
    }
  }
  for_each_polygon(
      *region, [&boundary](const OGRPolygon& polygon) { add_polygon(polygon, boundary.polygons); });
  return Status::Ok();
}

Status write_dataset(const OgrFormat& format, const std::vector<Layer>& layers,
                     std::vector<DatasetFile>& files) {
  start_gdal();
  files.clear();
  static std::atomic<int> datasets{0};
  const std::string folder = "/vsimem/hranovo-" + std::to_string(++datasets);
  const std::string path = folder + "/out." + format.extension;
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(format.driver.c_str());
  if (driver == nullptr) return Status::Error("GDAL has no driver " + format.driver);
  CPLErrorReset();
  Status status = Status::Ok();
  {
    GDALDatasetUniquePtr dataset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset) return Status::Error(gdal_error("The dataset could not be created"));
    for (const Layer& layer : layers) {
      status = write_layer(*dataset, format, layer);
      if (!status.ok()) break;
    }
  }  // closed: every file is complete
  if (status.ok()) {
    const CPLStringList names(VSIReadDir(folder.c_str()));
    for (int i = 0; i < names.size(); ++i) {
      const std::string name = names[i];
      if (name.rfind("out.", 0) != 0) continue;
      vsi_l_offset length = 0;
      const std::string file = folder + "/" + name;
      GByte* bytes = VSIGetMemFileBuffer(file.c_str(), &length, FALSE);
      const std::string extension = name.substr(4);
      files.push_back({extension == format.extension ? std::string() : extension,
                       std::string(reinterpret_cast<const char*>(bytes), std::size_t(length))});
    }
    // OUT first, its companions after it in a fixed order.
    std::sort(files.begin(), files.end(),
              [](const DatasetFile& a, const DatasetFile& b) { return a.extension < b.extension; });
  }
  VSIRmdirRecursive(folder.c_str());
  return status;
}

}  // namespace hranovo::cli
