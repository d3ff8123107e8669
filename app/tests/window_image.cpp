// SPDX-License-Identifier: GPL-3.0-or-later
// window_image WINDOW-ID: writes what an X11 window shows, all of it, to standard output as a
// binary PPM (P6). So a test can compare whole pictures on the screen, such as the map of the
// Windows build under Wine with the Linux build's.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdio>
#include <cstdlib>

#include "x11_tool.h"

namespace {

// The 8-bit channel of pixel under mask.
unsigned char channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
  const int bits = std::popcount(mask);
  return static_cast<unsigned char>(bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
}

}  // namespace

int main(int argc, char* argv[]) {
  Display* display = open_display_for(argc, argv, 1, "WINDOW-ID");
  const Window window = std::strtoul(argv[1], nullptr, 0);
  XWindowAttributes attributes;
  XImage* image = nullptr;
  if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.visual != nullptr)
    image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr) {
    std::fprintf(stderr, "%s: cannot read window %s\n", argv[0], argv[1]);
    XCloseDisplay(display);
    return 1;
  }
  const Visual& visual = *attributes.visual;
  std::printf("P6\n%d %d\n255\n", attributes.width, attributes.height);
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const unsigned char rgb[3] = {channel(pixel, visual.red_mask),
                                    channel(pixel, visual.green_mask),
                                    channel(pixel, visual.blue_mask)};
      std::fwrite(rgb, 1, 3, stdout);
    }
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  return 0;
}
