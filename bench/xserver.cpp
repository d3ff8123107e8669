// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/xserver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>

namespace hranovo::bench {

namespace {

// Drives the X server over one Xlib connection, opened by the constructor and kept in display_ for
// the other methods to cast back. Input goes out as XTest requests, which the server turns into
// ordinary events, and pixels come back through XGetImage. An error handler that does nothing
// replaces Xlib's default, which would end the process when a request fails.
int ignore_error(Display*, XErrorEvent*) { return 0; }  // a window not yet mapped, say

// Sends a press (down) or release of modifier's key; none sends nothing.
void modifier_key(Display* display, XServer::Modifier modifier, bool down) {
  if (modifier == XServer::Modifier::kNone) return;
  const KeySym key = modifier == XServer::Modifier::kShift ? XK_Shift_L : XK_Control_L;
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), down ? True : False, CurrentTime);
}

}  // namespace

XServer::XServer() {
  Display* const display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  int event_base, error_base, major, minor;
  // Without XTest the connection is closed here and display_ stays null, which is what ok() tests.
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    XCloseDisplay(display);
    return;
  }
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
  // XTest moves the pointer in root coordinates: with the window's origin at (100, 50), pixel (5,
  // 40) becomes (105, 90).
  XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &root_x, &root_y,
                        &child);
  XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime);
  // Waits until the server has processed the motion, so that a click timed afterwards does not
  // include it.
  XSync(display, False);
}

void XServer::focus(unsigned long window) {
  Display* const display = static_cast<Display*>(display_);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
}

void XServer::click(Modifier modifier) {
  Display* const display = static_cast<Display*>(display_);
  modifier_key(display, modifier, true);
  // Both button events fall between the modifier's press and release, so both carry it in their
  // state.
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  modifier_key(display, modifier, false);
  // Sends the queued requests without waiting for a reply, which would add a round trip to the
  // caller's timing.
  XFlush(display);
}

void XServer::key(char letter, Modifier modifier) {
  Display* const display = static_cast<Display*>(display_);
  const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(std::string(1, letter).c_str()));
  modifier_key(display, modifier, true);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  modifier_key(display, modifier, false);
  XFlush(display);
}

long XServer::pixel(unsigned long window, int x, int y) {
  XImage* const image =
      XGetImage(static_cast<Display*>(display_), window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  // The mask drops whatever lies above the 24 colour bits, 0xFFFF0000 giving 0xFF0000, so no
  // colour can equal the -1 of a failed read.
  const long colour = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return colour;
}

}  // namespace hranovo::bench
