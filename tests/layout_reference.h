// SPDX-License-Identifier: MIT
// What the window must look like, written out on the tests' side, apart from the
// program's own layout code: where every widget lies in the client area, and the
// colour of every canvas pixel for the cells that are set.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGui/qrgb.h>

constexpr QSize WindowSize(505, 410); // the client area
constexpr QSize CanvasSize(122, 162); // six by eight cells of 20, a grid line each side
constexpr QSize FieldSize(120, 25);
constexpr QPoint FieldCentre(FieldSize.width() / 2, FieldSize.height() / 2); // in a field's own pixels

constexpr QRgb White = 0xffffffff;
constexpr QRgb Black = 0xff000000;
constexpr QRgb Grey = 0xff7f7f7f;

// Glyphs 0-3 in the upper line, 4-7 in the lower; the canvases touch, each
// field starts under its canvas's left edge.
constexpr QRect CanvasRect(int glyph)
{
    return { 10 + glyph % 4 * 122, glyph < 4 ? 10 : 172, 122, 162 };
}

constexpr QRect FieldRect(int glyph)
{
    return { 10 + glyph % 4 * 122, glyph < 4 ? 345 : 380, 120, 25 };
}

// The colour of canvas pixel (x, y), where isSet(column, row) says which of the
// 48 shown cells are set: grey grid lines every 20 pixels from 0 to 120 and 160,
// an 18 x 18 square inside each cell, black when set, and white elsewhere (the
// seam right of and below each square, the last pixel column and row).
template <typename IsSet> constexpr QRgb ExpectedCanvasPixel(int x, int y, IsSet isSet)
{
    if (x <= 120 && y <= 160 && (x % 20 == 0 || y % 20 == 0))
        return Grey;
    const bool inSquare = x % 20 >= 1 && x % 20 <= 18 && y % 20 >= 1 && y % 20 <= 18;
    if (inSquare && x < 120 && y < 160 && isSet(x / 20, y / 20))
        return Black;
    return White;
}

// The cell (column, row) that a click at canvas pixel (x, y) toggles: its square,
// or the grid line or seam beside it.
constexpr QPoint CellAt(QPoint pixel)
{
    return { pixel.x() / 20, pixel.y() / 20 };
}

// The centre of a cell, and its square's first and last pixel, in canvas pixels.
constexpr QPoint CellCentre(int column, int row)
{
    return { 20 * column + 10, 20 * row + 10 };
}
constexpr QRect CellSquare(int column, int row)
{
    return { 20 * column + 1, 20 * row + 1, 18, 18 };
}
