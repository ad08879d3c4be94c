// SPDX-License-Identifier: MIT
// The values the whole program shares, and how widget numbers follow from glyphs.
#pragma once

#include "glyph_store.h"

// Canvas geometry, fixed at build time; every pixel coordinate follows from it.
inline constexpr int CellSize = 20; // edge of one cell on a canvas
inline constexpr int GlyphPixelWidth = GlyphColumns * CellSize; // 120
inline constexpr int GlyphPixelHeight = GlyphRows * CellSize; // 160

// Grey factors of the cells: a set cell is InkLevel x 255, any other PaperLevel x 255.
inline constexpr int InkLevel = 0;
inline constexpr int PaperLevel = 1 - InkLevel;

// Widget numbers. The window is 1; glyph g has canvas g + 2 (2-9) and field
// g + 10 (10-17).
inline constexpr int WindowNumber = 1;
inline constexpr int CanvasOffset = 2;
inline constexpr int FieldOffset = 10;

constexpr int CanvasOf(GlyphIndex glyph)
{
    return glyph + CanvasOffset;
}
constexpr int FieldOf(GlyphIndex glyph)
{
    return glyph + FieldOffset;
}
