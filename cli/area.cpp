// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/area.h"

#include <QFileInfo>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/geodata.h"
#include "cli/io.h"

namespace hranovo::cli {

int run_area(const QStringList& arguments) {
  CommandLine command_line(
      QStringLiteral("area"),
      QStringLiteral(
          "Writes the cells on and inside the border in FILE (its lines upper-cased, as loaded, "
          "whether or not they pass the check): every cell of the map that cannot be reached "
          "from outside the map by steps across cell edges through cells off the border. Only "
          "a closed border has an area: its last line is its first cell or touches it. The text "
          "format gives the locators one a line, column by column from the west and each column "
          "from the north; geojson and kml give the area as one Polygon, or a MultiPolygon when "
          "its parts touch only at corners.\n\n"
          "Exit status: 0, 1 when the border is not closed (nothing is written), 2 on error."));
  const QCommandLineOption format(
      QStringList{QStringLiteral("f"), QStringLiteral("format")},
      QStringLiteral("text, geojson or kml; by default the one that OUT's extension (.txt, "
                     ".geojson or .json, .kml) names, else text."),
      QStringLiteral("format"));
  command_line.parser().addOption(format);
  command_line.add_argument(QStringLiteral("FILE"),
                            QStringLiteral("The list file, or - for standard input."));
  command_line.add_argument(
      QStringLiteral("[OUT]"),
      QStringLiteral("The file to write, or - for standard output (the default)."));
  if (const auto status = command_line.parse(arguments, 1, 2)) return *status;

  const QString in_path = command_line.positional().at(0);
  const Output out{
      command_line.positional().size() > 1 ? command_line.positional().at(1) : kStandardStream,
      OutputKind::kData};
  const QList<OutputFormat> formats =
      QList<OutputFormat>{{QStringLiteral("text"), {QStringLiteral("txt")}}} + geodata_formats();
  QString problem;
  const std::optional<qsizetype> chosen =
      choose_format(formats, command_line.parser().value(format), out.path, problem);
  if (!chosen) return command_line.usage_error(problem);
  const QString format_name = formats[*chosen].name;
  if (const Status checked = check_output(out); !checked.ok())
    return command_line.error(checked.text());
  if (const Status apart = check_not_input(in_path, out.path, "FILE and OUT"); !apart.ok())
    return command_line.error(apart.text());
  BorderList list;
  if (const Status read = read_border(in_path, list); !read.ok())
    return command_line.error(read.text());
  const auto area = border_area(list);
  if (!area) {
    report_error(QStringLiteral("area"),
                 "The border is not closed: its last line does not touch its first");
    return kExitFaults;
  }

  QByteArray data;
  if (format_name == QLatin1String("text")) {
    for (const Cell cell : *area) data += QByteArray::fromStdString(locator_of(cell)) + '\n';
  } else {
    const auto outlines = cell_outlines(*area);
    const QString name =
        in_path == kStandardStream ? QStringLiteral("area") : QFileInfo(in_path).fileName();
    data = format_name == QLatin1String("kml") ? area_to_kml(outlines, area->size(), name)
                                               : area_to_geojson(outlines, area->size());
  }
  if (const Status written = write_output(out, data); !written.ok())
    return command_line.error(written.text());
  return kExitOk;
}

}  // namespace hranovo::cli
