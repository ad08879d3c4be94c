#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads the window off a screenshot, for the tests that see the program only
from the outside: the one reader of pixels of the tests and the harness.

  screen.py locate SHOT          prints the client area's top-left "X Y", or fails
  screen.py canvases SHOT X Y [GLYPH=HEX ...]
                                 checks every pixel of the eight canvases: the
                                 grey grid, black set cells and white clear ones;
                                 HEX is a glyph's code (12 digits), others empty
  screen.py rectangles SHOT EXPECT
                                 checks SHOT against the rectangles in the file
                                 EXPECT, one a line, "label x0 y0 x1 y1 red green
                                 blue" (corners inclusive): every pixel of each
                                 has exactly that colour; prints a line for each
                                 rectangle that differs (pixels.sh's
                                 xsession_check_pixels)

SHOT is an 8-bit PPM, binary (P6) as ImageMagick's `import -window root ppm:-`
writes, or plain (P3).
"""
import re
import sys

from layout import CANVAS_SIZE, COLUMNS, GLYPHS, GRID, PAPER, canvas_origin, expected_pixel


def read_ppm(path):
    """Width, height and the pixels' bytes, red, green, blue, row by row."""
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4 and at < len(data):
        while data[at : at + 1].isspace():
            at += 1
        if data[at : at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while end < len(data) and not data[end : end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if len(fields) < 4 or fields[0] not in (b"P6", b"P3") or fields[3] != b"255":
        raise ValueError(f"{path}: not an 8-bit PPM")
    width, height = int(fields[1]), int(fields[2])
    if fields[0] == b"P6":
        return width, height, data[at + 1 : at + 1 + 3 * width * height]
    values = re.sub(rb"#[^\n]*", b"", data[at:]).split()
    return width, height, bytes(int(value) for value in values[: 3 * width * height])


class Shot:
    def __init__(self, path):
        self.width, self.height, self.data = read_ppm(path)

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.data[at : at + 3])


def locate(shot):
    # The top grid line of the upper canvases: four runs of 121 grey pixels, each
    # followed by the canvas's white last column. The first such place, scanning
    # down the screen, is canvas 0's top-left pixel, whose place in the client
    # area is canvas_origin(0).
    width = CANVAS_SIZE[0]
    left, top = canvas_origin(0)
    for y in range(shot.height):
        x = 0
        while x + 4 * width <= shot.width:
            if shot.pixel(x, y) != GRID:
                x += 1
                continue
            if all(
                all(shot.pixel(x + width * k + i, y) == GRID for i in range(width - 1))
                and shot.pixel(x + width * k + width - 1, y) == PAPER
                for k in range(4)
            ):
                return x - left, y - top
            x += 1
    return None


def check_canvases(shot, x, y, codes):
    wrong = []
    for glyph in range(GLYPHS):
        code = codes.get(glyph, "0" * 2 * COLUMNS)
        column_bytes = [int(code[2 * i : 2 * i + 2], 16) for i in range(COLUMNS)]
        left, top = canvas_origin(glyph, x, y)
        bad = 0
        for cy in range(CANVAS_SIZE[1]):
            for cx in range(CANVAS_SIZE[0]):
                want = expected_pixel(column_bytes, cx, cy)
                seen = shot.pixel(left + cx, top + cy)
                if seen != want:
                    if bad < 3:
                        wrong.append(f"glyph {glyph} pixel ({cx}, {cy}): {seen}, not {want}")
                    bad += 1
        if bad > 3:
            wrong.append(f"glyph {glyph}: {bad} pixels wrong in all")
    return wrong


def check_rectangles(shot, path):
    wrong, checked = [], 0
    with open(path) as f:
        for line in f:
            words = line.split()
            if len(words) != 8:
                continue
            label, (x0, y0, x1, y1, *colour) = words[0], map(int, words[1:])
            colour = tuple(colour)
            checked += 1
            bad, total, first = 0, 0, ""
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    total += 1
                    if not (0 <= x < shot.width and 0 <= y < shot.height):
                        seen = f"({x},{y}) lies outside the {shot.width}x{shot.height} area"
                    elif shot.pixel(x, y) != colour:
                        seen = "({},{}) is ({},{},{})".format(x, y, *shot.pixel(x, y))
                    else:
                        continue
                    first = first or seen
                    bad += 1
            if bad:
                wrong.append("{}: {} of {} pixels differ, first {}, expected ({},{},{})".format(label, bad, total, first, *colour))
    if not checked and not wrong:
        wrong.append("no expectations were given")
    return wrong


def main(argv):
    if len(argv) >= 3 and argv[1] == "locate":
        found = locate(Shot(argv[2]))
        if not found:
            print("no window showing the grids on the screen")
            return 1
        print(*found)
        return 0
    if len(argv) >= 5 and argv[1] == "canvases":
        codes = {}
        for item in argv[5:]:
            glyph, code = item.split("=")
            codes[int(glyph)] = code
        wrong = check_canvases(Shot(argv[2]), int(argv[3]), int(argv[4]), codes)
        print("\n".join(wrong))
        return 1 if wrong else 0
    if len(argv) == 4 and argv[1] == "rectangles":
        try:
            wrong = check_rectangles(Shot(argv[2]), argv[3])
        except (OSError, ValueError, IndexError) as error:
            wrong = [f"the pixels cannot be read: {error}"]
        for line in wrong:
            print(line)
        return 1 if wrong else 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
