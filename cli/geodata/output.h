// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "cli/command_line.h"
#include "cli/geodata/layer.h"
#include "cli/geodata/layers.h"
#include "cli/geodata/writers.h"
#include "cli/io.h"

// A command's geodata output: the writer that OUT and --format choose, checked against the
// layers before the work is done, and the dataset's files written to OUT and beside it.
namespace hranovo::cli {

// The writers as choose_format takes them, in the table's order.
QList<OutputFormat> writer_formats();

// Why writer cannot take count layers for out, as a usage error, or nullopt: a format of one
// layer given several (layer_option chooses one), none to write, a Shapefile's name without .shp,
// a CRS that the format's standard does not allow. The missing GDAL is not a usage error:
// can_write says it.
std::optional<QString> output_problem(const Writer& writer, const Output& out, std::size_t count,
                                      const QString& layer_option, const Crs& crs);

// The dataset's name for KML: FILE's name, or "border" for standard input.
std::string document_name(const QString& in_path, const char* fallback);

// The options of every geodata output: --format and --crs, and the option that chooses its
// layers (--layer NAME|cells|all, named layer_option), whose first choice is the shape's layer.
struct GeoOutputOptions {
  QCommandLineOption format;
  QCommandLineOption crs;
  QCommandLineOption layers;
  QString shape;  // the name of the shape's layer: "line", "area"

  // own: a form of the command's own listed before the table's ("text"), empty for none.
  GeoOutputOptions(const QString& layer_option, const QString& shape, const QString& own);
  void add_to(QCommandLineParser& parser) const;
};

// What a command writes to OUT.
struct ChosenOutput {
  const Writer* writer = nullptr;  // nullptr: the command's own form
  WriteOptions options;
  LayerChoice layers;
};

// Chooses the output for out from the options: own (the command's own form, if any) or a row
// of the table, checked against the layers that count_layers gives for it. nullopt when
// chosen; otherwise the exit status after a usage error or the error of a missing GDAL.
std::optional<int> choose_output(CommandLine& command_line, const GeoOutputOptions& options,
                                 const Output& out, const std::optional<OutputFormat>& own,
                                 std::size_t (*count_layers)(LayerChoice, CellForm),
                                 ChosenOutput& chosen);

// Checks chosen.writer (with the CRS that chosen.options.crs.given names, made known then) for
// count layers at out, layer_option choosing them: nullopt when it writes them; otherwise the
// exit status after the usage error or the error of a missing GDAL.
std::optional<int> check_writer(CommandLine& command_line, const Output& out, std::size_t count,
                                const QString& layer_option, ChosenOutput& chosen);

// The form of the cells for writer: polygons, or centres for a format of points.
inline CellForm cell_form(const Writer& writer) {
  return writer.polygons ? CellForm::kPolygons : CellForm::kCentres;
}

// Writes layers with writer to out: moved into options.crs, OUT's file and each companion beside
// it by the rule of write_output; a stream or a device takes OUT's file alone. An old
// Shapefile's side files that describe the old content (its spatial indexes, its metadata) go.
Status write_layers(const Output& out, const Writer& writer, std::vector<Layer> layers,
                    WriteOptions options);

}  // namespace hranovo::cli
