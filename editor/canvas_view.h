// SPDX-License-Identifier: MIT
// The canvas view: a glyph drawn enlarged as a grid, and which cell a click hits.
//
// Pixel map of a 122 x 162 canvas, for column i (0-5) and row j (0-7):
//   grid lines   grey (127, 127, 127) at x = 0, 20, ..., 120 and y = 0, 20, ..., 160
//   cell square  x = 20i + 1 to 20i + 18, y = 20j + 1 to 20j + 18: black when set, else white
//   the rest     white: a 1-pixel seam right of and below each square, x = 121, y = 161
#pragma once

#include "glyph_store.h"

struct CellPlace {
    int column, row;
};

void DrawGrid(GlyphIndex glyph); // the grey grid lines, once at start-up
void PaintCells(GlyphIndex glyph); // all 48 squares from the store
CellPlace CellAtPoint(int x, int y); // the cell under a canvas pixel; the last two pixel
                                     // columns (rows) give the spare column 6 (row 8)
