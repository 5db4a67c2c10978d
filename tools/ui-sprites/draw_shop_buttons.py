#!/usr/bin/env python3
"""Draws the shop's buy-or-select button in its four states and the coin mark shown beside a
price: assets/ui/ShopBuy.png, ShopCannotBuy.png, ShopSelect.png, ShopSelected.png, Coin.png.
Rounded tiles with a word in a blocky 5x7 letter set, anti-aliased by 4x4 supersampling.
Standard library only; the output is the same on every run."""
import math
import os
import sys

from draw_star import png

SAMPLES = 4
WIDTH, HEIGHT = 360, 120

# 5x7 letters, rows from the top, "#" = filled.
GLYPHS = {
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}

# name: (tile colour, text colour, word, word left edge as a fraction of the width)
BUTTONS = {
    "ShopBuy": ((0.22, 0.66, 0.36), (1.0, 1.0, 1.0), "BUY", 0.42),
    "ShopCannotBuy": ((0.42, 0.44, 0.5), (0.72, 0.73, 0.78), "BUY", 0.42),
    "ShopSelect": ((0.24, 0.46, 0.86), (1.0, 1.0, 1.0), "SELECT", None),
    "ShopSelected": ((0.93, 0.72, 0.22), (0.25, 0.18, 0.05), "SELECTED", None),
}


def inside_rounded(x, y, w, h, radius):
    qx = max(abs(x - w / 2) - (w / 2 - radius), 0)
    qy = max(abs(y - h / 2) - (h / 2 - radius), 0)
    return math.hypot(qx, qy) <= radius


def inside_word(x, y, word, left, cell):
    top = (HEIGHT - 7 * cell) / 2
    col = (x - left) / cell
    row = (y - top) / cell
    if row < 0 or row >= 7 or col < 0:
        return False
    letter, within = divmod(int(col), 6)  # five columns and a space
    if letter >= len(word) or within == 5:
        return False
    return GLYPHS[word[letter]][int(row)][within] == "#"


def button(tile, ink, word, left_fraction):
    cell = min(8, (WIDTH - 48) // (len(word) * 6 - 1))
    width = (len(word) * 6 - 1) * cell
    left = (WIDTH - width) / 2 if left_fraction is None else WIDTH * left_fraction
    rows = []
    for py in range(HEIGHT):
        row = bytearray()
        for px in range(WIDTH):
            t = w = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x, y = px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES
                    t += inside_rounded(x, y, WIDTH, HEIGHT, 28)
                    w += inside_word(x, y, word, left, cell)
            n = SAMPLES * SAMPLES
            a, k = t / n, w / n
            # A lighter band at the top reads as a raised button.
            shade = 1.08 if py < HEIGHT * 0.45 else 0.96
            rgb = [min(1.0, tile[i] * shade) * (1 - k) + ink[i] * k for i in range(3)]
            row += bytes(int(round(c * 255)) for c in rgb) + bytes([int(round(a * 255))])
        rows.append(bytes(row))
    return WIDTH, HEIGHT, rows


def coin():
    size = 96
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            disc = rim = mark = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size - 0.5
                    y = (py + (sy + 0.5) / SAMPLES) / size - 0.5
                    r = math.hypot(x, y)
                    disc += r <= 0.46
                    rim += 0.36 <= r <= 0.46
                    mark += abs(x) <= 0.07 and abs(y) <= 0.22
            n = SAMPLES * SAMPLES
            d, e, m = disc / n, rim / n, mark / n
            base = (1.0, 0.84, 0.3)
            rgb = [base[i] * (1 - 0.25 * e) * (1 - 0.3 * m) for i in range(3)]
            row += bytes(int(round(c * 255)) for c in rgb) + bytes([int(round(d * 255))])
        rows.append(bytes(row))
    return size, size, rows


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "assets/ui"
    pictures = {name: button(*look) for name, look in BUTTONS.items()}
    pictures["Coin"] = coin()
    for name, (w, h, rows) in pictures.items():
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(png(w, h, rows))


if __name__ == "__main__":
    main()
