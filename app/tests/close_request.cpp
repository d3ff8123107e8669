// SPDX-License-Identifier: GPL-3.0-or-later
// close_request WINDOW-ID: asks an X11 window to close the way a window manager's close button
// does, with a WM_DELETE_WINDOW message, so that the program runs its own close handling. (Tools
// such as "xdotool windowclose" destroy the window instead, which skips it.)
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "x11_tool.h"

int main(int argc, char* argv[]) {
  Display* display = open_display_for(argc, argv, 1, "WINDOW-ID");
  const Window window = std::strtoul(argv[1], nullptr, 0);
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, window, False, NoEventMask, &message);
  XSync(display, False);
  XCloseDisplay(display);
  return sent != 0 ? 0 : 1;
}
