// SPDX-License-Identifier: MIT
// The three points where the event loop hands a glyph's code to its field.
#include "glyph_field.h"

#include "glyph_code.h"
#include "program.h"
#include "toolkit.h"

#include <vector>

void EncodeGlyph(GlyphIndex glyph)
{
    SetFieldText(FieldOf(glyph), HexFormOfCells(glyph));
}

// The field hands over Unicode, one element per character as the user sees it
// (a character beyond 16 bits included). The code rules treat any character
// outside 8-bit text like every other non-digit: it counts 0.
void DecodeGlyph(GlyphIndex glyph)
{
    DecodeIntoCells(glyph, FieldText(FieldOf(glyph)));
}

void ToggleNotation(GlyphIndex glyph)
{
    const int field = FieldOf(glyph);
    SetFieldText(field, OtherNotation(FieldText(field)));
}

void FitFieldFontToCodes()
{
    const std::vector<CodeText> widest = WidestCodes();
    for (GlyphIndex glyph = 0; glyph < GlyphCount; ++glyph)
        FitFieldFont(FieldOf(glyph), widest);
}
