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
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/fileerror.h"
#include "platform/filekind.h"
#include "platform/files.h"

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

// A folder of GDAL's memory file system of its own, removed with it.
class MemoryFolder {
 public:
  MemoryFolder() {
    static std::atomic<int> folders{0};
    path_ = "/vsimem/hranovo-" + std::to_string(++folders);
  }
  ~MemoryFolder() { VSIRmdirRecursive(path_.c_str()); }
  MemoryFolder(const MemoryFolder&) = delete;
  MemoryFolder& operator=(const MemoryFolder&) = delete;
  const std::string& path() const { return path_; }

  std::string bytes_of(const std::string& name) const {
    vsi_l_offset length = 0;
    const GByte* bytes = VSIGetMemFileBuffer((path_ + "/" + name).c_str(), &length, FALSE);
    return bytes == nullptr ? std::string()
                            : std::string(reinterpret_cast<const char*>(bytes), length);
  }

 private:
  std::string path_;
};

// geometry's polygons without the holes that lie wholly outside their outer ring: a hole only
// takes area away, but GEOS's structure method keeps such a hole as a part of its own. Shell and
// hole are each made valid to be compared.
std::unique_ptr<OGRGeometry> without_outside_holes(const OGRGeometry& geometry,
                                                   const CPLStringList& structure) {
  auto kept = std::make_unique<OGRMultiPolygon>();
  for_each_polygon(geometry, [&](const OGRPolygon& polygon) {
    if (polygon.IsEmpty()) return;
    const auto alone = [&](const OGRLinearRing& ring) {
      OGRPolygon ring_polygon;
      ring_polygon.addRingDirectly(ring.clone());
      return std::unique_ptr<OGRGeometry>(ring_polygon.MakeValid(structure.List()));
    };
    const std::unique_ptr<OGRGeometry> shell = alone(*polygon.getExteriorRing());
    OGRPolygon trimmed;
    trimmed.addRingDirectly(polygon.getExteriorRing()->clone());
    for (int i = 0; i < polygon.getNumInteriorRings(); ++i) {
      const OGRLinearRing& ring = *polygon.getInteriorRing(i);
      const std::unique_ptr<OGRGeometry> hole = alone(ring);
      if (!shell || !hole || shell->Intersects(hole.get())) trimmed.addRingDirectly(ring.clone());
    }
    kept->addGeometry(&trimmed);
  });
  return kept;
}

// A chosen feature's id and its geometry.
struct ChosenFeature {
  GIntBig fid = OGRNullFID;
  std::unique_ptr<OGRGeometry> geometry;
};

// Lattice units beyond the map that a point of a region may lie: more than the whole Earth, and
// well within what the lattice's arithmetic holds.
constexpr double kFarthestBeyondTheMap = 1e7;

// The first point of geometry's polygons, in WGS 84 degrees, that is not a finite number within
// kFarthestBeyondTheMap of the map, as text; nullopt when every point is.
std::optional<std::string> point_off_the_map(const OGRGeometry& geometry) {
  std::optional<std::string> found;
  for_each_polygon(geometry, [&found](const OGRPolygon& polygon) {
    for (const OGRLinearRing* ring : polygon) {
      for (int i = 0; i < ring->getNumPoints() && !found; ++i) {
        const PlanePoint point = plane_point_of(ring->getX(i), ring->getY(i));
        const auto near = [](double value, double size) {
          return std::isfinite(value) && value >= -kFarthestBeyondTheMap &&
                 value <= size + kFarthestBeyondTheMap;
        };
        if (near(point.x, kMapWidthUnits) && near(point.y, kMapHeightUnits)) continue;
        found = CPLSPrintf("longitude %.17g, latitude %.17g", ring->getX(i), ring->getY(i));
      }
    }
  });
  return found;
}

// The largest boundary file that is read into memory: standard input, a pipe, or a SQLite file.
constexpr std::size_t kMaxBoundaryBytes = std::size_t{1} << 30;

// A vector dataset opened for reading, and the folder in memory of its copy, if it has one,
// which goes after it.
struct OpenInput {
  std::optional<MemoryFolder> copy_folder;
  GDALDatasetUniquePtr dataset;
};

