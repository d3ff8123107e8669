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

#include "borders/region.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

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

    std::vector<hranovo::BorderRing> rings;
    std::vector<hranovo::PlanePoint> ring;
    auto finish = [&] {
      if (!ring.empty() && ring.front().x == ring.back().x && ring.front().y == ring.back().y)
        ring.pop_back();
      if (!ring.empty()) {
        hranovo::BorderRing kept = hranovo::clip_to_map(ring);
        if (!kept.points.empty() && hranovo::has_border(kept)) rings.push_back(std::move(kept));
      }
      ring.clear();
    };
    for (std::size_t i = 0; i < lon.raw.size(); ++i) {
      if (lon.raw[i] == 65535 && lat.raw[i] == 0) {
        finish();
        continue;
      }
      ring.push_back(hranovo::plane_point_of(lon.degrees(i), lat.degrees(i)));
    }
    finish();
    if (rings.empty()) continue;

    ++countries;
    body << "country " << code << " " << name << "\n";
    for (const hranovo::BorderRing& kept : rings) {
      body << "ring " << kept.points.size() << "\n";
      for (std::size_t i = 0; i < kept.points.size(); ++i) {
        body << kept.points[i].x << " " << kept.points[i].y;
        body << (kept.along_edge[i] ? " e\n" : "\n");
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
