// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace hranovo::bench {

// The X server of DISPLAY, driven as the user drives it: the pointer moved and the left button
// pressed through the XTest extension, and a window's pixels read back as the server holds them.
// Kept apart from Qt, whose names the X headers' macros would clash with.
class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // False when there is no server or it lacks XTest; nothing else may be called then.
  bool ok() const { return display_ != nullptr; }
  std::string name() const;

  // Moves the pointer over pixel (x, y) of the window.
  void move_pointer(unsigned long window, int x, int y);
  // Presses and releases the left button where the pointer is, and sends both at once.
  void click();
  // The window's pixel (x, y) as 0xRRGGBB, or -1 while the server cannot give it (the window is
  // not mapped yet, say).
  long pixel(unsigned long window, int x, int y);

 private:
  void* display_ = nullptr;
};

}  // namespace hranovo::bench
