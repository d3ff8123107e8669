// SPDX-License-Identifier: GPL-3.0-or-later
//
// dcw-borders: writes the country borders file that Hranovo embeds (data/borders.txt) from the
// Digital Chart of the World polygons of DCW-GMT (dcw-gmt.nc, netCDF-4).
//
//   dcw-borders --sha256 HEX DCW-GMT.NC DCW-COUNTRIES.TXT > borders.txt
//
// In dcw-gmt.nc every country CC has two uint16 variables CC_lon and CC_lat, scaled linearly:
// degrees = min + value / scale, with min and scale the variables' attributes. The pair
// (65535, 0) starts a ring. Each ring is clipped to the map's rectangle (12° E to 24° E, 47° N to
// 52° N), put on the map's lattice (tenths of an arc-second east of 12° E and south of 52° N) and
// written without its closing point. The segments that the clip laid along the map's edge are
// marked: they are not borders. The file's layout is described in borders/borderdata.h.

#include <netcdf.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kUnitsPerDegree = 36000.0;  // tenths of an arc-second
constexpr double kWest = 12.0;
constexpr double kNorth = 52.0;
constexpr double kWidth = 12.0 * kUnitsPerDegree;
constexpr double kHeight = 5.0 * kUnitsPerDegree;

// A ring's vertex; edge says that the segment from it to the next vertex runs along the clip.
struct Vertex {
  double x = 0;
  double y = 0;
  bool edge = false;
};

using Ring = std::vector<Vertex>;

[[noreturn]] void fail(const std::string& text) {
  std::cerr << "dcw-borders: " << text << "\n";
  std::exit(2);
}

void check(int status, const std::string& what) {
  if (status != NC_NOERR) fail(what + ": " + nc_strerror(status));
}

double attribute(int file, int variable, const char* name, const std::string& what) {
  double value = 0;
  check(nc_get_att_double(file, variable, name, &value), what + " attribute " + name);
  return value;
}

// A variable's raw values and their scaling: degrees = min + value / scale.
struct Scaled {
  std::vector<unsigned short> raw;
  double min = 0;
  double scale = 1;

  double degrees(std::size_t i) const { return min + raw[i] / scale; }
};

Scaled read_scaled(int file, const std::string& name) {
  int variable = 0;
  check(nc_inq_varid(file, name.c_str(), &variable), name);
  int dimension = 0;
  check(nc_inq_vardimid(file, variable, &dimension), name);
  std::size_t length = 0;
  check(nc_inq_dimlen(file, dimension, &length), name);
  Scaled values;
  values.raw.resize(length);
  check(nc_get_var_ushort(file, variable, values.raw.data()), name);
  values.min = attribute(file, variable, "min", name);
  values.scale = attribute(file, variable, "scale", name);
  return values;
}

// One pass of Sutherland-Hodgman: keeps the part of ring where inside(v) holds. The points that
// the cut makes get the coordinate of the cut line exactly.
template <typename Inside, typename Cut>
Ring clip(const Ring& ring, Inside inside, Cut cut) {
  Ring out;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Vertex& from = ring[i];
    const Vertex& to = ring[(i + 1) % ring.size()];
    const bool from_in = inside(from);
    const bool to_in = inside(to);
    if (from_in) out.push_back(from);
    if (from_in && !to_in) {
      Vertex leaving = cut(from, to);
      leaving.edge = true;  // up to where the ring comes back in, along the cut line
      out.push_back(leaving);
    } else if (!from_in && to_in) {
      Vertex entering = cut(from, to);
      entering.edge = from.edge;
      out.push_back(entering);
    }
  }
  return out;
}

Vertex cut_at_x(const Vertex& a, const Vertex& b, double x) {
  const double t = (x - a.x) / (b.x - a.x);
  return Vertex{x, a.y + t * (b.y - a.y), false};
}

Vertex cut_at_y(const Vertex& a, const Vertex& b, double y) {
  const double t = (y - a.y) / (b.y - a.y);
  return Vertex{a.x + t * (b.x - a.x), y, false};
}

Ring clip_to_map(Ring ring) {
  ring = clip(
      ring, [](const Vertex& v) { return v.x >= 0; },
      [](const Vertex& a, const Vertex& b) { return cut_at_x(a, b, 0); });
  ring = clip(
      ring, [](const Vertex& v) { return v.x <= kWidth; },
      [](const Vertex& a, const Vertex& b) { return cut_at_x(a, b, kWidth); });
  ring = clip(
      ring, [](const Vertex& v) { return v.y >= 0; },
      [](const Vertex& a, const Vertex& b) { return cut_at_y(a, b, 0); });
  ring = clip(
      ring, [](const Vertex& v) { return v.y <= kHeight; },
      [](const Vertex& a, const Vertex& b) { return cut_at_y(a, b, kHeight); });
  return ring;
}

