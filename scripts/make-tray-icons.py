#!/usr/bin/env python3
"""Draws the tray and menu pictures of resources/assets: PNG files and the
synchronising animation as an MNG of PNG frames. Needs only the standard
library; run it again after changing a picture here.

    scripts/make-tray-icons.py resources/assets/assets
"""
import math
import os
import struct
import sys
import zlib

SIZE = 32
BLUE = (42, 107, 209, 255)
GREY = (128, 132, 140, 255)
RED = (214, 48, 49, 255)
GREEN = (40, 160, 80, 255)
AMBER = (230, 150, 20, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_chunks(pixels, size):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)
    return (chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_png(path, pixels, size=SIZE):
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + png_chunks(pixels, size))


def write_mng(path, frames, size=SIZE, ticks=10):
    """An MNG-VLC stream: one embedded PNG per frame, one tick each, looping."""
    header = struct.pack(">IIIIIII", size, size, ticks, 0, len(frames), len(frames), 0)
    # TERM: repeat the last frame's loop forever (action 3, delay 0, iterations max).
    term = struct.pack(">BBII", 3, 0, 0, 0x7FFFFFFF)
    data = b"\x8aMNG\r\n\x1a\n" + chunk(b"MHDR", header) + chunk(b"TERM", term)
    for frame in frames:
        data += png_chunks(frame, size)
    data += chunk(b"MEND", b"")
    with open(path, "wb") as out:
        out.write(data)


def canvas(size=SIZE):
    return [[CLEAR] * size for _ in range(size)]


def disc(pixels, cx, cy, radius, colour):
    for y, row in enumerate(pixels):
        for x in range(len(row)):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius ** 2:
                row[x] = colour


def ring_arc(pixels, cx, cy, outer, inner, colour, start=0.0, sweep=2 * math.pi):
    for y, row in enumerate(pixels):
        for x in range(len(row)):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            if not inner ** 2 <= dx * dx + dy * dy <= outer ** 2:
                continue
            angle = (math.atan2(dy, dx) - start) % (2 * math.pi)
            if angle <= sweep:
                row[x] = colour


def bar(pixels, x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            pixels[y][x] = colour


def folder_icon(colour):
    pixels = canvas()
    bar(pixels, 4, 8, 14, 12, colour)
    bar(pixels, 4, 11, 28, 26, colour)
    bar(pixels, 8, 16, 24, 18, WHITE)
    return pixels


def main(folder):
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "tray_icon.png"), folder_icon(BLUE))
    write_png(os.path.join(folder, "tray_icon_offline.png"), folder_icon(GREY))
    badge = canvas()
    disc(badge, 25, 7, 6.5, RED)
    write_png(os.path.join(folder, "tray_icon_badge.png"), badge)
    frames = []
    for step in range(8):
        frame = folder_icon(BLUE)
        ring_arc(frame, 16, 17, 7, 4, WHITE, start=step * math.pi / 4, sweep=1.5 * math.pi)
        frames.append(frame)
    write_mng(os.path.join(folder, "tray_icon_sync.mng"), frames)
    check = canvas()
    disc(check, 16, 16, 14, GREEN)
    for i in range(10):
        bar(check, 8 + i, 15 + min(i, 4) - max(0, i - 4), 10 + i, 18 + min(i, 4) - max(0, i - 4), WHITE)
    write_png(os.path.join(folder, "check.png"), check)
    alert = canvas()
    for radius in (14, 9):
        ring_arc(alert, 16, 26, radius, radius - 3, AMBER, start=1.25 * math.pi, sweep=0.5 * math.pi)
    disc(alert, 16, 25, 2.5, AMBER)
    write_png(os.path.join(folder, "wifi_alert.png"), alert)
    gear = canvas()
    disc(gear, 16, 16, 11, GREY)
    for tooth in range(8):
        angle = tooth * math.pi / 4
        disc(gear, 16 + 12 * math.cos(angle), 16 + 12 * math.sin(angle), 3, GREY)
    disc(gear, 16, 16, 4.5, CLEAR)
    write_png(os.path.join(folder, "gear.png"), gear)
    with open(os.path.join(folder, "spinner.svg"), "w") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n'
                  '  <path d="M32 6 A26 26 0 1 1 6 32" fill="none" stroke="#ffffff" stroke-width="7"'
                  ' stroke-linecap="round"/>\n</svg>\n')


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources/assets/assets")
