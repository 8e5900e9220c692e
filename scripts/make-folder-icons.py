#!/usr/bin/env python3
"""Writes the folder icons of resources/data: 16 and 32 pixel images with
alpha, stored as uncompressed bitmaps (readable by every ICO reader)."""
import os
import struct
import sys

# Folder colour and, for the read-only variant, a bar across the front.
ICONS = {
    "vista/folder.ico": ((52, 120, 214), False),
    "vista/folderReadOnly.ico": ((120, 128, 140), True),
    "xp/folder.ico": ((52, 120, 214), False),
    "xp/folderReadOnly.ico": ((120, 128, 140), True),
    "defaultSpacesFolder.ico": ((24, 150, 120), False),
}


def pixel(size, x, y, colour, locked):
    """RGBA of one pixel, y counted from the top."""
    u, v = x / size, y / size
    tab = 0.06 <= u <= 0.45 and 0.12 <= v <= 0.25
    body = 0.06 <= u <= 0.94 and 0.22 <= v <= 0.88
    if not (tab or body):
        return (0, 0, 0, 0)
    r, g, b = colour
    if tab or v < 0.32:
        r, g, b = (min(255, c + 40) for c in (r, g, b))
    if locked and body and 0.55 <= v <= 0.68 and 0.3 <= u <= 0.7:
        r, g, b = (40, 40, 48)
    return (r, g, b, 255)


def image(size, colour, locked):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        row = b"".join(struct.pack("BBBB", b, g, r, a)
                       for r, g, b, a in (pixel(size, x, y, colour, locked) for x in range(size)))
        rows.append(row)
    mask_row = bytes(((size + 31) // 32) * 4)  # transparency comes from alpha
    return header + b"".join(rows) + mask_row * size


def icon(colour, locked):
    images = [image(size, colour, locked) for size in (16, 32)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((16, 32), images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main(root):
    for name, (colour, locked) in ICONS.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(icon(colour, locked))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "data"))
