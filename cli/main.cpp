// SPDX-License-Identifier: GPL-3.0-or-later
// hranovo-cli: the border files of Hranovo on the command line.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <array>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/countries.h"
#include "cli/geodata/writers.h"
#include "cli/io.h"
#include "cli/ogr.h"
#include "platform/filekind.h"
#include "platform/signalexit.h"
#include "platform/text.h"

namespace hranovo::cli {

namespace {

// Chooses and runs one command of the tool. A constant table ties each command's name to its
// summary and function, and both the help text and the lookup walk it, so they cannot disagree
// about which commands exist. main gathers the arguments and prepares the streams, run interprets
// what stands before the command's name and passes the rest on, and main finishes the output last.
// The name travels back to main by reference, so that an output error found at the end can still
// be reported under the right command.
struct Command {
  const char* name;
  const char* summary;
  int (*run)(const QStringList& arguments);
};

// The order here is the order in the help text. The array takes its size from the list, so a new
// entry needs no count changed.
constexpr std::array kCommands{
    Command{"check", "checks a list file as the program's start does", run_check},
    Command{"render", "draws the map of a list file's border as PNG", run_render},
    Command{"convert", "converts a grid file into a list file", run_convert},
    Command{"locate", "gives the column, row and place of locators", run_locate},
    Command{"export", "writes a list file's border as GeoJSON, KML or a GIS format", run_export},
    Command{"trace", "writes a country's or a region's real border as a list file", run_trace},
    Command{"compare", "compares a list file's border with a country's real border", run_compare},
    Command{"area", "gives the cells on and inside a closed border, or of a region", run_area},
    Command{"borders", "writes a country's or a region's real border for hranovo --borders",
            run_borders},
};

QString tool_description() {
  QString text = QStringLiteral(
      "Checks, draws, converts and exports the borders that Hranovo edits, with the same rules "
      "as the window program.\n\nCommands:\n");
  // The width of -8 pads names on the right: \"check\" gets three spaces and \"convert\" one, so
  // the summaries line up. A name longer than 8 characters would push its own summary out of the
  // column.
  for (const Command& command : kCommands)
    text += QStringLiteral("  %1  %2\n")
                .arg(QString::fromLatin1(command.name), -8)
                .arg(QString::fromLatin1(command.summary));
  // Each arg call binds to the literal before it, not to text, so the numbering of the markers
  // starts afresh in each piece and text already added is not searched for markers.
  text += QStringLiteral(
              "\n\"%1 COMMAND --help\" shows a command's arguments. \"-\" in place of a file "
              "name stands for standard input or output.\n\n"
              "Outputs: a list file (convert, trace) may hold a user's work, so an existing one "
              "is replaced only with --force; a picture (render, compare --png) or geodata "
              "(export, area, compare --out) replaces an existing file, with the files beside "
              "it. A file is replaced whole or not at all; a device or a pipe, such as "
              "/dev/stdout, is written to as it is; a folder is an error. No command writes over "
              "the file it reads, nor over a list file that a window has open. A write that "
              "SIGTERM, SIGINT or SIGHUP ends leaves the old file and no temporary file behind, "
              "and the exit status is then 128 + the signal's number.\n\n"
              "Messages show a file's line with its control characters as \\xHH and cut after "
              "%2 characters with \"…\".")
              .arg(QString::fromLatin1(kToolName))
              .arg(kShownLineLength);
  text += QStringLiteral(
              "\n\nThe real borders of trace, compare and render --borders come from the Digital "
              "Chart of the World (DCW-GMT 2.1.1, LGPL-3.0-or-later) and are built into the "
              "program. Countries: %1. In place of a country, trace, compare and area take the "
              "polygons of a GIS file (--boundary), and export and area write the formats of GIS "
              "programs, where the program is built with GDAL.")
              .arg(country_list());
  // The parentheses let the one arg call fill whichever sentence was chosen; both name the formats
  // that this build writes.
  text += (have_gdal() ? QStringLiteral("\n\nThis build has GDAL: it reads the GIS files that "
                                        "GDAL reads and writes %1.")
                       : QStringLiteral("\n\nThis build has no GDAL: it reads no GIS file and "
                                        "writes %1."))
              .arg(QString::fromStdString(writer_list()));
  return text;
}

// Runs the command in arguments; command gets its name once it is known.
int run(const QStringList& arguments, QString& command_name) {
  QCommandLineParser parser;
  parser.setApplicationDescription(wrap_text(tool_description()));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Shows this help."));
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Shows the version."));
  parser.addOption(help);
  parser.addOption(version);
  // This only shapes the help text. QCommandLineParser does not insist on the argument, which is
  // why an empty list is tested for below.
  parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command to run."),
                               QStringLiteral("COMMAND [ARGUMENTS]"));
  // Everything from the command's name on belongs to the command.
  parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);

  // parse, unlike process, neither prints nor exits by itself, so errors, help and version all
  // return through main and its final flush.
  if (!parser.parse(arguments)) return report_usage_error(QString(), parser.errorText());
  // Only options before the command's name are seen here: \"--help locate\" shows the general
  // help, while \"locate --help\" reaches run_locate as its argument.
  if (parser.isSet(help)) {
    print_output(help_text(parser, QString()).toStdString());
    return kExitOk;
  }
  if (parser.isSet(version)) {
    print_output(std::string(kToolName) + " " + HRANOVO_VERSION + "\n");
    return kExitOk;
  }

  // For \"locate JN99JM\" this holds both words, and takeFirst leaves just JN99JM: a command
  // receives neither the program's name nor its own.
  QStringList rest = parser.positionalArguments();
  if (rest.isEmpty()) return report_usage_error(QString(), QStringLiteral("No command given"));
  const QString name = rest.takeFirst();
  for (const Command& command : kCommands) {
    if (name == QLatin1String(command.name)) {
      // Set before the command runs, so that main knows the name whatever the outcome. It stays
      // empty for help, version and errors found before a command is matched.
      command_name = name;
      return command.run(rest);
    }
  }
  return report_usage_error(QString(), QStringLiteral("Unknown command \"%1\"").arg(name));
}

}  // namespace

}  // namespace hranovo::cli

int main(int argc, char* argv[]) {
  // Taken before Qt sees them, as bytes: Qt's own list would lose the bytes of a file name that
  // is not UTF-8.
  // Ctrl+C or the end of a session leaves no half-written output behind.
  hranovo::exit_on_end_signals();
  const QStringList arguments = hranovo::cli::arguments_of(argc, argv);
  // Done before run, so that no command touches a standard stream in its earlier mode.
  hranovo::use_binary_standard_streams();
  QCoreApplication application(argc, argv);
  QString command;
  const int status = hranovo::cli::run(arguments, command);
  // A command that failed has reported its error already, a lost output among it.
  if (const hranovo::Status flushed = hranovo::cli::finish_output();
      !flushed.ok() && status != hranovo::cli::kExitError)
    return hranovo::cli::report_error(command, flushed.text());
  // Reached when the output was finished without error, or when status is already kExitError;
  // after any other status, a failed flush replaces it with what report_error returns.
  return status;
}
