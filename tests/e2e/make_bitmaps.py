#!/usr/bin/env python3
"""Writes the bitmap and binary input files of the #INCBIN fixtures under cases/.

The files are committed; run this script again (from any directory) after changing it:
    python3 tests/e2e/make_bitmaps.py
Every bitmap is a monochrome picture with a 14-byte file header, a 40-byte information
header or a 12-byte core header, two palette entries of 4 (or 3) bytes and pixel rows
stored bottom-up, each padded to whole 32-bit words.
"""

import os
import struct

CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cases")
WHITE = (0xFF, 0xFF, 0xFF)  # blue, green, red
BLACK = (0x00, 0x00, 0x00)
GREY = (0x50, 0x50, 0x50)   # brightness 240
BLUE = (0xFF, 0x00, 0x00)   # brightness 255


def bitmap(rows, header=40, short_entries=False, colour0=WHITE, colour1=BLACK, bits=1,
           cut=0):
    """rows: top row first, '#' for a bit of 1. cut: bytes dropped from the end while the
    header still gives the full size."""
    width = len(rows[0]) if rows else 0
    height = len(rows)
    row_length = (width + 31) // 32 * 4
    entry = 3 if short_entries else 4
    offset = 14 + header + 2 * entry
    size = offset + row_length * height
    out = bytearray(b"BM" + struct.pack("<IIII", size, 0, offset, header))
    if header == 12:
        out += struct.pack("<HHHH", width, height, 1, bits)
    else:
        out += struct.pack("<iiHHIIiiII", width, height, 1, bits, 0, 0, 0, 0, 0, 0)
    out += bytes(colour0) + bytes(entry - 3) + bytes(colour1) + bytes(entry - 3)
    for row in reversed(rows):
        line = bytearray(row_length)
        for x, pixel in enumerate(row):
            if pixel == "#":
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    assert len(out) == size
    return bytes(out[:len(out) - cut])


def diagonal(width, height):
    """Pixel (x, y) set where x == y and in the last column."""
    return ["".join("#" if x == y or x == width - 1 else "." for x in range(width))
            for y in range(height)]


def frame_with_cross(size):
    """A square frame with both diagonals: the logo of the sample program."""
    return ["".join("#" if x in (0, size - 1) or y in (0, size - 1) or x == y
                    or x == size - 1 - y else "." for x in range(size))
            for y in range(size)]


def write(case, name, data):
    path = os.path.join(CASES, case, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    kinds = "bitmap-kinds"
    write(kinds, "w16h8.bmp", bitmap(diagonal(16, 8)))
    write(kinds, "w16h16.bmp", bitmap(diagonal(16, 16)))
    write(kinds, "reversed.bmp", bitmap(diagonal(16, 8), colour0=BLACK, colour1=WHITE))
    write(kinds, "equal.bmp", bitmap(diagonal(16, 8), colour0=GREY, colour1=GREY))
    # Entry 1 (blue) is brighter than entry 0 (grey) only when read from the right place.
    write(kinds, "info3.bmp", bitmap(diagonal(16, 8), short_entries=True, colour0=GREY,
                                     colour1=BLUE))
    write(kinds, "core3.bmp", bitmap(diagonal(16, 8), header=12, short_entries=True,
                                     colour0=GREY, colour1=BLUE))
    write(kinds, "h12.bmp", bitmap(diagonal(16, 12)))

    write("bitmap-four-bit", "four.bmp", bitmap(diagonal(16, 8), bits=4))
    write("diag-bitmap-fault", "logo.bmp", bitmap(diagonal(16, 8), bits=4))
    # A valid 8 x 1 picture with the core header is only 36 bytes long.
    write("bitmap-too-short", "tiny.bmp", bitmap(diagonal(8, 1), header=12, short_entries=True))
    write("bitmap-past-file-end", "cut.bmp", bitmap(diagonal(16, 8), cut=4))

    write("incbin-plain", "table.bin", bytes(range(100)))
    write("incbin-empty", "empty.bin", b"")
    write("incbin-past-end", "three.bin", b"\x01\x02\x03")
    for size in (1, 2, 4, 5):
        write("incbin-small-listing", "d%d.bin" % size, bytes(range(1, size + 1)))

    program = "program-three-includes"
    write(program, "squares.bin", bytes(n * n for n in range(8)))
    write(program, "logo.bmp", bitmap(frame_with_cross(16)))


if __name__ == "__main__":
    main()
