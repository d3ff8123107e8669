// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The start that the tests' small X11 tools share.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

// Checks that the tool was given its arguments (named in usage) and opens the display; otherwise
// says why and ends the tool, with status 2 for a wrong call and 1 for no display.
inline Display* open_display_for(int argc, char* argv[], int arguments, const char* usage) {
  if (argc != arguments + 1) {
    std::fprintf(stderr, "usage: %s %s\n", argv[0], usage);
    std::exit(2);
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    std::exit(1);
  }
  return display;
}
