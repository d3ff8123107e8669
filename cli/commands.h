// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The commands of hranovo-cli. Each takes the arguments after its name and returns the process's
// exit status; it prints its own output, help and errors.
namespace hranovo::cli {

int run_check(const QStringList& arguments);
int run_render(const QStringList& arguments);
int run_convert(const QStringList& arguments);
int run_locate(const QStringList& arguments);
int run_export(const QStringList& arguments);
int run_trace(const QStringList& arguments);
int run_compare(const QStringList& arguments);
int run_area(const QStringList& arguments);
int run_borders(const QStringList& arguments);

}  // namespace hranovo::cli