// The ring on the integer lattice, without repeated points: a point equal to the one after it
// goes, and the later one keeps its mark, since the segment from the earlier had no length.
Ring to_lattice(const Ring& ring) {
  Ring points;
  for (const Vertex& v : ring) points.push_back({std::round(v.x), std::round(v.y), v.edge});
  bool changed = true;
  while (changed && points.size() > 1) {
    changed = false;
    for (std::size_t i = 0; i < points.size() && points.size() > 1; ++i) {
      const Vertex& next = points[(i + 1) % points.size()];
      if (points[i].x == next.x && points[i].y == next.y) {
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        break;
      }
    }
  }
  return points;
}

bool has_border(const Ring& ring) {
  if (ring.size() < 3) return false;
  for (const Vertex& v : ring)
    if (!v.edge) return true;
  return false;
}

std::map<std::string, std::string> read_names(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail("cannot read " + path);
  std::map<std::string, std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string continent, code, name;
    fields >> continent >> code;
    std::getline(fields >> std::ws, name);
    if (code.size() == 2) names[code] = name;
  }
  return names;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 5 || std::string(argv[1]) != "--sha256")
    fail("usage: dcw-borders --sha256 HEX DCW-GMT.NC DCW-COUNTRIES.TXT");
  const std::string sha256 = argv[2];
  const std::string source = argv[3];
  const auto names = read_names(argv[4]);

  int file = 0;
  check(nc_open(source.c_str(), NC_NOWRITE, &file), source);
  char version[NC_MAX_NAME + 1] = {};
  check(nc_get_att_text(file, NC_GLOBAL, "version", version), "version");

  std::ostringstream body;
  std::size_t countries = 0;
  for (const auto& [code, name] : names) {
    int variable = 0;
    if (nc_inq_varid(file, (code + "_lon").c_str(), &variable) != NC_NOERR) continue;
    const Scaled lon = read_scaled(file, code + "_lon");
    const Scaled lat = read_scaled(file, code + "_lat");
    if (lon.raw.size() != lat.raw.size())
      fail(code + ": longitudes and latitudes differ in number");

    std::vector<Ring> rings;
    Ring ring;
    auto finish = [&] {
      if (!ring.empty() && ring.front().x == ring.back().x && ring.front().y == ring.back().y)
        ring.pop_back();
      if (!ring.empty()) {
        Ring kept = to_lattice(clip_to_map(ring));
        if (has_border(kept)) rings.push_back(std::move(kept));
      }
      ring.clear();
    };
    for (std::size_t i = 0; i < lon.raw.size(); ++i) {
      if (lon.raw[i] == 65535 && lat.raw[i] == 0) {
        finish();
        continue;
      }
      ring.push_back({(lon.degrees(i) - kWest) * kUnitsPerDegree,
                      (kNorth - lat.degrees(i)) * kUnitsPerDegree});
    }
    finish();
    if (rings.empty()) continue;

    ++countries;
    body << "country " << code << " " << name << "\n";
    for (const Ring& kept : rings) {
      body << "ring " << kept.size() << "\n";
      for (const Vertex& v : kept) {
        body << static_cast<std::int64_t>(v.x) << " " << static_cast<std::int64_t>(v.y);
        body << (v.edge ? " e\n" : "\n");
      }
    }
  }
  nc_close(file);
  if (countries == 0) fail("no country lies on the map");

  std::cout
      << "hranovo-borders 1\n"
      << "# Country borders on Hranovo's map, 12 E to 24 E and 52 N to 47 N.\n"
      << "# Source: DCW-GMT " << version
      << ", the Digital Chart of the World for the Generic Mapping Tools,\n"
      << "#   as Debian's package gmt-dcw ships it (dcw-gmt.nc).\n"
      << "# Source SHA-256: " << sha256 << "\n"
      << "# Licence: LGPL-3.0-or-later, copyright 2014 The GMT Team; see borders.NOTICE\n"
      << "#   and LGPL-3.0.txt beside this file. Made by tools/dcw_borders.cpp.\n"
      << "# Points: x tenths of an arc-second east of 12 E, y south of 52 N; a map cell is\n"
      << "#   3000 by 1500. A point starts the segment to the ring's next point (the last to\n"
      << "#   the first); \"e\" marks a segment that the clip laid along the map's edge.\n"
      << body.str() << "end\n";
  return 0;
}
