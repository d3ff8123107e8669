#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""window_icon.py ICON.png < XPROP: true when the window icon that the X window shows (xprop's
"_NET_WM_ICON(CARDINAL) = width, height, ARGB..." on standard input) has a picture of ICON.png's
size whose every opaque pixel is ICON.png's, as the window program's icon set drew it."""
import sys

from map_offset import read_png


def main():
    width, height, rows = read_png(sys.argv[1])
    numbers = [int(n) for n in sys.stdin.read().split("=", 1)[1].replace(",", " ").split()]
    while len(numbers) >= 2:
        w, h = numbers[0], numbers[1]
        pixels, numbers = numbers[2:2 + w * h], numbers[2 + w * h:]
        if (w, h) != (width, height):
            continue
        opaque = 0
        for y in range(height):
            for x in range(width):
                r, g, b, a = rows[y][x * 4:x * 4 + 4]
                if a != 255:
                    continue
                opaque += 1
                if pixels[y * width + x] != (0xFF << 24) | (r << 16) | (g << 8) | b:
                    return 1
        return 0 if opaque > width * height // 4 else 1
    return 1


sys.exit(main())
