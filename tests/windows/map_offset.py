#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""map_offset.py WINDOW.ppm MAP.png: finds the picture MAP.png (as hranovo-cli render draws it, 8-bit
RGB) inside the window's picture WINDOW.ppm (as window_image takes it), pixel for pixel. Prints
the left and top of the place where every pixel matches, or exits 1 when there is none. MAP may
also be a .ppm, as the next form writes it; read_png reads RGBA pictures too, as rows of 4 bytes
a pixel.

map_offset.py --crop WINDOW.ppm LEFT TOP WIDTH HEIGHT OUT.ppm: writes the part of the window's
picture at LEFT, TOP of WIDTH by HEIGHT pixels to OUT.ppm."""
import re
import struct
import sys
import zlib


def read_ppm(path):
    data = open(path, "rb").read()
    # One whitespace byte ends the header: the pixels may begin with bytes that look like more.
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    if not header:
        sys.exit(f"{path}: not an 8-bit P6 picture")
    width, height = int(header[1]), int(header[2])
    pixels = data[header.end():]
    return width, height, [pixels[y * width * 3:(y + 1) * width * 3] for y in range(height)]


def read_png(path):
    data = open(path, "rb").read()
    position, idat, header = 8, b"", None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        sys.exit(f"{path}: not an 8-bit RGB or RGBA picture")
    raw = zlib.decompress(idat)
    channels = 3 if colour == 2 else 4
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = row[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[x] = (row[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(row))
        previous = row
    return width, height, rows


def crop(window_path, left, top, width, height, out_path):
    window_width, window_height, window = read_ppm(window_path)
    if left + width > window_width or top + height > window_height:
        sys.exit(f"{window_path}: smaller than {left + width} x {top + height}")
    rows = [row[left * 3:(left + width) * 3] for row in window[top:top + height]]
    with open(out_path, "wb") as out:
        out.write(b"P6 %d %d 255\n" % (width, height) + b"".join(rows))
    return 0


def main():
    if sys.argv[1] == "--crop":
        return crop(sys.argv[2], *map(int, sys.argv[3:7]), sys.argv[7])
    window_width, window_height, window = read_ppm(sys.argv[1])
    read_map = read_ppm if sys.argv[2].endswith(".ppm") else read_png
    map_width, map_height, picture = read_map(sys.argv[2])
    first = picture[0]
    for top in range(window_height - map_height + 1):
        start = 0
        while (found := window[top].find(first, start)) >= 0:
            if found % 3 == 0:
                left = found // 3
                if all(window[top + y][left * 3:(left + map_width) * 3] == picture[y]
                       for y in range(map_height)):
                    print(left, top)
                    return 0
            start = found + 1
    return 1


if __name__ == "__main__":
    sys.exit(main())