// Opens the vector data at path, or standard input for "-", for reading, in a way that never
// writes to it: standard input and a pipe are read into memory first, and so is a SQLite file (a
// GeoPackage), since SQLite writes to a database that GDAL opens read-only when it has a
// write-ahead log, checkpointing the log into it and deleting it. The copy is read as the
// database file holds it; unread_log then names a log whose changes it lacks. input.dataset stays
// empty, without error, when no driver of GDAL knows the data.
Status open_input(const std::string& path, OpenInput& input, std::string& unread_log) {
  const unsigned flags = GDAL_OF_VECTOR | GDAL_OF_READONLY;
  const bool standard_input = path == "-";
  const FileKind kind = standard_input ? FileKind::kOther : file_kind(path);
  if (kind == FileKind::kMissing || kind == FileKind::kDanglingLink)
    return file_error(FileAction::kOpen, path, ENOENT);
  bool in_memory = kind == FileKind::kOther;
  if (kind == FileKind::kRegularFile) {
    GDALDriverH driver = GDALIdentifyDriverEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr);
    const std::string name = driver != nullptr ? GDALGetDriverShortName(driver) : "";
    in_memory = name == "GPKG" || name == "SQLite";
  }
  if (!in_memory) {  // a file, or a folder of Shapefiles, read where it is
    input.dataset.reset(GDALDataset::Open(path.c_str(), flags, nullptr, nullptr, nullptr));
    return Status::Ok();
  }

  std::string bytes;
  const Status read = standard_input ? read_standard_input(bytes, kMaxBoundaryBytes)
                                     : read_named_input(path, bytes, kMaxBoundaryBytes);
  if (!read.ok()) return read;
  if (!standard_input && file_kind(path + "-wal") == FileKind::kRegularFile &&
      identity_of(path + "-wal").size > 0)
    unread_log = path + "-wal";
  input.copy_folder.emplace();
  const std::string copy = input.copy_folder->path() + "/" +
                           (standard_input ? std::string("input") : CPLGetFilename(path.c_str()));
  // GDAL frees the buffer when the copy is removed.
  auto* buffer = static_cast<GByte*>(VSIMalloc(std::max<std::size_t>(bytes.size(), 1)));
  if (buffer == nullptr) return Status::Error("Not enough memory for the boundary file");
  std::copy(bytes.begin(), bytes.end(), buffer);
  VSILFILE* file =
      VSIFileFromMemBuffer(copy.c_str(), buffer, vsi_l_offset(bytes.size()), /*take=*/TRUE);
  if (file == nullptr) {
    VSIFree(buffer);
    return Status::Error("Not enough memory for the boundary file");
  }
  VSIFCloseL(file);
  input.dataset.reset(GDALDataset::Open(copy.c_str(), flags, nullptr, nullptr, nullptr));
  return Status::Ok();
}

}  // namespace

bool have_gdal() { return true; }

