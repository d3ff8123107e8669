// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The application's title, which every message box carries as its caption: the executable's
// file name up to its first full stop, its first character unchanged and the rest in lower case
// ("HRANOVO.bin" gives "Hranovo", "hranovo" stays "hranovo").
QString application_title(const QString& executable_path);
