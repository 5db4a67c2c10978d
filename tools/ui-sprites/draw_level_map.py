#!/usr/bin/env python3
"""Draws the level map's pictures into a folder (default assets/ui): Lock.png, the padlock of a
locked level or set; StarGold.png and StarEmpty.png, the corner mark of a level won fast or not
yet. Transparent around the shape, anti-aliased by 4x4 supersampling. Standard library only.
Usage: draw_level_map.py [FOLDER]"""
import math
import os
import struct
import sys
import zlib

SIZE = 128
SAMPLES = 4


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx = max(abs(x - cx) - (hw - r), 0)
    qy = max(abs(y - cy) - (hh - r), 0)
    return math.hypot(qx, qy) <= r


def in_lock_body(x, y):
    return rounded_box(x, y, 0.5, 0.66, 0.30, 0.22, 0.06)


def in_shackle(x, y):
    # A half ring above the body, its legs running down into it.
    cx, cy, outer, inner = 0.5, 0.40, 0.21, 0.13
    if y <= cy:
        return inner <= math.hypot(x - cx, y - cy) <= outer
    return y <= 0.5 and inner <= abs(x - cx) <= outer


def in_keyhole(x, y):
    return math.hypot(x - 0.5, y - 0.62) <= 0.055 or (abs(x - 0.5) <= 0.025 and 0.62 <= y <= 0.76)


def star_edge(x, y, outer, inner):
    """How far the star's edge lies at the angle of (x, y) from the centre; the star points up."""
    cx, cy = 0.5, 0.53
    angle = math.atan2(x - cx, cy - y)
    sector = (angle % (2 * math.pi / 5)) / (2 * math.pi / 5)
    t = abs(sector - 0.5) * 2
    a1 = math.pi / 5
    p = (0.0, outer)
    q = (inner * math.sin(a1), inner * math.cos(a1))
    local = (1 - t) * a1
    dx, dy = math.sin(local), math.cos(local)
    ex, ey = q[0] - p[0], q[1] - p[1]
    denom = dx * ey - dy * ex
    return (p[0] * ey - p[1] * ex) / denom if denom else outer


def in_star(x, y, scale=1.0):
    r = math.hypot(x - 0.5, y - 0.53)
    return r <= star_edge(x, y, 0.46 * scale, 0.20 * scale)


def lock(x, y):
    if in_lock_body(x, y):
        return (0.35, 0.33, 0.42) if in_keyhole(x, y) else (0.93, 0.9, 0.82)
    if in_shackle(x, y):
        return (0.78, 0.76, 0.72)
    return None


def star_gold(x, y):
    if not in_star(x, y):
        return None
    return (1.0, 0.92, 0.55) if in_star(x, y, 0.62) else (1.0, 0.78, 0.22)


def star_empty(x, y):
    if not in_star(x, y):
        return None
    return (0.0, 0.0, 0.0, 0.0) if in_star(x, y, 0.7) else (0.7, 0.74, 0.84)


def tile_won(x, y):
    # The tile of a level won fast: the level colour framed in gold.
    if not rounded_box(x, y, 0.5, 0.5, 0.48, 0.48, 0.12):
        return None
    if rounded_box(x, y, 0.5, 0.5, 0.42, 0.42, 0.08):
        return (0.36, 0.42, 0.55)
    return (1.0, 0.78, 0.22)


def picture(shape):
    rows = []
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            rgb, alpha = [0.0, 0.0, 0.0], 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = shape((px + (sx + 0.5) / SAMPLES) / SIZE, (py + (sy + 0.5) / SAMPLES) / SIZE)
                    if c is None or (len(c) == 4 and c[3] == 0):
                        continue
                    alpha += 1
                    rgb = [rgb[i] + c[i] for i in range(3)]
            n = SAMPLES * SAMPLES
            colour = [rgb[i] / alpha if alpha else 0.0 for i in range(3)]
            row += bytes(int(round(c * 255)) for c in colour) + bytes([int(round(alpha / n * 255))])
        rows.append(bytes(row))
    return rows


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "assets/ui"
    for name, shape in (("Lock.png", lock), ("StarGold.png", star_gold), ("StarEmpty.png", star_empty),
                        ("LevelTileStar.png", tile_won)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png(SIZE, SIZE, picture(shape)))


if __name__ == "__main__":
    main()
