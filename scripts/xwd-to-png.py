#!/usr/bin/env python3
"""Reads an X window dump (xwd, 24 or 32 bits per pixel, true colour) on the
standard input and writes it as a PNG file to the path given."""
import struct
import sys
import zlib


def read_xwd(data):
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    colours = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("only true-colour ZPixmap dumps of 24 or 32 bits per pixel")
    pixels = data[header_size + 12 * colours:]
    if len(pixels) < bytes_per_line * height:
        raise ValueError("the dump is cut short")
    step = bits_per_pixel // 8
    order = "<" if byte_order == 0 else ">"
    shifts = [(mask, (mask & -mask).bit_length() - 1) for mask in (red_mask, green_mask, blue_mask)]
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        out = bytearray(b"\0")  # filter type: none
        for x in range(0, width * step, step):
            raw = line[x:x + step] + (b"\0" if step == 3 else b"")
            value = struct.unpack(order + "I", raw)[0]
            out += bytes((value & mask) >> shift for mask, shift in shifts)
        rows.append(bytes(out))
    return width, height, b"".join(rows)


def png(width, height, rgb_rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rgb_rows, 6)) + chunk(b"IEND", b"")


def main():
    width, height, rows = read_xwd(sys.stdin.buffer.read())
    with open(sys.argv[1], "wb") as f:
        f.write(png(width, height, rows))


if __name__ == "__main__":
    main()
