// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFileInfo>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/geodata.h"
#include "cli/io.h"

namespace hranovo::cli {

int run_export(const QStringList& arguments) {
  CommandLine command_line(
      QStringLiteral("export"),
      QStringLiteral(
          "Writes the border in FILE as geographic data: its lines upper-cased, as loaded, "
          "whether or not they pass the check. The data holds two layers: the line through the "
          "cells' centres in list order, whose property \"locators\" lists the locators joined "
          "by blanks, and each cell once as a polygon with its exact corners and the properties "
          "\"locator\", \"column\" and \"row\". Longitude comes before latitude, in degrees "
          "rounded to 7 decimals (about 1 cm).\n\n"
          "The format follows OUT's extension: .geojson or .json for GeoJSON, .kml for KML, "
          ".csv for CSV, .gpkg for GeoPackage, .shp for a Shapefile, .fgb for FlatGeobuf; "
          "GeoJSON for a name without an extension and for standard output. --format chooses "
          "it for any other extension and for none, but not against the one the extension "
          "names. KML puts the layers in the folders \"line\" and \"cells\", styled as the "
          "window draws them; a GeoPackage holds them as the layers \"line\" and \"cells\"; "
          "a Shapefile and a FlatGeobuf file hold one layer, which --layer chooses, and a "
          "Shapefile's .shx, .dbf, .prj and .cpg are written beside it. CSV gives the cells, "
          "each with its centre: locator, column, row, longitude, latitude.\n\n"
          "Each line is placed by its first six characters, as the program places it; they must "
          "form a locator such as JN99JM (field letters A to R, digits, sub-square letters A to "
          "X). A line that does not names no place on the Earth: the export then stops with an "
          "error naming the line, and OUT is not written. A border of one cell gives a line that "
          "starts and ends at its centre.\n\n"
          "An existing OUT is replaced, whole or not at all; a device or a pipe is written to as "
          "it is; a folder is an error.\n\n"
          "Exit status: 0, or 2 on error."));
  const QCommandLineOption format(QStringList{QStringLiteral("f"), QStringLiteral("format")},
                                  QStringLiteral("%1.").arg(geodata_format_names()),
                                  QStringLiteral("format"));
  const QCommandLineOption layer(
      QStringList{QStringLiteral("l"), QStringLiteral("layer")},
      QStringLiteral("line, cells or all (the default): the layers to write."),
      QStringLiteral("layer"), QStringLiteral("all"));
  command_line.parser().addOption(format);
  command_line.parser().addOption(layer);
  command_line.add_argument(QStringLiteral("FILE"),
                            QStringLiteral("The list file, or - for standard input."));
  command_line.add_argument(QStringLiteral("OUT"),
                            QStringLiteral("The file to write, or - for standard output."));
  if (const auto status = command_line.parse(arguments, 2, 2)) return *status;

  const QString in_path = command_line.positional().at(0);
  const Output out{command_line.positional().at(1), OutputKind::kData};

  const QList<OutputFormat> formats = geodata_formats();
  QString problem;
  const std::optional<qsizetype> chosen =
      choose_format(formats, command_line.parser().value(format), out.path, problem);
  if (!chosen) return command_line.usage_error(problem);
  const QString format_name = formats[*chosen].name;
  const OgrFormat* ogr = ogr_format(format_name);

  const QString layer_name = command_line.parser().value(layer).toLower();
  GeoLayers layers;
  if (layer_name == QLatin1String("line")) {
    layers.cells = false;
  } else if (layer_name == QLatin1String("cells")) {
    layers.line = false;
  } else if (layer_name != QLatin1String("all")) {
    return command_line.usage_error(
        QStringLiteral("Unknown layer \"%1\"").arg(command_line.parser().value(layer)));
  }

  if (ogr != nullptr) {
    if (const auto problem = ogr_output_problem(*ogr, out, layers))
      return command_line.usage_error(*problem);
    if (!have_gdal()) return command_line.error(missing_gdal(ogr->title));
  }
  if (const Status checked = check_output(out); !checked.ok())
    return command_line.error(checked.text());
  if (const Status apart = check_not_input(in_path, out.path, "FILE and OUT"); !apart.ok())
    return command_line.error(apart.text());

  BorderList list;  // the border is exported whether or not it passes the check
  if (const Status read = read_border(in_path, list); !read.ok())
    return command_line.error(read.text());

  BorderGeography geography;
  if (const Status placed = place_border(list, geography); !placed.ok())
    return command_line.error(placed.text());

  const QString name =
      in_path == kStandardStream ? QStringLiteral("border") : QFileInfo(in_path).fileName();
  Status written = Status::Ok();
  if (ogr != nullptr)
    written = write_ogr_output(out, *ogr, border_layers(geography, layers));
  else if (format_name == QLatin1String("kml"))
    written = write_output(out, to_kml(geography, layers, name));
  else if (format_name == QLatin1String("csv"))
    written = write_output(out, cells_to_csv(geography.cells));
  else
    written = write_output(out, to_geojson(geography, layers));
  if (!written.ok()) return command_line.error(written.text());
  return kExitOk;
}

}  // namespace hranovo::cli
