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
          "whether or not they pass the check. The data holds a line through the cells' centres "
          "in list order and each cell once as a polygon with its exact corners, with the "
          "locators as properties. Longitude comes before latitude, in degrees.\n\n"
          "Each line is placed by its first six characters, as the program places it; they must "
          "form a locator such as JN99JM (field letters A to R, digits, sub-square letters A to "
          "X). A line that does not names no place on the Earth: the export then stops with an "
          "error naming the line, and OUT is not written. A border of one cell gives a line that "
          "starts and ends at its centre.\n\n"
          "Exit status: 0, or 2 on error."));
  const QCommandLineOption format(
      QStringList{QStringLiteral("f"), QStringLiteral("format")},
      QStringLiteral("geojson (RFC 7946, the default) or kml (KML 2.2)."), QStringLiteral("format"),
      QStringLiteral("geojson"));
  command_line.parser().addOption(format);
  command_line.add_argument(QStringLiteral("FILE"),
                            QStringLiteral("The list file, or - for standard input."));
  command_line.add_argument(QStringLiteral("OUT"),
                            QStringLiteral("The file to write, or - for standard output."));
  if (const auto status = command_line.parse(arguments, 2, 2)) return *status;

  const QString format_name = command_line.parser().value(format).toLower();
  if (format_name != QLatin1String("geojson") && format_name != QLatin1String("kml"))
    return command_line.usage_error(
        QStringLiteral("unknown format \"%1\"").arg(command_line.parser().value(format)));

  const QString in_path = command_line.positional().at(0);
  const QString out_path = command_line.positional().at(1);
  BorderList list;  // the border is exported whether or not it passes the check
  if (const Status read = read_border(in_path, list); !read.ok())
    return command_line.error(read.text());

  BorderGeography geography;
  if (const Status placed = place_border(list, geography); !placed.ok())
    return command_line.error(placed.text());

  const QString name =
      in_path == kStandardStream ? QStringLiteral("border") : QFileInfo(in_path).fileName();
  const QByteArray data =
      format_name == QLatin1String("kml") ? to_kml(geography, name) : to_geojson(geography);
  if (const Status written = write_output(
          out_path, std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
      !written.ok())
    return command_line.error(written.text());
  return kExitOk;
}

}  // namespace hranovo::cli
