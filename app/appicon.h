// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

// The program's icon, the scalable picture that the desktop entry names too. Null where Qt has
// no SVG support installed, and the window then shows the desktop's default.
QIcon application_icon();

// The name the desktop knows the program by: the desktop entry's file name without
// ".desktop", and the Wayland app id.
QString desktop_file_name();
