// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Checks, before the application object exists, that the window has somewhere to go: a display
// named by DISPLAY or WAYLAND_DISPLAY, or a platform chosen by QT_QPA_PLATFORM. When there is
// none, prints one sentence saying so, how to run the program and how to get a picture of the
// border without it, and returns false. On Windows, whose desktop no variable names, it is always
// true, and the guard below does nothing.
bool require_display(const char* program);

// While it lives, a display that is named but cannot be opened ends the program with the same
// kind of sentence and exit status 1, in place of Qt's abort; when the platform plugin asked for
// is not installed, Qt's own messages saying so are shown instead, again with status 1. Put it
// around the construction of the application object.
class DisplayOpenGuard {
 public:
  explicit DisplayOpenGuard(const char* program);
  ~DisplayOpenGuard();
  DisplayOpenGuard(const DisplayOpenGuard&) = delete;
  DisplayOpenGuard& operator=(const DisplayOpenGuard&) = delete;
};
