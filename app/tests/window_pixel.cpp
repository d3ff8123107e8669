// SPDX-License-Identifier: GPL-3.0-or-later
// window_pixel WINDOW-ID X Y: prints the colour that an X11 window shows at (X, Y), relative to
// its top-left corner, as "red green blue" in decimal. So a test can wait until the window shows
// what it should, instead of waiting for a guessed time.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdio>
#include <cstdlib>

#include "x11_tool.h"

namespace {

// The 8-bit channel of pixel under mask.
unsigned channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
  const int bits = std::popcount(mask);
  return bits >= 8 ? static_cast<unsigned>(value >> (bits - 8))
                   : static_cast<unsigned>(value << (8 - bits));
}

}  // namespace

int main(int argc, char* argv[]) {
  Display* display = open_display_for(argc, argv, 3, "WINDOW-ID X Y");
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int x = std::atoi(argv[2]);
  const int y = std::atoi(argv[3]);
  XWindowAttributes attributes;
  XImage* image = nullptr;
  if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.visual != nullptr)
    image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) {
    std::fprintf(stderr, "%s: cannot read pixel %d, %d of window %s\n", argv[0], x, y, argv[1]);
    XCloseDisplay(display);
    return 1;
  }
  const unsigned long pixel = XGetPixel(image, 0, 0);
  const Visual& visual = *attributes.visual;
  std::printf("%u %u %u\n", channel(pixel, visual.red_mask), channel(pixel, visual.green_mask),
              channel(pixel, visual.blue_mask));
  XDestroyImage(image);
  XCloseDisplay(display);
  return 0;
}
