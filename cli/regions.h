// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineOption>
#include <optional>
#include <string>
#include <string_view>

#include "borders/borderdata.h"
#include "borders/region.h"
#include "cli/command_line.h"
#include "cli/ogr.h"
#include "platform/status.h"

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

  // check_not_input for the boundary file and out, which names call as the command's help does;
  // ok without --boundary.
  Status check_not_boundary(const QCommandLineParser& parser, const QString& out,
                            std::string_view names) const;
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

// The lines on standard error of what reading a boundary file found: that the file (path; "-"
// standard input) declares no CRS, that a write-ahead log beside it was not read, and how many of
// the layer's features were made valid.
std::string boundary_notices(const std::string& path, const std::string& layer, bool without_crs,
                             const std::string& unread_log, std::size_t made_valid,
                             std::size_t features);

// Reads the region that the options name: a built-in country, or the polygons of a boundary
// file, said on standard error when the file declares no CRS. nullopt when it is chosen;
// otherwise the exit status after the error, reported (a usage error for both options, an
// unknown country or a bad --fid; exit 2 for a file that gives no polygon).
std::optional<int> choose_region(CommandLine& command_line, const RegionOptions& options,
                                 ChosenRegion& chosen);

}  // namespace hranovo::cli
