#!/usr/bin/env python3
"""Draws assets/ui/Star.png, the mark of a level won fast: a gold five-pointed star on a
rounded tile, anti-aliased by 4x4 supersampling. Standard library only."""
import math
import struct
import sys
import zlib

SIZE = 128
SAMPLES = 4


def inside_star(x, y):
    # Five points, outer radius 0.42, inner 0.18 of the tile, point up.
    cx, cy, outer, inner = 0.5, 0.53, 0.40, 0.17
    angle = math.atan2(x - cx, cy - y)
    r = math.hypot(x - cx, y - cy)
    sector = (angle % (2 * math.pi / 5)) / (2 * math.pi / 5)
    # The edge runs straight from a point (t=0) to the next notch (t=0.5) and on.
    t = abs(sector - 0.5) * 2
    a0, a1 = 0.0, math.pi / 5
    p = (outer * math.sin(a0), outer * math.cos(a0))
    q = (inner * math.sin(a1), inner * math.cos(a1))
    local = (1 - t) * a1
    # distance of the edge at this angle, intersecting the segment p-q with the ray
    dx, dy = math.sin(local), math.cos(local)
    ex, ey = q[0] - p[0], q[1] - p[1]
    denom = dx * ey - dy * ex
    s = (p[0] * ey - p[1] * ex) / denom if denom else outer
    return r <= s


def inside_tile(x, y):
    m, rad = 0.04, 0.16
    qx = max(abs(x - 0.5) - (0.5 - m - rad), 0)
    qy = max(abs(y - 0.5) - (0.5 - m - rad), 0)
    return math.hypot(qx, qy) <= rad


def pixel(px, py):
    star = tile = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) / SIZE
            y = (py + (sy + 0.5) / SAMPLES) / SIZE
            star += inside_star(x, y)
            tile += inside_tile(x, y)
    n = SAMPLES * SAMPLES
    s, t = star / n, tile / n
    tile_rgb, star_rgb = (0.36, 0.24, 0.52), (1.0, 0.84, 0.3)
    rgb = [tile_rgb[i] * (1 - s) + star_rgb[i] * s for i in range(3)]
    alpha = max(t, s)
    return bytes(int(round(c * 255)) for c in rgb) + bytes([int(round(alpha * 255))])


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "assets/ui/Star.png"
    rows = [b"".join(pixel(x, y) for x in range(SIZE)) for y in range(SIZE)]
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
