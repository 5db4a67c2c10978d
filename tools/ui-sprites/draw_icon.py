#!/usr/bin/env python3
"""Draws assets/ui/Icon.png, the game's desktop icon: a round maze seen from above on a rounded
tile (two rings with gaps, the yellow goal, one ball), anti-aliased by 4x4 supersampling.
Standard library only."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_star import inside_tile, png  # noqa: E402  (same folder)

SIZE = 256
SAMPLES = 4
TILE = (0.36, 0.24, 0.52)
BOARD = (0.93, 0.88, 0.80)
RIM = (0.29, 0.36, 0.66)
WALL = (0.40, 0.56, 0.86)
GOAL = (1.0, 0.90, 0.35)
BALL = (0.98, 0.52, 0.18)


def ring(r, a, radius, width, gaps):
    """Inside a wall of `radius` that is open over each (centre, half-width) gap in degrees."""
    if abs(r - radius) > width / 2:
        return False
    return all(abs((a - c + 180) % 360 - 180) > half for c, half in gaps)


def colour(x, y):
    """The colour at (x, y) in tile units, or None outside the tile."""
    if not inside_tile(x, y):
        return None
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    a = math.degrees(math.atan2(dx, -dy)) % 360  # 0 at the top, 90 to the right
    if math.hypot(x - 0.66, y - 0.223) <= 0.04:  # between the outer wall and the rim
        return BALL
    if r > 0.42:
        return TILE
    if r > 0.37:
        return RIM
    if ring(r, a, 0.27, 0.035, [(135, 22)]) or ring(r, a, 0.16, 0.035, [(315, 30)]):
        return WALL
    if r <= 0.085:
        return GOAL
    return BOARD


def pixel(px, py):
    rgb, cover = [0.0, 0.0, 0.0], 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            c = colour((px + (sx + 0.5) / SAMPLES) / SIZE, (py + (sy + 0.5) / SAMPLES) / SIZE)
            if c is None:
                continue
            cover += 1
            rgb = [rgb[i] + c[i] for i in range(3)]
    if cover == 0:
        return bytes(4)
    return bytes(int(round(v / cover * 255)) for v in rgb) + bytes([int(round(cover / SAMPLES**2 * 255))])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "assets/ui/Icon.png"
    rows = [b"".join(pixel(x, y) for x in range(SIZE)) for y in range(SIZE)]
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
