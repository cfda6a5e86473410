#!/usr/bin/env python3
"""Writes logo.bmp, the 16 x 16 picture that logo.asm places with #INCBIN.

A monochrome Windows bitmap: the 14-byte file header, the 40-byte information
header, a palette of two 4-byte entries (0 white, 1 black) and the pixel rows,
bottom row first, each padded to 4 bytes. '#' is a black (dark) pixel.

Run it in this directory: python3 make_logo_bmp.py
"""

import struct

PICTURE = [
    "################",
    "#..............#",
    "#..............#",
    "#..............#",
    "#..#..#..###...#",
    "#..#..#..#..#..#",
    "#..#..#..#..#..#",
    "#..####..#..#..#",
    "#..#..#..#..#..#",
    "#..#..#..#..#..#",
    "#..#..#..#..#..#",
    "#..#..#..###...#",
    "#..............#",
    "#..............#",
    "#..............#",
    "################",
]


def main():
    width, height = len(PICTURE[0]), len(PICTURE)
    row_length = (width + 31) // 32 * 4
    rows = b""
    for line in reversed(PICTURE):  # bottom row first
        bits = "".join("1" if c == "#" else "0" for c in line)
        bits = bits.ljust(row_length * 8, "0")
        rows += int(bits, 2).to_bytes(row_length, "big")
    palette = bytes([0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0])  # blue, green, red, unused
    offset = 14 + 40 + len(palette)
    file_header = b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(rows),
                              2835, 2835, 2, 2)
    with open("logo.bmp", "wb") as out:
        out.write(file_header + info_header + palette + rows)


if __name__ == "__main__":
    main()
