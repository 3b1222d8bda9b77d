#!/usr/bin/env python3
"""The cells a stroke painted, read from a kyvo-play dump of a 16 x 16 object at zoom 10 (its
actual-size copy at (552, 52), cell (c, r) of the view covering screen pixels 239 + 10c to
248 + 10c and 109 + 10r to 118 + 10r). They must be the path a line leaves: both end cells,
8-connected, and only cells the straight line between the two screen pixels passes through.

Usage: stroke_cells.py DUMP X0 Y0 X1 Y1   (the unpainted object is colour 0)
"""
import math
from fractions import Fraction
import sys

Side, Res, BoxX, BoxY, ViewX, ViewY = 16, 10, 552, 52, 239, 109


def painted(dump):
    with open(dump, 'rb') as f:
        screen = f.read()[768:]
    return {(c, r) for r in range(Side) for c in range(Side)
            if screen[(BoxY + r) * 640 + BoxX + c] != 0}


def crossed(x0, y0, x1, y1):
    """Cells whose pixels the segment between the two pixel centres meets, sampled exactly at
    every twentieth of a pixel along its longer axis."""
    def on(v, start):  # the cells along one axis whose pixels (closed) hold v
        return range(math.ceil((v - start - Res + Fraction(1, 2)) / Res),
                     math.floor((v - start + Fraction(1, 2)) / Res) + 1)
    cells = set()
    n = 20 * max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        x, y = x0 + Fraction((x1 - x0) * i, n), y0 + Fraction((y1 - y0) * i, n)
        cells |= {(c, r) for c in on(x, ViewX) for r in on(y, ViewY)}
    return cells


def connected(cells):
    if not cells:
        return False
    seen, todo = set(), [next(iter(cells))]
    while todo:
        c, r = todo.pop()
        if (c, r) in seen:
            continue
        seen.add((c, r))
        todo += [(c + i, r + j) for i in (-1, 0, 1) for j in (-1, 0, 1) if (c + i, r + j) in cells]
    return seen == cells


def main():
    dump, x0, y0, x1, y1 = sys.argv[1], *map(int, sys.argv[2:6])
    cells = painted(dump)
    cell = lambda x, y: ((x - ViewX) // Res, (y - ViewY) // Res)
    problems = []
    for end in (cell(x0, y0), cell(x1, y1)):
        if end not in cells:
            problems.append(f'end cell {end} not painted')
    if not connected(cells):
        problems.append('not 8-connected')
    outside = sorted(cells - crossed(x0, y0, x1, y1))
    if outside:
        problems.append(f'cells off the line: {outside}')
    if problems:
        print(f'{dump}: ' + '; '.join(problems) + f'; painted {sorted(cells)}')
        sys.exit(1)


main()
