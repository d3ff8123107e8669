// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/geodata/layers.h"
#include "cli/geodata/output.h"
#include "cli/io.h"

namespace hranovo::cli {

namespace {

// Runs the export of a border list as geographic data. run_export settles the output first, then
// reads the list, places its entries on the Earth and hands the layers to the writer, so a bad
// option or an entry that is no locator ends the command before write_layers is reached. The steps
// report by status, and the first failure ends the command with its text as the error. The
// geography passes between the steps in memory, complete or not at all.
const QString kExportHelp = QStringLiteral(
    "Writes the border in FILE as geographic data: its lines upper-cased, as loaded, "
    "whether or not they pass the check. The data holds two layers: the line through the "
    "cells' centres in list order, whose property \"locators\" lists the locators joined "
    "by blanks, and each cell once as a polygon with its exact corners and the properties "
    "\"locator\", \"column\" and \"row\". Longitude comes before latitude, in degrees "
    "rounded to 7 decimals (about 1 cm), unless --crs names another CRS.\n\n"
    "The format follows OUT's extension (see --format), GeoJSON for a name without an extension "
    "and for standard output. --format chooses it for any other extension and for none, but "
    "not against the one the extension names. KML puts the layers in the folders \"line\" and "
    "\"cells\", styled as the window draws them; a GeoPackage and GML hold them as the layers "
    "\"line\" and \"cells\"; a Shapefile and a FlatGeobuf file hold one layer, which --layer "
    "chooses, and a Shapefile's .shx, .dbf, .prj and .cpg are written beside it. CSV holds "
    "points: the cells, each at its centre, as locator, column, row, longitude, latitude, with "
    "the columns' types in a .csvt and the CRS in a .prj beside it.\n\n"
    "Each line is placed by its first six characters, as the program places it; they must "
    "form a locator such as JN99JM (field letters A to R, digits, sub-square letters A to "
    "X). A line that does not names no place on the Earth: the export then stops with an "
    "error naming the line, and OUT is not written. A border of one cell gives a line that "
    "starts and ends at its centre.\n\n"
    "An existing OUT is replaced, whole or not at all, with the files beside it; a device or a "
    "pipe is written to as it is; a folder is an error.\n\n"
    "Exit status: 0, or 2 on error.");

// The layers are built from an empty geography only to be counted, so border_layers has to return
// a chosen layer even when it has no features. This lets the number be known before FILE is read.
std::size_t border_layer_count(LayerChoice choice, CellForm form) {
  return border_layers({}, choice, form).size();
}

}  // namespace

int run_export(const QStringList& arguments) {
  CommandLine command_line(QStringLiteral("export"), kExportHelp);
  const GeoOutputOptions output(QStringLiteral("layer"), QStringLiteral("line"), QString());
  output.add_to(command_line.parser());
  command_line.add_argument(QStringLiteral("FILE"),
                            QStringLiteral("The list file, or - for standard input."));
  command_line.add_argument(QStringLiteral("OUT"),
                            QStringLiteral("The file to write, or - for standard output."));
  // The two at() calls below rely on both positional arguments being there, which the 2, 2 asks of
  // parse.
  if (const auto status = command_line.parse(arguments, 2, 2)) return *status;
  const QString in_path = command_line.positional().at(0);
  const Output out{command_line.positional().at(1), OutputKind::kData};
  ChosenOutput chosen;
  if (const auto status =
          choose_output(command_line, output, out, std::nullopt, border_layer_count, chosen))
    return *status;
  if (const Status checked = check_output(out); !checked.ok())
    return command_line.error(checked.text());
  // The list is read before OUT is written, so with one file for both the export would succeed and
  // replace the very list it came from.
  if (const Status apart = check_not_input(in_path, out.path, "FILE and OUT"); !apart.ok())
    return command_line.error(apart.text());

  BorderList list;  // the border is exported whether or not it passes the check
  if (const Status read = read_border(in_path, list); !read.ok())
    return command_line.error(read.text());
  BorderGeography geography;
  // One entry that can't be placed stops the whole export; a line that skipped it would join two
  // cells that are not neighbours in the list.
  if (const Status placed = place_border(list, geography); !placed.ok())
    return command_line.error(placed.text());

  chosen.options.document = document_name(in_path, "border");
  // The pointer is dereferenced without a test: choose_output has to set the writer whenever it
  // returns no status.
  const Writer& writer = *chosen.writer;
  if (const Status written = write_layers(
          out, writer, border_layers(geography, chosen.layers, cell_form(writer)), chosen.options);
      !written.ok())
    return command_line.error(written.text());
  return kExitOk;
}

}  // namespace hranovo::cli
