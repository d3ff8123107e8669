// SPDX-License-Identifier: GPL-3.0-or-later
#include "bordersfile.h"

#include <QFile>
#include <QProcess>
#include <string_view>

#include "platform/console.h"

namespace {

QString decoded(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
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
    return hranovo::Status::Error(
        "hranovo-cli, which reads the file of --borders, could not be started as \"" +
        QFile::encodeName(program).toStdString() + "\": " + cli.errorString().toStdString());
  }
  cli.waitForFinished(-1);
  const QByteArray out = cli.readAllStandardOutput();
  const QByteArray err = cli.readAllStandardError();
  if (cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0) {
    if (!err.trimmed().isEmpty()) return hranovo::Status::Error(err.trimmed().toStdString());
    return hranovo::Status::Error(cli.exitStatus() == QProcess::NormalExit
                                      ? "hranovo-cli borders ended with status " +
                                            std::to_string(cli.exitCode())
                                      : "hranovo-cli borders crashed");
  }
  hranovo::write_standard(hranovo::StandardStream::kError,
                          std::string_view(err.constData(), static_cast<std::size_t>(err.size())));
  if (const hranovo::Status parsed =
          hranovo::parse_borders(std::string_view(out.constData(), out.size()), borders);
      !parsed.ok())
    return hranovo::Status::Error("hranovo-cli borders wrote no borders file: " + parsed.text());
  return hranovo::Status::Ok();
}
