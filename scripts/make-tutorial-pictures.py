#!/usr/bin/env python3
"""Makes the tutorial's pictures of resources/assets from the screenshot run's
pictures of the program's own window (scripts/screenshots.sh), scaled down
to the width the tutorial shows them at. Needs only the standard library;
run it again after the screens changed:

    scripts/screenshots.sh build-run/src/app/Quillmere build-screens
    scripts/make-tutorial-pictures.py build-screens resources/assets/assets
"""
import os
import struct
import sys
import zlib

# The tutorial's picture number and the screen that shows what its slide says.
PICTURES = {1: "spaces-active.png", 2: "space-create.png", 3: "file-information.png", 5: "space-activities.png"}
WIDTH = 320


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def read_png(path):
    """Pixels of an 8-bit RGB or RGBA PNG without interlacing, as rows of
    RGB tuples."""
    with open(path, "rb") as source:
        data = source.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("%s is no PNG" % path)
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit("%s: only 8-bit RGB or RGBA without interlacing is read" % path)
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return rows


def scaled(rows, width):
    """Each new pixel the mean of the source pixels it covers."""
    factor = len(rows[0]) / width
    height = max(1, round(len(rows) / factor))
    out = []
    for y in range(height):
        y0, y1 = int(y * factor), max(int(y * factor) + 1, int((y + 1) * factor))
        line = bytearray(b"\0")
        for x in range(width):
            x0, x1 = int(x * factor), max(int(x * factor) + 1, int((x + 1) * factor))
            block = [rows[j][i] for j in range(y0, min(y1, len(rows))) for i in range(x0, min(x1, len(rows[0])))]
            line += bytes(round(sum(p[c] for p in block) / len(block)) for c in range(3))
        out.append(bytes(line))
    return out, height


def main(screens, folder):
    for number, name in PICTURES.items():
        rows, height = scaled(read_png(os.path.join(screens, name)), WIDTH)
        with open(os.path.join(folder, "tutorial_screenshot_desktop%d.png" % number), "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, height, 8, 2, 0, 0, 0))
                      + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
