// SPDX-License-Identifier: MIT
// The glyph store: one fixed block of cells, addressed by a single rule.
#include "glyph_store.h"

#include <array>
#include <cassert>

namespace {

// The one program-wide store. Zero-initialised as a static, and cleared again by
// ClearGlyphStore, which start-up (and every test) calls before the first read.
std::array<Cell, StoreCellCount> GlyphStore {};

Cell& StoredCell(int glyph, int column, int row)
{
    assert(glyph >= 0 && glyph < StoreGlyphs && "glyph outside the store");
    assert(column >= 0 && column < StoreColumns && "column outside the store");
    assert(row >= 0 && row < StoreRows && "row outside the store");
    return GlyphStore[static_cast<std::size_t>(CellPosition(glyph, column, row))];
}

} // namespace

void ClearGlyphStore()
{
    GlyphStore.fill(0);
}

Cell GetCell(int glyph, int column, int row)
{
    return StoredCell(glyph, column, row);
}

void SetCell(int glyph, int column, int row, Cell value)
{
    assert((value == 0 || value == 1) && "a cell holds 0 or 1");
    StoredCell(glyph, column, row) = value;
}

void ToggleCell(int glyph, int column, int row)
{
    Cell& cell = StoredCell(glyph, column, row);
    cell = 1 - cell;
}

void InvertGlyph(GlyphIndex glyph)
{
    for (int column = 0; column < GlyphColumns; ++column)
        for (int row = 0; row < GlyphRows; ++row)
            ToggleCell(glyph, column, row);
}
