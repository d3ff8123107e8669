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
#include <memory>
#include <optional>
#include <string_view>

#include "platform/fileerror.h"
#include "platform/filekind.h"
#include "platform/files.h"

namespace hranovo::cli {

namespace {

// Registers GDAL's drivers once, and keeps GDAL's own messages off standard error: the command
// reports what went wrong in its one line.
void start_gdal() {
  static const bool started = [] {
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
// which goes with it.
struct OpenInput {
  GDALDatasetUniquePtr dataset;
  std::string copy_folder;

  OpenInput() = default;
  OpenInput(const OpenInput&) = delete;
  OpenInput& operator=(const OpenInput&) = delete;
  ~OpenInput() {
    dataset.reset();
    if (!copy_folder.empty()) VSIRmdirRecursive(copy_folder.c_str());
  }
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
  static std::atomic<int> copies{0};
  input.copy_folder = "/vsimem/hranovo-input-" + std::to_string(++copies);
  const std::string copy = input.copy_folder + "/" +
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
  const std::string shown = choice.path == "-" ? "standard input" : "\"" + path_text(path) + "\"";
  CPLErrorReset();
  OpenInput input;
  if (Status opened = open_input(path, input, boundary.unread_log); !opened.ok()) return opened;
  GDALDatasetUniquePtr& dataset = input.dataset;
  if (!dataset)
    return Status::Error("Cannot read " + shown +
                         " as vector data: " + gdal_error("no format of GDAL knows it"));
  OGRLayer* layer =
      choice.layer.empty() ? dataset->GetLayer(0) : dataset->GetLayerByName(choice.layer.c_str());
  if (layer == nullptr)
    return Status::Error(choice.layer.empty() ? shown + " has no layer"
                                              : shown + " has no layer \"" + choice.layer + "\"");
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
  if (chosen.empty()) return Status::Error("No polygon among the chosen features of " + shown);
  boundary.features = chosen.size();

  // Each feature on WGS 84 and valid by itself, then their union, which GEOS computes robustly
  // only from valid polygons.
  const OGRSpatialReference* source = layer->GetSpatialRef();
  const OGRSpatialReference target = wgs84();
  std::unique_ptr<OGRCoordinateTransformation> transform;
  if (source == nullptr) {
    boundary.without_crs = true;
  } else if (!source->IsSame(&target)) {
    transform.reset(OGRCreateCoordinateTransformation(source, &target));
    if (!transform)
      return Status::Error("Cannot transform " + shown +
                           " to WGS 84: " + gdal_error("no transformation"));
  }
  CPLStringList structure;
  structure.SetNameValue("METHOD", "STRUCTURE");  // keeps every part and hole that has an area
  for (ChosenFeature& feature : chosen) {
    const std::string which =
        "Feature " + std::to_string(feature.fid) + " of \"" + boundary.name + "\"";
    if (transform && feature.geometry->transform(transform.get()) != OGRERR_NONE)
      return Status::Error("Cannot transform " + which +
                           " to WGS 84: " + gdal_error("no transformation"));
    if (const auto far = point_off_the_map(*feature.geometry))
      return Status::Error(which + " has a point that is no place near the map: " + *far);
    CPLErrorReset();
    if (feature.geometry->IsValid()) continue;
    // A ring that only touches itself at a point (IsValid's warning says why) bounds the same
    // area as its valid form: a region of that one feature is the same either way, and making a
    // detailed one valid costs seconds.
    if (chosen.size() == 1 &&
        std::string_view(CPLGetLastErrorMsg()).substr(0, 22) == "Ring Self-intersection")
      continue;
    std::unique_ptr<OGRGeometry> valid(
        without_outside_holes(*feature.geometry, structure)->MakeValid(structure.List()));
    if (!valid)
      return Status::Error(
          which + " is not valid and could not be made valid: " + gdal_error("GEOS failed"));
    feature.geometry = std::move(valid);
    ++boundary.made_valid;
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
