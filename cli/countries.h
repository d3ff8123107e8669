// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineOption>
#include <QString>

#include "borders/borderdata.h"
#include "cli/command_line.h"

namespace hranovo::cli {

// "AT Austria, BY Belarus, ...": the countries whose borders the program knows.
QString country_list();

// The country that the option names, upper-cased; nullptr after a usage error for an unknown
// one, which has been reported.
const Country* chosen_country(CommandLine& command_line, const QCommandLineOption& option);

}  // namespace hranovo::cli