namespace {

// Opens the chosen layer of the boundary file, read-only, with its attribute filter.
Status open_chosen_layer(const BoundaryChoice& choice, OpenInput& input, OGRLayer*& layer,
                         std::string& unread_log) {
  start_gdal();
  const std::string& path = choice.path;
  const std::string shown = path == "-" ? "standard input" : "\"" + path_text(path) + "\"";
  CPLErrorReset();
  if (Status opened = open_input(path, input, unread_log); !opened.ok()) return opened;
  if (!input.dataset)
    return Status::Error("Cannot read " + shown +
                         " as vector data: " + gdal_error("no format of GDAL knows it"));
  layer = choice.layer.empty() ? input.dataset->GetLayer(0)
                               : input.dataset->GetLayerByName(choice.layer.c_str());
  if (layer == nullptr)
    return Status::Error(choice.layer.empty() ? shown + " has no layer"
                                              : shown + " has no layer \"" + choice.layer + "\"");
  if (!choice.where.empty()) {
    // Some drivers take any filter and fail only when they read with it.
    CPLErrorReset();
    const bool taken = layer->SetAttributeFilter(choice.where.c_str()) == OGRERR_NONE;
    if (taken) std::unique_ptr<OGRFeature>(layer->GetNextFeature());
    if (!taken || CPLGetLastErrorType() >= CE_Failure)
      return Status::Error("Bad filter \"" + choice.where + "\": " + gdal_error("not understood"));
    layer->ResetReading();
  }
  return Status::Ok();
}

// The transformation from the layer's CRS to WGS 84; none for a layer in WGS 84 or without a
// CRS (without_crs then says so).
Status transformation_to_wgs84(OGRLayer& layer, const std::string& path,
                               std::unique_ptr<OGRCoordinateTransformation>& transform,
                               bool& without_crs) {
  transform.reset();
  const OGRSpatialReference* source = layer.GetSpatialRef();
  without_crs = source == nullptr;
  if (source == nullptr) return Status::Ok();
  const OGRSpatialReference target = wgs84();
  if (source->IsSame(&target)) return Status::Ok();
  transform.reset(OGRCreateCoordinateTransformation(source, &target));
  if (!transform)
    return Status::Error("Cannot transform \"" + path +
                         "\" to WGS 84: " + gdal_error("no transformation"));
  return Status::Ok();
}

// The polygons of geometry in lattice units, moved to WGS 84 by transform (if any).
Status plane_polygons(OGRGeometry& geometry, OGRCoordinateTransformation* transform,
                      const std::string& path, std::vector<PlanePolygon>& polygons) {
  if (transform != nullptr && geometry.transform(transform) != OGRERR_NONE)
    return Status::Error("Cannot transform \"" + path +
                         "\" to WGS 84: " + gdal_error("no transformation"));
  for_each_polygon(geometry,
                   [&polygons](const OGRPolygon& polygon) { add_polygon(polygon, polygons); });
  return Status::Ok();
}

// geometry, a chosen feature's, on WGS 84 by transform (if any), its points checked, and made
// valid by GEOS's rules where it is not: made_valid counts it then. A region of that one feature
// alone keeps rings that only touch themselves at a point (IsValid's warning says so), which bound
// the same area as their valid form: making a detailed one valid costs seconds.
Status prepare_feature(std::unique_ptr<OGRGeometry>& geometry,
                       OGRCoordinateTransformation* transform, const std::string& which, bool alone,
                       std::size_t& made_valid) {
  if (transform != nullptr && geometry->transform(transform) != OGRERR_NONE)
    return Status::Error("Cannot transform " + which +
                         " to WGS 84: " + gdal_error("no transformation"));
  if (const auto far = point_off_the_map(*geometry))
    return Status::Error(which + " has a point that is no place near the map: " + *far);
  CPLErrorReset();
  if (geometry->IsValid()) return Status::Ok();
  if (alone && std::string_view(CPLGetLastErrorMsg()).substr(0, 22) == "Ring Self-intersection")
    return Status::Ok();
  CPLStringList structure;
  structure.SetNameValue("METHOD", "STRUCTURE");  // keeps every part and hole that has an area
  std::unique_ptr<OGRGeometry> valid(
      without_outside_holes(*geometry, structure)->MakeValid(structure.List()));
  if (!valid)
    return Status::Error(which +
                         " is not valid and could not be made valid: " + gdal_error("GEOS failed"));
  geometry = std::move(valid);
  ++made_valid;
  return Status::Ok();
}

FieldValue field_value(OGRFeature& feature, int i, FieldType type) {
  switch (type) {
    case FieldType::kInteger:
      return std::int64_t{feature.GetFieldAsInteger64(i)};
    case FieldType::kReal:
      return feature.GetFieldAsDouble(i);
    case FieldType::kString:
      break;
  }
  return std::string(feature.GetFieldAsString(i));
}

}  // namespace

