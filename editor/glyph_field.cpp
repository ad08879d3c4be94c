// SPDX-License-Identifier: MIT
// The three points where the event loop hands a glyph's code to its field.
#include "glyph_field.h"

#include "glyph_code.h"
#include "program.h"
#include "toolkit.h"

void EncodeGlyph(GlyphIndex glyph)
{
    SetFieldText(FieldOf(glyph), GlyphHexForm(glyph));
}

// The field hands over Unicode, one element per character as the user sees it
// (a character beyond 16 bits included). The code rules treat any character
// outside 8-bit text like every other non-digit: it counts 0.
void DecodeGlyph(GlyphIndex glyph)
{
    DecodeIntoGlyph(glyph, FieldText(FieldOf(glyph)));
}

void ToggleNotation(GlyphIndex glyph)
{
    const int field = FieldOf(glyph);
    SetFieldText(field, ToggledNotation(FieldText(field)));
}
