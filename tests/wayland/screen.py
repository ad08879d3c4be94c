#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads the window off a screenshot of the whole screen, for the tests that see
the program only from the outside.

  screen.py locate SHOT          prints the client area's top-left "X Y", or fails
  screen.py canvases SHOT X Y [GLYPH=HEX ...]
                                 checks every pixel of the eight canvases: the
                                 grey grid, black set cells and white clear ones;
                                 HEX is a glyph's code (12 digits), others empty

SHOT is a binary PPM (P6), as ImageMagick's `import -window root ppm:-` writes.
"""
import sys

GRID, INK, PAPER = (127, 127, 127), (0, 0, 0), (255, 255, 255)


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at : at + 1].isspace():
            at += 1
        if data[at : at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end : end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1 : at + 1 + 3 * width * height]


class Shot:
    def __init__(self, path):
        self.width, self.height, self.data = read_ppm(path)

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.data[at : at + 3])


def canvas_origin(glyph, x, y):
    return x + 10 + glyph % 4 * 122, y + (10 if glyph < 4 else 172)


def locate(shot):
    # The top grid line of the upper canvases: four runs of 121 grey pixels, each
    # followed by the canvas's white last column. The first such place, scanning
    # down the screen, is canvas 0's top-left pixel, at (10, 10) in the client area.
    for y in range(shot.height):
        x = 0
        while x + 488 <= shot.width:
            if shot.pixel(x, y) != GRID:
                x += 1
                continue
            if all(
                all(shot.pixel(x + 122 * k + i, y) == GRID for i in range(121))
                and shot.pixel(x + 122 * k + 121, y) == PAPER
                for k in range(4)
            ):
                return x - 10, y - 10
            x += 1
    return None


def expected(column_bytes, cx, cy):
    if cx <= 120 and cy <= 160 and (cx % 20 == 0 or cy % 20 == 0):
        return GRID
    # A set cell's square is 18 x 18, one white pixel short of the next grid line.
    inside = 1 <= cx % 20 <= 18 and 1 <= cy % 20 <= 18
    if inside and cx < 120 and cy < 160 and column_bytes[cx // 20] >> (cy // 20) & 1:
        return INK
    return PAPER


def check_canvases(shot, x, y, codes):
    wrong = []
    for glyph in range(8):
        code = codes.get(glyph, "0" * 12)
        column_bytes = [int(code[2 * i : 2 * i + 2], 16) for i in range(6)]
        left, top = canvas_origin(glyph, x, y)
        bad = 0
        for cy in range(162):
            for cx in range(122):
                want = expected(column_bytes, cx, cy)
                seen = shot.pixel(left + cx, top + cy)
                if seen != want:
                    if bad < 3:
                        wrong.append(f"glyph {glyph} pixel ({cx}, {cy}): {seen}, not {want}")
                    bad += 1
        if bad > 3:
            wrong.append(f"glyph {glyph}: {bad} pixels wrong in all")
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
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
