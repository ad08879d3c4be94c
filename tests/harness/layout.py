# SPDX-License-Identifier: MIT
"""Where things are in dotwright's window and what its canvases show: the one
place of the Python tests that holds the layout's numbers, written out apart
from the program's own layout code so that they check it.

Client-area coordinates: glyph g's canvas is 122 x 162, glyphs 0-3 in the upper
line and 4-7 in the lower, the canvases touching. On a canvas the grey grid
lines lie every 20 pixels from 0 to 120 and 160; each cell has an 18 x 18
square inside them, black when set; the rest is white.
"""

CLIENT_SIZE = (505, 410)
CANVAS_SIZE = (122, 162)
CELL = 20  # from one grid line to the next
COLUMNS, ROWS = 6, 8
GLYPHS = 8

GRID, INK, PAPER = (127, 127, 127), (0, 0, 0), (255, 255, 255)


def canvas_origin(glyph, x=0, y=0):
    """Glyph's canvas top-left, for a client area at (x, y)."""
    return x + 10 + glyph % 4 * CANVAS_SIZE[0], y + (10 if glyph < 4 else 10 + CANVAS_SIZE[1])


def expected_pixel(column_bytes, cx, cy):
    """The colour of canvas pixel (cx, cy) for the glyph's six column bytes (top row in the lowest bit)."""
    right, bottom = CELL * COLUMNS, CELL * ROWS
    if cx <= right and cy <= bottom and (cx % CELL == 0 or cy % CELL == 0):
        return GRID
    # A set cell's square is 18 x 18, one white pixel short of the next grid line.
    inside = 1 <= cx % CELL <= CELL - 2 and 1 <= cy % CELL <= CELL - 2
    if inside and cx < right and cy < bottom and column_bytes[cx // CELL] >> (cy // CELL) & 1:
        return INK
    return PAPER