Status read_boundary(const BoundaryChoice& choice, Boundary& boundary) {
  boundary = {};
  const std::string& path = choice.path;
  OpenInput input;
  OGRLayer* layer = nullptr;
  if (Status opened = open_chosen_layer(choice, input, layer, boundary.unread_log); !opened.ok())
    return opened;
  boundary.name = layer->GetName();

  // The chosen features' geometries that hold a polygon, taken over from the features.
  std::vector<ChosenFeature> chosen;
  const auto take = [&](OGRFeature& feature) {
    std::unique_ptr<OGRGeometry> geometry(feature.StealGeometry());
    if (geometry && has_polygon(*geometry))
      chosen.push_back({feature.GetFID(), std::move(geometry)});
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
    return Status::Error("No polygon among the chosen features of \"" + path_text(path) + "\"");
  boundary.features = chosen.size();

  // Each feature on WGS 84 and valid by itself, then their union, which GEOS computes robustly
  // only from valid polygons.
  std::unique_ptr<OGRCoordinateTransformation> transform;
  if (Status found = transformation_to_wgs84(*layer, path, transform, boundary.without_crs);
      !found.ok())
    return found;
  for (ChosenFeature& feature : chosen) {
    const std::string which =
        "Feature " + std::to_string(feature.fid) + " of \"" + boundary.name + "\"";
    if (Status prepared = prepare_feature(feature.geometry, transform.get(), which,
                                          chosen.size() == 1, boundary.made_valid);
        !prepared.ok())
      return prepared;
  }
  std::unique_ptr<OGRGeometry> region;
  if (chosen.size() == 1) {
    region = std::move(chosen.front().geometry);
  } else {
    OGRMultiPolygon all;
    for (const ChosenFeature& feature : chosen)
      for_each_polygon(*feature.geometry,
                       [&all](const OGRPolygon& polygon) { all.addGeometry(&polygon); });
    region.reset(all.UnionCascaded());
    if (!region) return Status::Error("The polygons could not be united: " + gdal_error("failed"));
  }
  return plane_polygons(*region, nullptr, path, boundary.polygons);
}

Status read_boundary_features(const BoundaryChoice& choice, BoundaryFeatures& features) {
  features = {};
  const std::string& path = choice.path;
  OpenInput input;
  OGRLayer* layer = nullptr;
  if (Status opened = open_chosen_layer(choice, input, layer, features.unread_log); !opened.ok())
    return opened;
  features.name = layer->GetName();
  OGRFeatureDefn* definition = layer->GetLayerDefn();
  for (int i = 0; i < definition->GetFieldCount(); ++i) {
    const OGRFieldType type = definition->GetFieldDefn(i)->GetType();
    features.fields.push_back({definition->GetFieldDefn(i)->GetNameRef(),
                               type == OFTInteger || type == OFTInteger64 ? FieldType::kInteger
                               : type == OFTReal                          ? FieldType::kReal
                                                                          : FieldType::kString});
  }
  std::unique_ptr<OGRCoordinateTransformation> transform;
  if (Status found = transformation_to_wgs84(*layer, path, transform, features.without_crs);
      !found.ok())
    return found;
  CPLErrorReset();
  for (auto& feature : *layer) {
    std::unique_ptr<OGRGeometry> geometry(feature->StealGeometry());
    if (!geometry || !has_polygon(*geometry)) continue;
    BoundaryFeature& taken = features.features.emplace_back();
    for (int i = 0; i < definition->GetFieldCount(); ++i)
      taken.values.push_back(field_value(*feature, i, features.fields[std::size_t(i)].type));
    const std::string which =
        "Feature " + std::to_string(feature->GetFID()) + " of \"" + features.name + "\"";
    if (Status prepared =
            prepare_feature(geometry, transform.get(), which, true, features.made_valid);
        !prepared.ok())
      return prepared;
    if (Status moved = plane_polygons(*geometry, nullptr, path, taken.polygons); !moved.ok())
      return moved;
  }
  if (CPLGetLastErrorType() >= CE_Failure)
    return Status::Error("Cannot read the features of \"" + features.name +
                         "\": " + gdal_error("a read failed"));
  if (features.features.empty())
    return Status::Error("No polygon among the chosen features of \"" + path_text(path) + "\"");
  return Status::Ok();
}

}  // namespace hranovo::cli

// ---- Writing: the layers of writers.h through GDAL's drivers, in memory.

