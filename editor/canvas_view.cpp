// SPDX-License-Identifier: MIT
// Drawing a glyph's grid and cells, and the hit test of a click.
#include "canvas_view.h"

#include "program.h"
#include "toolkit.h"

namespace {

constexpr Colour GridColour { 127, 127, 127 };

constexpr Colour Grey(int level)
{
    return { level * 255, level * 255, level * 255 };
}

} // namespace

void DrawGrid(GlyphIndex glyph)
{
    if (!BeginDrawing(CanvasOf(glyph)))
        return;
    for (int i = 0; i <= GlyphColumns; ++i)
        DrawLine(i * CellSize, 0, i * CellSize, GlyphPixelHeight, GridColour);
    for (int j = 0; j <= GlyphRows; ++j)
        DrawLine(0, j * CellSize, GlyphPixelWidth, j * CellSize, GridColour);
    EndDrawing();
}

void PaintCells(GlyphIndex glyph)
{
    if (!BeginDrawing(CanvasOf(glyph)))
        return;
    // The squares stop a pixel short of the next grid lines, so the grid drawn at
    // start-up is never overwritten.
    for (int column = 0; column < GlyphColumns; ++column)
        for (int row = 0; row < GlyphRows; ++row) {
            const int level = GetCell(glyph, column, row) == 1 ? InkLevel : PaperLevel;
            FillRectangle(column * CellSize + 1, row * CellSize + 1, CellSize - 2, CellSize - 2, Grey(level));
        }
    EndDrawing();
}

CellPlace CellAtPoint(int x, int y)
{
    return { x / CellSize, y / CellSize };
}
