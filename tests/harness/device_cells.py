#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads the canvases off a screenshot taken at a screen scale factor, in device
pixels, for the tests that see the program only from the outside.

  device_cells.py runs SHOT X Y FACTOR [CODE...]
      every canvas holds the checkerboard &H55AA55AA55AA, or glyph g the g-th
      CODE (12 hex digits) when codes are given: reads the runs across
      its first two cell rows and down its first two cell columns, and checks
      that every grid line, black square, seam and empty cell has one size (to
      within one device pixel where a cell of 20 is no whole number of device
      pixels), and that no pixel is of another colour than the canvases' three.
      Prints the sizes.
  device_cells.py probes SHOT X Y FACTOR GLYPH COLUMN ROW
      the black square of that cell: prints one line "X Y COLUMN ROW WHAT" for
      each device pixel to click at, on its edges and beside them, with the cell
      a click there toggles.
  device_cells.py cell SHOT X Y FACTOR GLYPH COLUMN ROW
      prints "set" or "clear": the colour at the centre of that cell's square.

SHOT is a binary PPM of the screen; X Y is the client area's top-left on it.
A canvas's pixels lie on the device pixels from the first one within the
canvas to the one nearest its bottom-right corner.
"""
import math
import sys

from layout import CANVAS_SIZE, CELL, COLUMNS, GLYPHS, GRID, INK, PAPER, ROWS, canvas_origin
from screen import Shot

SYMBOL = {GRID: "|", INK: "#", PAPER: "."}


def nearest(position):
    return math.floor(position + 0.5)


def first_from(position):
    """The first device pixel at or after a position, Qt's rounding of the factor allowed for."""
    return math.ceil(position - 1 / 64)


def device_rect(glyph, x, y, factor):
    """The canvas's pixels on the screen: left, top, right, bottom (exclusive)."""
    left, top = canvas_origin(glyph)
    return (
        x + first_from(left * factor),
        y + first_from(top * factor),
        x + nearest((left + CANVAS_SIZE[0]) * factor),
        y + nearest((top + CANVAS_SIZE[1]) * factor),
    )


def runs_along(shot, start, step, count):
    runs = []
    px, py = start
    for _ in range(count):
        colour = shot.pixel(px, py)
        if runs and runs[-1][0] == colour:
            runs[-1][1] += 1
        else:
            runs.append([colour, 1])
        px, py = px + step[0], py + step[1]
    return runs


def read_cells(runs, set_cells, last_may_lack, sizes, what):
    expected = "|" + "".join("#.|" if is_set else ".|" for is_set in set_cells)
    seen = "".join(SYMBOL.get(colour, "?") for colour, _ in runs)
    # Where a canvas begins after the device pixel nearest its edge (4/3), the
    # one before it may have no device pixel left for its white last column.
    if not last_may_lack or seen.endswith("."):
        expected += "."
    if seen != expected:
        sys.exit(f"{what}: runs {seen}, not {expected} (| grey, # black, . white, ? any other colour)")
    for at, (_, length) in enumerate(runs[:-1] if expected.endswith(".") else runs):
        kind = {"|": "grid lines", "#": "black squares"}.get(seen[at])
        if kind is None:
            kind = "seams" if seen[at - 1] == "#" else "empty cells"
        sizes[kind].add(length)


def check_runs(shot, x, y, factor, codes):
    sizes = {kind: set() for kind in ("grid lines", "black squares", "seams", "empty cells")}
    whole = abs(CELL * factor - round(CELL * factor)) < 1e-9
    for glyph in range(GLYPHS):
        left, top, right, bottom = device_rect(glyph, x, y, factor)
        for colour in {shot.pixel(px, py) for py in range(top, bottom) for px in range(left, right)}:
            if colour not in SYMBOL:
                sys.exit(f"canvas of glyph {glyph}: a pixel of {colour}, none of the canvases' colours")
        columns = bytes.fromhex(codes[glyph])
        for line in range(2):
            inside = nearest((CELL * line + CELL // 2) * factor)
            what = f"glyph {glyph}, cell {{}} {line}"
            read_cells(runs_along(shot, (left, top + inside), (1, 0), right - left),
                       [columns[column] >> line & 1 for column in range(COLUMNS)],
                       not whole, sizes, what.format("row"))
            read_cells(runs_along(shot, (left + inside, top), (0, 1), bottom - top),
                       [columns[line] >> row & 1 for row in range(ROWS)],
                       not whole, sizes, what.format("column"))
    described = ", ".join(f"{kind} {'/'.join(map(str, sorted(lengths)))}" for kind, lengths in sizes.items())
    for kind, lengths in sizes.items():
        if lengths and max(lengths) - min(lengths) > (0 if whole else 1):
            sys.exit(f"{kind} of more than one size: {described} device pixels")
    print(described + " device pixels")


def square_of(shot, x, y, factor, glyph, column, row):
    left, top, _, _ = device_rect(glyph, x, y, factor)
    cx = left + nearest((CELL * column + CELL // 2) * factor)
    cy = top + nearest((CELL * row + CELL // 2) * factor)
    return cx, cy


def probes(shot, x, y, factor, glyph, column, row):
    cx, cy = square_of(shot, x, y, factor, glyph, column, row)
    if shot.pixel(cx, cy) != INK:
        sys.exit(f"glyph {glyph}: cell ({column}, {row}) shows no black square")

    def reach(px, py, dx, dy, colour):
        while shot.pixel(px + dx, py + dy) == colour:
            px, py = px + dx, py + dy
        return px, py

    sl, _ = reach(cx, cy, -1, 0, INK)
    sr, _ = reach(cx, cy, 1, 0, INK)
    _, st = reach(cx, cy, 0, -1, INK)
    _, sb = reach(cx, cy, 0, 1, INK)
    next_x, _ = reach(sr + 1, cy, 1, 0, PAPER)
    _, next_y = reach(cx, sb + 1, 0, 1, PAPER)
    here = (column, row)
    for px, py, cell, what in (
        (sl, st, here, "the square's top left pixel"),
        (sr, sb, here, "its bottom right pixel"),
        (sl, cy, here, "its left edge"),
        (sr, cy, here, "its right edge"),
        (cx, st, here, "its top edge"),
        (cx, sb, here, "its bottom edge"),
        (sl - 1, cy, here, "the grid line left of it"),
        (sr + 1, cy, here, "the seam right of it"),
        (next_x + 1, cy, (column + 1, row), "the next grid line"),
        (cx, next_y + 1, (column, row + 1), "the grid line below"),
    ):
        print(px, py, cell[0], cell[1], what)


def main(argv):
    if len(argv) < 6:
        sys.exit(__doc__)
    shot = Shot(argv[2])
    x, y, factor = int(argv[3]), int(argv[4]), float(argv[5])
    if argv[1] == "runs":
        check_runs(shot, x, y, factor, argv[6:] if len(argv) > 6 else ["55AA55AA55AA"] * GLYPHS)
    elif argv[1] in ("probes", "cell") and len(argv) == 9:
        glyph, column, row = map(int, argv[6:9])
        if argv[1] == "probes":
            probes(shot, x, y, factor, glyph, column, row)
        else:
            cx, cy = square_of(shot, x, y, factor, glyph, column, row)
            print("set" if shot.pixel(cx, cy) == INK else "clear")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
