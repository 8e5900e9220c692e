#!/usr/bin/env python3
"""Draws the introduction's three animations of resources/assets as MNG
streams of PNG frames (white on the intro's grey disc, transparent around it:
each frame covers the one before, as the stream's frames are laid over each
other): two people coming together (intro_user.mng), a padlock closing
(intro_schloss.mng) and a safe's door closing and its dial turning
(intro_tresor.mng). Needs only the standard library (the stream writer of
make-tray-icons.py); run it again after changing a picture here.

    scripts/make-intro-animations.py resources/assets/assets
"""
import importlib.util
import math
import os
import sys

_spec = importlib.util.spec_from_file_location(
    "tray_icons", os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-tray-icons.py"))
tray_icons = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(tray_icons)

SIZE = 128
FRAMES = 16
# Samples per pixel along each axis, for smooth edges.
GRID = 3
WHITE = (255, 255, 255)
# The intro's disc (theme.baseColor5).
GREY = (0x55, 0x55, 0x55)


def ease(t):
    """Out-cubic: fast at first, settling at the end."""
    return 1 - (1 - t) ** 3


def render(inside):
    """A frame from a function telling whether a point of the 128-unit square
    is painted white; the rest of the disc is grey."""
    pixels = []
    half = SIZE / 2
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            white = grey = 0
            for sy in range(GRID):
                for sx in range(GRID):
                    x, y = px + (sx + 0.5) / GRID, py + (sy + 0.5) / GRID
                    if (x - half) ** 2 + (y - half) ** 2 > half * half:
                        continue
                    if inside(x, y):
                        white += 1
                    else:
                        grey += 1
            covered = white + grey
            if not covered:
                row.append((0, 0, 0, 0))
                continue
            colour = tuple(round((w * white + g * grey) / covered) for w, g in zip(WHITE, GREY))
            row.append(colour + (round(255 * covered / (GRID * GRID)),))
        pixels.append(row)
    return pixels


def disc(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rounded_rect(x, y, x0, y0, x1, y1, r):
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def person(x, y, cx, scale):
    """Head and shoulders standing on the line y = 100."""
    if scale <= 0:
        return False
    head = disc(x, y, cx, 100 - 52 * scale, 13 * scale)
    shoulders = y <= 100 and disc(x, y, cx, 100, 26 * scale) and y >= 100 - 26 * scale
    return head or shoulders


def users_frame(t):
    # The first person grows in the middle, then steps left as a second one
    # grows in front of them at the right: access shared.
    first = ease(min(1.0, t * 2))
    second = ease(max(0.0, t * 2 - 1))
    left = 64 - 16 * second
    right = 64 + 18 * second

    def inside(x, y):
        front = person(x, y, right, 0.8 * second)
        # A gap around the front person keeps the two apart.
        gap = second > 0 and (person(x - 3, y, right, 0.8 * second) or person(x + 3, y, right, 0.8 * second)
                              or person(x, y + 3, right, 0.8 * second))
        return front or (not gap and person(x, y, left, 0.6 + 0.3 * first))
    return inside


def lock_frame(t):
    # The shackle comes down into the body: locked.
    drop = 22 * ease(t)

    def inside(x, y):
        body = rounded_rect(x, y, 36, 60, 92, 104, 6)
        keyhole = disc(x, y, 64, 78, 6) or (61 <= x <= 67 and 78 <= y <= 92)
        if body:
            return not keyhole
        top = 46 - 22 + drop
        bow_centre = top + 4
        bow = abs(math.hypot(x - 64, y - bow_centre) - 18) <= 5 and y <= bow_centre
        legs = bow_centre <= y <= 62 and (abs(x - 46) <= 5 or abs(x - 82) <= 5)
        return bow or legs
    return inside


def safe_frame(t):
    # The door swings shut, then its dial turns.
    shut = ease(min(1.0, t * 1.6))
    turn = max(0.0, t * 1.6 - 1) / 0.6 * 1.5 * math.pi
    door_right = 30 + (98 - 30) * shut

    def inside(x, y):
        frame = rounded_rect(x, y, 26, 26, 102, 102, 8) and not rounded_rect(x, y, 32, 32, 96, 96, 4)
        if frame:
            return True
        if not (32 <= x <= door_right and 34 <= y <= 94):
            return False
        if shut < 1:
            return not rounded_rect(x, y, 36, 38, door_right - 4, 90, 3)
        dial = disc(x, y, 64, 64, 16) and not disc(x, y, 64, 64, 11)
        spoke_x = 64 + 9 * math.cos(turn - math.pi / 2)
        spoke_y = 64 + 9 * math.sin(turn - math.pi / 2)
        spoke = disc(x, y, spoke_x, spoke_y, 3.5)
        hinge = 34 <= x <= 38 and (42 <= y <= 50 or 78 <= y <= 86)
        return not (dial or spoke or disc(x, y, 64, 64, 3) or hinge)
    return inside


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, frame in (("intro_user.mng", users_frame), ("intro_schloss.mng", lock_frame),
                        ("intro_tresor.mng", safe_frame)):
        frames = [render(frame(step / (FRAMES - 1))) for step in range(FRAMES)]
        # Played once: the last frame stays.
        tray_icons.write_mng(os.path.join(folder, name), frames, size=SIZE, ticks=20)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources/assets/assets")
