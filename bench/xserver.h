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

  // A modifier key held down around a click or a key.
  enum class Modifier { kNone, kShift, kControl };

  // Moves the pointer over pixel (x, y) of the window.
  void move_pointer(unsigned long window, int x, int y);
  // Gives the window the keyboard focus.
  void focus(unsigned long window);
  // Presses and releases the left button where the pointer is, with modifier held down, and
  // sends them all at once.
  void click(Modifier modifier = Modifier::kNone);
  // Presses and releases the key of a lower-case letter, with modifier held down, likewise.
  void key(char letter, Modifier modifier);
  // The window's pixel (x, y) as 0xRRGGBB, or -1 while the server cannot give it (the window is
  // not mapped yet, say).
  long pixel(unsigned long window, int x, int y);

 private:
  void* display_ = nullptr;
};

}  // namespace hranovo::bench
