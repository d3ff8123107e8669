#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""map_offset.py WINDOW.ppm MAP.png: finds the picture MAP.png (as hranovo-cli render draws it, 8-bit
RGB) inside the window's picture WINDOW.ppm (as window_image takes it), pixel for pixel. Prints
the left and top of the place where every pixel matches, or exits 1 when there is none. Its
read_png reads RGBA pictures too, as rows of 4 bytes a pixel."""
import struct
import sys
import zlib


def read_ppm(path):
    data = open(path, "rb").read()
    fields = data.split(maxsplit=4)
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"{path}: not an 8-bit P6 picture")
    width, height = int(fields[1]), int(fields[2])
    pixels = fields[4]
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


def main():
    window_width, window_height, window = read_ppm(sys.argv[1])
    map_width, map_height, picture = read_png(sys.argv[2])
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
