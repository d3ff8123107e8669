// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/countries.h"

#include <QStringList>

namespace hranovo::cli {

// Serves the countries of the built-in borders to the command line, as one text for display and as
// a lookup of the code that an option carries.
QString country_list() {
  QStringList countries;
  for (const Country& country : builtin_borders().countries)
    countries << QString::fromStdString(country.code + " " + country.name);
  return countries.join(QStringLiteral(", "));
}

const Country* chosen_country(CommandLine& command_line, const QCommandLineOption& option) {
  const QString code = command_line.parser().value(option);
  const Country* country = builtin_borders().find(code.toUpper().toStdString());
  // The message quotes the code as typed, not the upper-cased form that was looked up.
  if (country == nullptr)
    command_line.usage_error(QStringLiteral("Unknown country \"%1\"").arg(code));
  return country;
}

}  // namespace hranovo::cli