namespace hranovo::cli {

namespace {

// The CRS positions are written in: crs, or WGS 84 with longitude first.
Status spatial_reference(const Crs& crs, OGRSpatialReference& reference) {
  if (crs.given.empty()) {
    reference = wgs84();
    return Status::Ok();
  }
  CPLErrorReset();
  if (reference.SetFromUserInput(crs.given.c_str()) != OGRERR_NONE)
    return Status::Error("Unknown CRS \"" + crs.given + "\": " + gdal_error("GDAL cannot read it"));
  reference.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);  // east first, as written
  return Status::Ok();
}

OGRwkbGeometryType ogr_type(GeometryKind kind) {
  switch (kind) {
    case GeometryKind::kPoint:
      return wkbPoint;
    case GeometryKind::kLineString:
      return wkbLineString;
    case GeometryKind::kPolygon:
      return wkbPolygon;
    case GeometryKind::kMultiPolygon:
      break;
  }
  return wkbMultiPolygon;
}

OGRFieldType ogr_field_type(FieldType type) {
  switch (type) {
    case FieldType::kInteger:
      return OFTInteger;
    case FieldType::kReal:
      return OFTReal;
    case FieldType::kString:
      break;
  }
  return OFTString;
}

OGRPolygon ogr_polygon(const Polygon& rings) {
  OGRPolygon polygon;
  for (const Ring& ring : rings) {
    OGRLinearRing linear;
    for (const Position& position : ring) linear.addPoint(position.x, position.y);
    polygon.addRing(&linear);
  }
  return polygon;
}

std::unique_ptr<OGRGeometry> ogr_geometry(GeometryKind kind, const Parts& parts) {
  switch (kind) {
    case GeometryKind::kPoint: {
      const Position& point = parts.at(0).at(0).at(0);
      return std::make_unique<OGRPoint>(point.x, point.y);
    }
    case GeometryKind::kLineString: {
      auto line = std::make_unique<OGRLineString>();
      for (const Position& position : parts.at(0).at(0)) line->addPoint(position.x, position.y);
      return line;
    }
    case GeometryKind::kPolygon:
      return std::make_unique<OGRPolygon>(ogr_polygon(parts.at(0)));
    case GeometryKind::kMultiPolygon:
      break;
  }
  auto multi = std::make_unique<OGRMultiPolygon>();
  for (const Polygon& part : parts) {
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

Status write_layer(GDALDataset& dataset, const Writer& writer, OGRSpatialReference& reference,
                   const Layer& layer) {
  const bool shapefile = writer.driver == "ESRI Shapefile";
  CPLStringList options;
  if (shapefile) options.SetNameValue("ENCODING", "UTF-8");
  OGRLayer* created =
      dataset.CreateLayer(layer.name.c_str(), &reference, ogr_type(layer.kind), options.List());
  if (created == nullptr) return Status::Error(gdal_error("The layer could not be created"));
  for (std::size_t i = 0; i < layer.fields.size(); ++i) {
    const FieldType type = layer.fields[i].type;
    OGRFieldDefn field(layer.fields[i].name.c_str(),
                       type == FieldType::kInteger && !fits_32_bits(layer, i)
                           ? OFTInteger64
                           : ogr_field_type(type));
    if (type == FieldType::kString && shapefile) field.SetWidth(field_width(layer, i));
    if (created->CreateField(&field) != OGRERR_NONE)
      return Status::Error(gdal_error("A field could not be created"));
  }
  for (const Feature& feature : layer.features) {
    OGRFeature written(created->GetLayerDefn());
    for (std::size_t i = 0; i < feature.values.size(); ++i) {
      const FieldValue& value = feature.values[i];
      if (const auto* text = std::get_if<std::string>(&value))
        written.SetField(int(i), text->c_str());
      else if (const auto* real = std::get_if<double>(&value))
        written.SetField(int(i), *real);
      else
        written.SetField(int(i), static_cast<GIntBig>(std::get<std::int64_t>(value)));
    }
    written.SetGeometryDirectly(ogr_geometry(layer.kind, feature.parts).release());
    if (created->CreateFeature(&written) != OGRERR_NONE)
      return Status::Error(gdal_error("A feature could not be written"));
  }
  return Status::Ok();
}

}  // namespace

Status crs_of(const std::string& given, Crs& crs) {
  start_gdal();
  crs = {given, std::string(), 7, true};
  OGRSpatialReference reference;
  if (Status known = spatial_reference(crs, reference); !known.ok()) return known;
  crs.geographic = reference.IsGeographic() != 0;
  if (!crs.geographic) {
    // To the millimetre: 3 decimals of a metre, as many as that takes in another unit.
    const double metres = reference.GetLinearUnits();
    crs.decimals = std::max(0, int(std::ceil(std::log10(metres / 0.001) - 1e-9)));
  }
  OGRSpatialReference esri(reference);
  char* wkt = nullptr;
  const char* options[] = {"FORMAT=WKT1_ESRI", nullptr};
  if (esri.exportToWkt(&wkt, options) != OGRERR_NONE || wkt == nullptr) {
    CPLFree(wkt);
    wkt = nullptr;
    if (reference.exportToWkt(&wkt) != OGRERR_NONE)
      return Status::Error("The CRS \"" + given + "\" has no WKT");
  }
  crs.prj = std::string(wkt) + "\n";
  CPLFree(wkt);
  return Status::Ok();
}

Status transform_layers(std::vector<Layer>& layers, const Crs& crs) {
  if (crs.given.empty()) return Status::Ok();
  start_gdal();
  OGRSpatialReference target;
  if (Status known = spatial_reference(crs, target); !known.ok()) return known;
  const OGRSpatialReference source = wgs84();
  const std::unique_ptr<OGRCoordinateTransformation> transform(
      OGRCreateCoordinateTransformation(&source, &target));
  if (!transform)
    return Status::Error("Cannot transform WGS 84 to \"" + crs.given +
                         "\": " + gdal_error("no transformation"));
  const double scale = std::pow(10.0, crs.decimals);
  for (Layer& layer : layers) {
    for (Feature& feature : layer.features) {
      for (Polygon& polygon : feature.parts) {
        for (Ring& ring : polygon) {
          for (Position& position : ring) {
            double x = position.x, y = position.y;
            if (!transform->Transform(1, &x, &y) || !std::isfinite(x) || !std::isfinite(y))
              return Status::Error("The map does not lie within \"" + crs.given + "\"");
            position = {std::round(x * scale) / scale, std::round(y * scale) / scale};
          }
        }
      }
    }
  }
  return Status::Ok();
}

Status write_dataset(const Writer& writer, const std::vector<Layer>& layers,
                     const WriteOptions& options, std::vector<DatasetFile>& files) {
  start_gdal();
  files.clear();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(writer.driver.c_str());
  if (driver == nullptr) return Status::Error("GDAL has no driver " + writer.driver);
  OGRSpatialReference reference;
  if (Status known = spatial_reference(options.crs, reference); !known.ok()) return known;
  // Under OUT's own name, so that what the files say of each other holds beside OUT.
  const std::string& name = options.file_name;
  const std::string stem = name.substr(0, name.rfind('.'));
  const MemoryFolder folder;
  CPLErrorReset();
  {
    GDALDatasetUniquePtr dataset(
        driver->Create((folder.path() + "/" + name).c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset) return Status::Error(gdal_error("The dataset could not be created"));
    for (const Layer& layer : layers)
      if (Status status = write_layer(*dataset, writer, reference, layer); !status.ok())
        return status;
  }  // closed: every file is complete
  files.push_back({std::string(), folder.bytes_of(name)});
  const CPLStringList names(VSIReadDir(folder.path().c_str()));
  std::vector<std::string> companions;
  for (int i = 0; i < names.size(); ++i) {
    const std::string companion = names[i];
    if (companion != name && companion.rfind(stem + ".", 0) == 0) companions.push_back(companion);
  }
  std::sort(companions.begin(), companions.end());
  for (const std::string& companion : companions)
    files.push_back({companion.substr(stem.size() + 1), folder.bytes_of(companion)});
  return Status::Ok();
}

Status encode_geotiff(const Bitmap& map, const std::array<double, 6>& geotransform,
                      std::string& bytes) {
  start_gdal();
  bytes.clear();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
  if (driver == nullptr) return Status::Error("GDAL has no driver GTiff");
  const MemoryFolder folder;
  const std::string path = folder.path() + "/map.tif";
  CPLErrorReset();
  {
    const char* options[] = {"COMPRESS=DEFLATE", "INTERLEAVE=PIXEL", nullptr};
    GDALDatasetUniquePtr dataset(driver->Create(path.c_str(), map.width(), map.height(), 3,
                                                GDT_Byte, const_cast<char**>(options)));
    if (!dataset) return Status::Error(gdal_error("The GeoTIFF could not be created"));
    std::array<double, 6> transform = geotransform;
    dataset->SetGeoTransform(transform.data());
    const OGRSpatialReference reference = wgs84();
    dataset->SetSpatialRef(&reference);
    std::vector<GByte> band(std::size_t(map.width()) * std::size_t(map.height()));
    for (int b = 0; b < 3; ++b) {
      const int shift = 16 - 8 * b;  // red, green, blue of 0xFFRRGGBB
      for (std::size_t i = 0; i < band.size(); ++i) band[i] = GByte(map.data()[i] >> shift);
      if (dataset->GetRasterBand(b + 1)->RasterIO(GF_Write, 0, 0, map.width(), map.height(),
                                                  band.data(), map.width(), map.height(), GDT_Byte,
                                                  0, 0) != CE_None)
        return Status::Error(gdal_error("The GeoTIFF could not be written"));
    }
  }
  bytes = folder.bytes_of("map.tif");
  if (bytes.empty()) return Status::Error(gdal_error("The GeoTIFF could not be written"));
  return Status::Ok();
}

}  // namespace hranovo::cli
