#!/usr/bin/env python3
"""Draws the program's icon of resources/desktop/quillmere.svg as PNG files:
the window icon in the resources (resources/assets/assets/app_icon.png) and
the hicolor sizes the desktop installs (resources/desktop/hicolor/<n>x<n>/
apps/quillmere.png). Needs only the standard library; run it again after
changing the picture (keep it and the SVG the same).

    scripts/make-app-icons.py
"""
import math
import os
import struct
import sys
import zlib

BLUE = (0x2F, 0x6F, 0xB0)
WHITE = (255, 255, 255)
SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
WINDOW_ICON_SIZE = 256
# Samples per pixel along each axis: the edges are smooth at every size.
GRID = 4


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, rows, size):
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def in_rounded_rect(x, y, x0, y0, x1, y1, radius):
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + radius), x1 - radius)
    cy = min(max(y, y0 + radius), y1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def in_folder(x, y):
    # The folder with its tab: M30 44 h26 l8 8 h34 v48 h-68 z
    if not (30 <= x <= 98 and 44 <= y <= 100):
        return False
    if y >= 52:
        return True
    return x <= 56 + (y - 44)


def on_shackle(x, y):
    # The lock's bow: M57 66 v-6 a7 7 0 0 1 14 0 v6, drawn 4 wide.
    half = 2.0
    if 60 <= y <= 66 and (abs(x - 57) <= half or abs(x - 71) <= half):
        return True
    if y <= 60:
        return abs(math.hypot(x - 64, y - 60) - 7) <= half
    return False


def colour_at(x, y):
    """The picture's colour and opacity at a point of its 128-unit square."""
    if not in_rounded_rect(x, y, 8, 8, 120, 120, 24):
        return None
    if in_rounded_rect(x, y, 54, 66, 74, 84, 3) or on_shackle(x, y):
        return BLUE, 1.0
    if in_folder(x, y):
        # White at 0.95 over the blue.
        return tuple(round(w * 0.95 + b * 0.05) for w, b in zip(WHITE, BLUE)), 1.0
    return BLUE, 1.0


def render(size):
    scale = 128.0 / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            red = green = blue = covered = 0.0
            for sy in range(GRID):
                for sx in range(GRID):
                    hit = colour_at((px + (sx + 0.5) / GRID) * scale, (py + (sy + 0.5) / GRID) * scale)
                    if hit:
                        (r, g, b), alpha = hit
                        red += r * alpha
                        green += g * alpha
                        blue += b * alpha
                        covered += alpha
            samples = GRID * GRID
            if covered == 0:
                row += b"\0\0\0\0"
                continue
            row += bytes((round(red / covered), round(green / covered), round(blue / covered),
                          round(255 * covered / samples)))
        rows.append(row)
    return rows


def main(root):
    hicolor = os.path.join(root, "resources", "desktop", "hicolor")
    for size in SIZES:
        folder = os.path.join(hicolor, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        rows = render(size)
        write_png(os.path.join(folder, "quillmere.png"), rows, size)
        if size == WINDOW_ICON_SIZE:
            write_png(os.path.join(root, "resources", "assets", "assets", "app_icon.png"), rows, size)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
