#!/usr/bin/env python3
"""Draws the reminders' icons in assets/ui/notifications: logo.png (64 px, the small icon: a
white ring with a gap and a ball, readable on any panel colour) and big.png (128 px, the picture
beside the text: a ball about to roll through the gap of a maze ring into the yellow goal, on a
cyan disc). Anti-aliased by 4x4 supersampling. Standard library only."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_star import png  # noqa: E402  (same folder)

SAMPLES = 4
WHITE = (1.0, 1.0, 1.0)
CYAN = (0.0, 0.78, 0.82)
RIM = (0.0, 0.55, 0.62)
WALL = (0.93, 0.98, 1.0)
GOAL = (1.0, 0.90, 0.35)
BALL = (0.98, 0.52, 0.18)


def angle(dx, dy):
    return math.degrees(math.atan2(dx, -dy)) % 360  # 0 at the top, 90 to the right


def open_at(a, centre, half):
    return abs((a - centre + 180) % 360 - 180) <= half


def logo(x, y):
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    if abs(r - 0.36) <= 0.07 and not open_at(angle(dx, dy), 45, 28):
        return WHITE
    if math.hypot(x - 0.5, y - 0.5) <= 0.14:
        return WHITE
    return None


def big(x, y):
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    if r > 0.48:
        return None
    if r > 0.43:
        return RIM
    if math.hypot(x - 0.70, y - 0.30) <= 0.07:  # the ball at the gap
        return BALL
    if abs(r - 0.28) <= 0.03 and not open_at(angle(dx, dy), 45, 20):
        return WALL
    if r <= 0.12:
        return GOAL
    return CYAN


def draw(colour, size):
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            rgb, cover = [0.0, 0.0, 0.0], 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    if c is None:
                        continue
                    cover += 1
                    rgb = [rgb[i] + c[i] for i in range(3)]
            if cover == 0:
                row += bytes(4)
            else:
                row += bytes(int(round(v / cover * 255)) for v in rgb)
                row += bytes([int(round(cover / SAMPLES**2 * 255))])
        rows.append(bytes(row))
    return png(size, size, rows)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "assets/ui/notifications"
    os.makedirs(out, exist_ok=True)
    for name, colour, size in (("logo", logo, 64), ("big", big, 128)):
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(draw(colour, size))


if __name__ == "__main__":
    main()
