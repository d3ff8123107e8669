// SPDX-License-Identifier: GPL-3.0-or-later
// outer_frame WINDOW-ID: prints the outer rectangle of an X11 window, frame and title bar
// included, as "X Y WIDTH HEIGHT SOURCE" on one line. SOURCE says where the frame came from:
// "extents" when the window manager reports the frame in _NET_FRAME_EXTENTS, otherwise "frame",
// the rectangle of the window's top-level ancestor (the window itself with no window manager).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "x11_tool.h"

namespace {

// A window that is gone before it is measured ends the program with status 1 and no report.
int window_gone(Display*, XErrorEvent*) { std::exit(1); }

struct Rect {
  int x, y, width, height;
};

// The frame's left, right, top and bottom widths, if the window manager has set them.
bool frame_extents(Display* display, Window window, long extents[4]) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long rest = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  const bool read = XGetWindowProperty(display, window, property, 0, 4, False, XA_CARDINAL, &type,
                                       &format, &count, &rest, &data) == Success &&
                    type == XA_CARDINAL && format == 32 && count == 4;
  if (read) {
    const auto* values = reinterpret_cast<const long*>(data);
    for (int i = 0; i < 4; ++i) extents[i] = values[i];
  }
  if (data != nullptr) XFree(data);
  return read;
}

// The window's area inside its border, in root coordinates.
Rect inside_on_root(Display* display, Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  int x = 0;
  int y = 0;
  Window child = None;
  XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

// The outer rectangle, border included, of the ancestor of window that is a child of the root.
Rect top_level_ancestor(Display* display, Window window) {
  for (;;) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) break;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == None) break;
    window = parent;
  }
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  const int border = attributes.border_width;
  return {attributes.x, attributes.y, attributes.width + 2 * border,
          attributes.height + 2 * border};
}

}  // namespace

int main(int argc, char* argv[]) {
  Display* display = open_display_for(argc, argv, 1, "WINDOW-ID");
  XSetErrorHandler(window_gone);
  const Window window = std::strtoul(argv[1], nullptr, 0);
  long extents[4] = {};
  Rect outer{};
  const char* source = "frame";
  if (frame_extents(display, window, extents)) {
    const Rect inside = inside_on_root(display, window);
    outer = {inside.x - int(extents[0]), inside.y - int(extents[2]),
             inside.width + int(extents[0] + extents[1]),
             inside.height + int(extents[2] + extents[3])};
    source = "extents";
  } else {
    outer = top_level_ancestor(display, window);
  }
  std::printf("%d %d %d %d %s\n", outer.x, outer.y, outer.width, outer.height, source);
  XCloseDisplay(display);
  return 0;
}
