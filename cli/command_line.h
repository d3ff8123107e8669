// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>

namespace hranovo::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFaults = 1;
inline constexpr int kExitError = 2;

inline constexpr char kToolName[] = "hranovo-cli";

// Prints "hranovo-cli[ command]: text" as one line on standard error, its control characters
// escaped, and returns kExitError.
int report_error(const QString& command, std::string_view text);

// Prints a usage error: message and where the help is. Returns kExitError.
int report_usage_error(const QString& command, QString message);

// text with every paragraph wrapped at 79 columns; lines that begin with a blank stay as they are.
QString wrap_text(const QString& text);

// The help text of parser, its usage line naming "hranovo-cli" and the command, if any.
QString help_text(const QCommandLineParser& parser, const QString& command);

// The arguments of one command: its options (added to parser() by the command), then its
// positional arguments, with --help and the usage errors handled alike for every command.
class CommandLine {
 public:
  // description: what the command's help shows below its usage line.
  CommandLine(QString command, const QString& description);

  QCommandLineParser& parser() { return parser_; }
  const QCommandLineParser& parser() const { return parser_; }

  // A positional argument, in order, as its help shows it.
  void add_argument(const QString& name, const QString& description);

  // Parses the arguments after the command's name. Returns nullopt when the command is to run;
  // otherwise prints its help (for --help) or a usage error and returns the exit status.
  // max_positional < 0 allows any number from min_positional up.
  std::optional<int> parse(const QStringList& arguments, qsizetype min_positional,
                           qsizetype max_positional);

  QStringList positional() const { return parser_.positionalArguments(); }

  // A usage error: the message and a pointer to the command's help; returns kExitError.
  int usage_error(const QString& message) const;

  // A file or data error: the text alone; returns kExitError.
  int error(std::string_view text) const { return report_error(command_, text); }

 private:
  QString command_;
  QCommandLineParser parser_;
  QCommandLineOption help_;
};

}  // namespace hranovo::cli
