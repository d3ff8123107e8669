// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/geodata/output.h"

#include <QFileInfo>

#include "cli/ogr.h"
#include "platform/filekind.h"

namespace hranovo::cli {

namespace {

// Joins the command line to the table of writers in two stages. Before the work, choose_output
// reads the options, picks the writer and the layers, and has check_writer refuse what cannot be
// written; afterwards write_layers transforms the layers, runs the writer and puts its files in
// place. ChosenOutput carries the choice from one stage to the other, and its CRS must have passed
// check_writer first when one was given. A stream or a device takes a single run of bytes, so it
// gets the main file without companions.
bool is_stream(const Output& out) {
  return out.path == kStandardStream || file_kind(local_path(out.path)) == FileKind::kOther;
}

// OUT's path without its extension, to which a companion's suffix is added.
QString stem_of(const QString& path) {
  // The suffix is what follows the last dot of the file name, and the extra 1 removes the dot:
  // "map.tar.gz" becomes "map.tar". A dot in a folder's name does not count, so "a.b/map" stays as
  // it is.
  const QString suffix = QFileInfo(path).suffix();
  return suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
}

}  // namespace

QList<OutputFormat> writer_formats() {
  QList<OutputFormat> formats;
  // The table's order must be kept, because choose_output turns a position in this list back into
  // a row of the table.
  for (const Writer& writer : writers()) {
    OutputFormat format{QString::fromStdString(writer.name), {}};
    for (const std::string& extension : writer.extensions)
      format.extensions << QString::fromStdString(extension);
    formats << format;
  }
  return formats;
}

std::optional<QString> output_problem(const Writer& writer, const Output& out, std::size_t count,
                                      const QString& layer_option, const Crs& crs) {
  const QString title = QString::fromStdString(writer.title);
  // The first problem found is the one reported. A count of zero comes about when a format of
  // points meets a choice of the shape alone, which has no layer as centres.
  if (count == 0)
    return QStringLiteral("%1 holds points only: of the layers chosen it holds none").arg(title);
  if (!writer.many_layers && count > 1)
    return QStringLiteral("%1 holds one layer: choose it with %2").arg(title, layer_option);
  const QString extension = u'.' + QString::fromStdString(writer.extensions.front());
  // The comparison ignores case, so a name in capitals such as "MAP.SHP" passes.
  if (writer.named_by_extension && !out.path.endsWith(extension, Qt::CaseInsensitive))
    return QStringLiteral("%1 is several files: OUT's name must end in %2").arg(title, extension);
  if (!crs.given.empty() && !writer.any_crs)
    return QStringLiteral("%1 is WGS 84 by its standard: --crs needs another format").arg(title);
  return std::nullopt;
}

// The help text draws its format names from the table, so a new writer appears there by itself.
// Without a form of the command's own, the table's first row is named as the default.
GeoOutputOptions::GeoOutputOptions(const QString& layer_option, const QString& shape_name,
                                   const QString& own)
    : format(QStringList{QStringLiteral("f"), QStringLiteral("format")},
             QStringLiteral("%1%2; by default the one that OUT's extension names, %3 for a name "
                            "without one and for standard output.")
                 .arg(own.isEmpty() ? QString() : own + QStringLiteral(", "),
                      QString::fromStdString(writer_list()),
                      own.isEmpty() ? QString::fromStdString(writers().front().name) : own),
             QStringLiteral("format")),
      crs(QStringList{QStringLiteral("crs")},
          QStringLiteral("The CRS of the GIS output, as GDAL takes it (EPSG:3035, a WKT or PROJ "
                         "string; default WGS 84, longitude and latitude to 7 decimals); other "
                         "CRSs are rounded to the millimetre."),
          QStringLiteral("CRS")),
      layers(QStringList{layer_option},
             QStringLiteral("%1, cells or all (the default): the layers to write.").arg(shape_name),
             QStringLiteral("layer"), QStringLiteral("all")),
      shape(shape_name) {}

void GeoOutputOptions::add_to(QCommandLineParser& parser) const {
  // The parser keeps copies and finds values by option name, so the members can still be used to
  // ask for them after parsing.
  for (const QCommandLineOption& option : {format, layers, crs}) parser.addOption(option);
}

std::optional<int> choose_output(CommandLine& command_line, const GeoOutputOptions& options,
                                 const Output& out, const std::optional<OutputFormat>& own,
                                 std::size_t (*count_layers)(LayerChoice, CellForm),
                                 ChosenOutput& chosen) {
  const QCommandLineParser& parser = command_line.parser();
  QList<OutputFormat> formats = writer_formats();
  // The command's own form takes position 0 and moves every writer up by one, which the index into
  // writers() below takes back: position 3 is row 2 with an own form and row 3 without.
  if (own) formats.prepend(*own);
  QString problem;
  const std::optional<qsizetype> format =
      choose_format(formats, parser.value(options.format), out.path, problem);
  if (!format) return command_line.usage_error(problem);
  chosen = {};
  // For the command's own form chosen keeps its defaults: no writer, and both layers on.
  if (own && *format == 0) return std::nullopt;
  chosen.writer = &writers()[std::size_t(*format - (own ? 1 : 0))];

  // Lower case lets "Cells" match, and it means that options.shape must itself be in lower case.
  // Naming one layer switches the other off; "all" leaves both on.
  const QString layer = parser.value(options.layers).toLower();
  if (layer == options.shape)
    chosen.layers.cells = false;
  else if (layer == QLatin1String("cells"))
    chosen.layers.shape = false;
  else if (layer != QLatin1String("all"))
    return command_line.usage_error(
        QStringLiteral("Unknown layer \"%1\"").arg(parser.value(options.layers)));
  if (parser.isSet(options.crs)) chosen.options.crs.given = parser.value(options.crs).toStdString();

  // Counted only now, since the number depends on the layers chosen and on the writer's cell form.
  // The option's last name, the long one, goes into the message.
  return check_writer(command_line, out, count_layers(chosen.layers, cell_form(*chosen.writer)),
                      QStringLiteral("--") + options.layers.names().constLast(), chosen);
}

std::optional<int> check_writer(CommandLine& command_line, const Output& out, std::size_t count,
                                const QString& layer_option, ChosenOutput& chosen) {
  if (const auto problem =
          output_problem(*chosen.writer, out, count, layer_option, chosen.options.crs))
    return command_line.usage_error(*problem);
  // Usage errors come before this one, so a wrong command line is reported as such even where GDAL
  // is missing.
  if (!can_write(*chosen.writer)) return command_line.error(missing_gdal(chosen.writer->title));
  if (!chosen.options.crs.given.empty()) {
    // Fills in the CRS in place from its given text; write_layers later passes the same object to
    // transform_layers.
    if (Status known = crs_of(chosen.options.crs.given, chosen.options.crs); !known.ok())
      return command_line.usage_error(QString::fromStdString(known.text()));
  }
  return std::nullopt;
}

std::string document_name(const QString& in_path, const char* fallback) {
  // Only the folders are dropped: "data/border.txt" gives "border.txt", with its extension.
  return in_path == kStandardStream ? std::string(fallback)
                                    : QFileInfo(in_path).fileName().toStdString();
}

Status write_layers(const Output& out, const Writer& writer, std::vector<Layer> layers,
                    WriteOptions options) {
  // The layers came by value, so the caller's own stay as they were. This must precede the writer,
  // which writes positions as it finds them.
  if (Status moved = transform_layers(layers, options.crs); !moved.ok()) return moved;
  const bool stream = is_stream(out);
  // A stream has no file name to offer, so the writer gets one made from its first extension, such
  // as "out.kml".
  options.file_name =
      stream ? "out." + writer.extensions.front() : local_path(QFileInfo(out.path).fileName());
  std::vector<DatasetFile> files;
  // The writer returns all its files in memory, so a failure up to here leaves OUT and its
  // companions untouched.
  if (Status written = writer.write(writer, layers, options, files); !written.ok()) return written;
  // The writer must put OUT's own file first, as only that one is sent.
  if (stream) return write_output(out, files.front().bytes);

  const QString stem = stem_of(out.path);
  std::vector<std::pair<Output, std::string>> set;
  // An empty suffix keeps OUT's path as given. Others replace its extension: with OUT "map.shp",
  // the suffix "dbf" gives "map.dbf".
  for (DatasetFile& file : files)
    set.push_back(
        {Output{file.suffix.empty() ? out.path : stem + u'.' + QString::fromStdString(file.suffix),
                OutputKind::kData},
         std::move(file.bytes)});
  // These names come from the same stem as the companions, so only files that belong to this OUT
  // are listed.
  std::vector<QString> stale;
  for (const std::string& suffix : writer.stale)
    stale.push_back(stem + u'.' + QString::fromStdString(suffix));
  return write_output_set(set, stale);
}

}  // namespace hranovo::cli
