// SPDX-License-Identifier: GPL-3.0-or-later
#include "appicon.h"

// The colon path reads from Qt's built-in resources, not the disk.
QIcon application_icon() { return QIcon(QStringLiteral(":/icons/hranovo.svg")); }

QString desktop_file_name() { return QStringLiteral(HRANOVO_APP_ID); }
