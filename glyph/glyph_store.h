// SPDX-License-Identifier: MIT
// The cells of the eight glyphs: the program's only model data.
#pragma once

#include <cstdint>

using Cell = std::int32_t; // 0 (clear) or 1 (set), always
using GlyphIndex = std::int32_t; // 0-7; glyphs 0-3 form the upper line, 4-7 the lower

inline constexpr int GlyphCount = 8;
inline constexpr int GlyphColumns = 6; // shown columns, counted from the left
inline constexpr int GlyphRows = 8; // shown rows, counted from the top

// The store keeps one slot more than is shown in every dimension. A click on the
// last two pixel columns (rows) of a canvas divides out to column 6 (row 8), and
// that click toggles a spare cell that nothing paints or encodes, so such a click
// changes nothing the user sees. Glyph 8 is never addressed.
inline constexpr int StoreGlyphs = GlyphCount + 1;
inline constexpr int StoreColumns = GlyphColumns + 1;
inline constexpr int StoreRows = GlyphRows + 1;
inline constexpr int StoreCellCount = StoreGlyphs * StoreColumns * StoreRows; // 567

// Position of cell (glyph, column, row) in the store: rows vary fastest, so one
// glyph is one run of 63 cells and each of its columns a run of 9.
constexpr int CellPosition(int glyph, int column, int row)
{
    return (glyph * StoreColumns + column) * StoreRows + row;
}

// Store
void ClearGlyphStore(); // every cell 0; done once at start-up
Cell GetCell(int glyph, int column, int row); // the cell's value, 0 or 1
void SetCell(int glyph, int column, int row, Cell value); // value is 0 or 1
void ToggleCell(int glyph, int column, int row); // 0 becomes 1, 1 becomes 0
void InvertGlyph(GlyphIndex glyph); // toggles the 48 shown cells only
