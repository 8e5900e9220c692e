#!/usr/bin/env python3
"""Turns an X window dump (xwd, 24 or 32 bits a pixel, true colour) read from
standard input into a PNG file, optionally cropped to a rectangle. Needs only
the standard library: the screenshot run uses it for what the program's own
records cannot show (the tray icon's menu, a window of the desktop).

    xwd -root -silent | scripts/xwd-to-png.py out.png [x y width height]
"""
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main(argv):
    data = sys.stdin.buffer.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _version, _format, _depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    colours = fields[19]
    if bits_per_pixel not in (24, 32):
        sys.exit("xwd-to-png: %d bits a pixel are not handled" % bits_per_pixel)
    x0, y0, w, h = (0, 0, width, height) if len(argv) < 6 else map(int, argv[2:6])
    x0, y0 = max(0, min(x0, width - 1)), max(0, min(y0, height - 1))
    w, h = max(1, min(w, width - x0)), max(1, min(h, height - y0))
    start = header_size + 12 * colours
    step = bits_per_pixel // 8
    order = "<" if byte_order == 0 else ">"
    shift = {mask: (mask & -mask).bit_length() - 1 for mask in (red_mask, green_mask, blue_mask)}
    rows = []
    for y in range(y0, y0 + h):
        line = data[start + y * bytes_per_line: start + (y + 1) * bytes_per_line]
        row = bytearray(b"\0")
        for x in range(x0, x0 + w):
            raw = line[x * step:(x + 1) * step]
            pixel = int.from_bytes(raw, "little" if order == "<" else "big")
            row += bytes(((pixel & mask) >> shift[mask]) & 0xFF for mask in (red_mask, green_mask, blue_mask))
        rows.append(bytes(row))
    with open(argv[1], "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) not in (2, 6):
        sys.exit(__doc__)
    main(sys.argv)
