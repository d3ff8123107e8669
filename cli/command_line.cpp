// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include <QCoreApplication>

#include "cli/io.h"
#include "platform/text.h"

namespace hranovo::cli {

// Parses one command's arguments and gives its help and errors a common form. Errors pass through
// report_error, which escapes the text, adds the tool's and command's names and returns the exit
// status, so a caller can return its result directly. CommandLine::parse must run after the
// command has added its options and arguments, and before positional() or an option's value is
// read.
int report_error(const QString& command, std::string_view text) {
  std::string line = kToolName;
  if (!command.isEmpty()) line += ' ' + command.toStdString();
  line += ": ";
  // Paths and a file's lines reach errors: nothing in them may steer the terminal.
  line += escape_controls(text);
  line += '\n';
  print_error(line);
  return kExitError;
}

int report_usage_error(const QString& command, QString message) {
  if (message.endsWith(u'.')) message.chop(1);  // Qt's parser ends its errors with one
  QString help = QString::fromLatin1(kToolName);
  if (!command.isEmpty()) help += u' ' + command;
  return report_error(command,
                      (message + QStringLiteral(" (see %1 --help)").arg(help)).toStdString());
}

QString wrap_text(const QString& text) {
  constexpr qsizetype kWidth = 79;
  QStringList lines;
  for (const QString& paragraph : text.split(u'\n')) {
    if (paragraph.startsWith(u' ')) {
      lines << paragraph;
      continue;
    }
    QString line;
    for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
      // The 1 is the blank before the word: a line of 70 characters takes a word of 8 (79) but not
      // one of 9 (80). A word longer than the width gets a line of its own, unbroken.
      if (!line.isEmpty() && line.size() + 1 + word.size() > kWidth) {
        lines << line;
        line.clear();
      }
      line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // An empty paragraph adds an empty line here, which keeps the gap that "\n\n" makes in a
    // description.
    lines << line;
  }
  return lines.join(u'\n');
}

QString help_text(const QCommandLineParser& parser, const QString& command) {
  // Qt's usage line starts with the path the program was started by.
  QString text = parser.helpText();
  const QString usage = QStringLiteral("Usage: ");
  const QString started_as = QCoreApplication::arguments().value(0);
  QString name = QString::fromLatin1(kToolName);
  if (!command.isEmpty()) name += u' ' + command;
  // When the help does not start with this path, the text is returned as Qt made it.
  if (text.startsWith(usage + started_as)) text.replace(usage.size(), started_as.size(), name);
  return text;
}

CommandLine::CommandLine(QString command, const QString& description)
    : command_(std::move(command)),
      help_(QStringList{QStringLiteral("h"), QStringLiteral("help")},
            QStringLiteral("Shows this help.")) {
  parser_.setApplicationDescription(wrap_text(description));
  parser_.addOption(help_);
}

void CommandLine::add_argument(const QString& name, const QString& description) {
  parser_.addPositionalArgument(name, description);
}

std::optional<int> CommandLine::parse(const QStringList& arguments, qsizetype min_positional,
                                      qsizetype max_positional) {
  // QCommandLineParser skips the first argument as the program's name.
  if (!parser_.parse(QStringList{command_} + arguments)) return usage_error(parser_.errorText());
  // Help is tested before the count, so --help works without the required arguments; an unknown
  // option beside it is still a usage error.
  if (parser_.isSet(help_)) {
    print_output(help_text(parser_, command_).toStdString());
    return kExitOk;
  }
  const qsizetype count = parser_.positionalArguments().size();
  if (count < min_positional) return usage_error(QStringLiteral("Missing arguments"));
  if (max_positional >= 0 && count > max_positional)
    return usage_error(QStringLiteral("Too many arguments"));
  return std::nullopt;
}

int CommandLine::usage_error(const QString& message) const {
  return report_usage_error(command_, message);
}

}  // namespace hranovo::cli
