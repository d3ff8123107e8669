// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

// The program's icon, the scalable picture that the desktop entry names too, or, where the build
// carries them (the Windows build, whose Qt has no SVG support), its pictures drawn as PNG.
QIcon application_icon();

// The name the desktop knows the program by: the desktop entry's file name without
// ".desktop", and the Wayland app id.
QString desktop_file_name();
