// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineOption>
#include <optional>
#include <string>

#include "borders/borderdata.h"
#include "borders/region.h"
#include "cli/command_line.h"
#include "cli/ogr.h"

namespace hranovo::cli {

// The options that name a region: --country CC, or --boundary FILE with --layer NAME,
// --where EXPR and --fid N to choose its features.
struct RegionOptions {
  QCommandLineOption country;
  QCommandLineOption boundary;
  QCommandLineOption layer;
  QCommandLineOption where;
  QCommandLineOption fid;

  // layer_option: the name of the option that picks the file's layer ("layer" for trace and
  // compare). country_default: the country when neither is given, empty for none.
  RegionOptions(const QString& layer_option, const QString& country_default);

  void add_to(QCommandLineParser& parser) const;

  // True iff --country or --boundary is given.
  bool given(const QCommandLineParser& parser) const;
};

// The error for a region none of whose rings is a border on the map.
inline constexpr char kNoBorderOnTheMap[] = "The region has no border on the map";

// A chosen region: its polygons, and whose they are.
struct ChosenRegion {
  Region region;
  const Country* country = nullptr;  // the built-in country, if it is one
  std::string name;                  // else the boundary file's layer
  // A boundary file's region before the map's edge cut it, and its part on the map, in km².
  std::optional<std::pair<double, double>> whole_and_on_map_km2;

  // Its rings as a country's, to trace and compare: a built-in country's as they are.
  Country as_country() const {
    return country != nullptr ? *country : country_of_region(region, std::string(), name);
  }
};

// The boundary file and the features that the options choose; --fid unless it is no number.
BoundaryChoice boundary_choice(const CommandLine& command_line, const RegionOptions& options);

// The line on standard error for a boundary file that declares no CRS.
std::string without_crs_notice(const std::string& path);

// Reads the region that the options name: a built-in country, or the polygons of a boundary
// file, said on standard error when the file declares no CRS. nullopt when it is chosen;
// otherwise the exit status after the error, reported (a usage error for both options, an
// unknown country or a bad --fid; exit 2 for a file that gives no polygon).
std::optional<int> choose_region(CommandLine& command_line, const RegionOptions& options,
                                 ChosenRegion& chosen);

}  // namespace hranovo::cli
