// SPDX-License-Identifier: GPL-3.0-or-later
#include "bordersfile.h"

#include <QFile>
#include <QProcess>
#include <cstdio>

namespace {

QString decoded(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// How long the window waits for hranovo-cli before it gives up on a file that never ends.
constexpr int kCliSeconds = 60;

// hranovo-cli's error without the name of the command, which the user never ran.
std::string without_command(const QByteArray& error) {
  const QByteArray prefix = "hranovo-cli borders: ";
  const QByteArray text = error.trimmed();
  return (text.startsWith(prefix) ? text.mid(prefix.size()) : text).toStdString();
}

}  // namespace

hranovo::Status read_borders_file(const Arguments& arguments, const std::string& cli_folder,
                                  hranovo::Borders& borders) {
  // Each value after "=", so that one beginning with "-" is never taken for an option.
  QStringList cli_arguments{QStringLiteral("borders"),
                            QStringLiteral("--boundary=") + decoded(*arguments.borders)};
  if (arguments.layer) cli_arguments << QStringLiteral("--layer=") + decoded(*arguments.layer);
  if (arguments.where) cli_arguments << QStringLiteral("--where=") + decoded(*arguments.where);
  cli_arguments << QStringLiteral("-");

  QProcess cli;
  cli.setStandardInputFile(QProcess::nullDevice());
  const QString program = decoded(cli_folder) + QStringLiteral("/hranovo-cli");
  cli.start(program, cli_arguments);
  if (!cli.waitForStarted(-1)) {
    return hranovo::Status::Error("The file of --borders cannot be read: its reader \"" +
                                  QFile::encodeName(program).toStdString() +
                                  "\" could not be started: " + cli.errorString().toStdString());
  }
  if (!cli.waitForFinished(kCliSeconds * 1000)) {
    cli.kill();
    cli.waitForFinished(-1);
    return hranovo::Status::Error("\"" + *arguments.borders + "\" was not read within " +
                                  std::to_string(kCliSeconds) +
                                  " s: it may never end, as a pipe without a writer");
  }
  const QByteArray out = cli.readAllStandardOutput();
  const QByteArray err = cli.readAllStandardError();
  if (cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0) {
    if (!err.trimmed().isEmpty()) return hranovo::Status::Error(without_command(err));
    return hranovo::Status::Error(cli.exitStatus() == QProcess::NormalExit
                                      ? "The reader of --borders ended with status " +
                                            std::to_string(cli.exitCode())
                                      : "The reader of --borders crashed");
  }
  std::fwrite(err.constData(), 1, static_cast<std::size_t>(err.size()), stderr);
  if (const hranovo::Status parsed =
          hranovo::parse_borders(std::string_view(out.constData(), out.size()), borders);
      !parsed.ok())
    return hranovo::Status::Error("The reader of --borders gave no borders: " + parsed.text());
  return hranovo::Status::Ok();
}
