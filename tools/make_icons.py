#!/usr/bin/env python3
"""Writes the module's two icons into res/: vartel.png (the command) and
vartelsweep.tif (the sweep generator), both 32x32 RGBA, drawn from simple shapes.

Usage: tools/make_icons.py [RES_DIR]   (default: res/ beside tools/)
"""
import math
import os
import struct
import sys
import zlib

SIZE = 32


def globe(x, y):
    """A blue disc with the equator and one meridian (an ellipse) drawn light."""
    cx = cy = (SIZE - 1) / 2
    radius = 14.5
    if math.hypot(x - cx, y - cy) > radius:
        return (0, 0, 0, 0)
    meridian = 7.5 * math.sqrt(max(0.0, 1 - ((y - cy) / radius) ** 2))
    on_line = abs(y - cy) < 0.7 or abs(abs(x - cx) - meridian) < 0.8
    return (230, 240, 255, 255) if on_line else (40, 100, 200, 255)


def sweep(x, y):
    """An orange arc (a swept tube) over a dark ground line."""
    cx, cy = (SIZE - 1) / 2, SIZE - 6
    r = math.hypot(x - cx, y - cy)
    if y <= cy and abs(r - 11) < 2.5:
        return (240, 140, 30, 255)
    if abs(y - (SIZE - 5)) < 1:
        return (60, 60, 60, 255)
    return (0, 0, 0, 0)


def pixels(shape):
    return [[shape(x, y) for x in range(SIZE)] for y in range(SIZE)]


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    ihdr = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def tiff(rows):
    """Baseline little-endian TIFF, uncompressed RGBA in one strip."""
    data = bytes(c for row in rows for px in row for c in px)
    entries = [  # tag, type (3 SHORT, 4 LONG), count, value or offset
        (256, 3, 1, SIZE),              # ImageWidth
        (257, 3, 1, SIZE),              # ImageLength
        (258, 3, 4, None),              # BitsPerSample -> 8,8,8,8 stored after the directory
        (259, 3, 1, 1),                 # Compression: none
        (262, 3, 1, 2),                 # PhotometricInterpretation: RGB
        (273, 4, 1, None),              # StripOffsets -> the pixel data
        (277, 3, 1, 4),                 # SamplesPerPixel
        (278, 3, 1, SIZE),              # RowsPerStrip
        (279, 4, 1, len(data)),         # StripByteCounts
        (284, 3, 1, 1),                 # PlanarConfiguration: chunky
        (338, 3, 1, 2),                 # ExtraSamples: unassociated alpha
    ]
    ifd_offset = 8
    ifd_size = 2 + 12 * len(entries) + 4
    bits_offset = ifd_offset + ifd_size
    data_offset = bits_offset + 8
    out = b"II*\x00" + struct.pack("<I", ifd_offset) + struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        if tag == 258:
            value = bits_offset
            field = struct.pack("<I", value)
        elif tag == 273:
            field = struct.pack("<I", data_offset)
        elif kind == 3:
            field = struct.pack("<HH", value, 0)
        else:
            field = struct.pack("<I", value)
        out += struct.pack("<HHI", tag, kind, count) + field
    out += struct.pack("<I", 0)  # no further directory
    out += struct.pack("<HHHH", 8, 8, 8, 8)
    return out + data


def main():
    res = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")
    with open(os.path.join(res, "vartel.png"), "wb") as f:
        f.write(png(pixels(globe)))
    with open(os.path.join(res, "vartelsweep.tif"), "wb") as f:
        f.write(tiff(pixels(sweep)))


if __name__ == "__main__":
    main()
