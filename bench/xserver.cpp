// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/xserver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace hranovo::bench {

namespace {

// Drives an X server over one Xlib connection, opened in the constructor and shared by the other
// calls, to inject mouse input and read single pixels back. Errors are swallowed here because
// Xlib's default handler would end the process; a failed XGetImage then just returns null.
int ignore_error(Display*, XErrorEvent*) { return 0; }  // a window not yet mapped, say

}  // namespace

XServer::XServer() {
  Display* const display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    XCloseDisplay(display);
    return;
  }
  // Xlib keeps one error handler per process, so this covers its other connections too.
  XSetErrorHandler(ignore_error);
  display_ = display;
}

XServer::~XServer() {
  if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
}

std::string XServer::name() const { return DisplayString(static_cast<Display*>(display_)); }

void XServer::move_pointer(unsigned long window, int x, int y) {
  Display* const display = static_cast<Display*>(display_);
  int root_x = 0, root_y = 0;
  Window child;
  // The fake motion below takes root window coordinates.
  XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &root_x, &root_y,
                        &child);
  XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime);
  // Waits until the server has processed the motion, so a following click lands there.
  XSync(display, False);
}

void XServer::click() {
  Display* const display = static_cast<Display*>(display_);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
}

long XServer::pixel(unsigned long window, int x, int y) {
  XImage* const image =
      XGetImage(static_cast<Display*>(display_), window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  // Keeps the low 24 bits: 0xFFFF0000 becomes 0xFF0000.
  const long colour = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return colour;
}

}  // namespace hranovo::bench
