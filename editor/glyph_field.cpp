// SPDX-License-Identifier: MIT
// The three points where the event loop hands a glyph's code to its field.
#include "glyph_field.h"

#include "glyph_code.h"
#include "program.h"
#include "toolkit.h"

#include <string_view>
#include <vector>

using namespace std::literals;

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

// The widest codes: each form written with one digit throughout, for every digit,
// since which digit is widest depends on the font. (A split form's high word
// always starts with four zeros.)
void FitCodesInFields()
{
    std::vector<CodeText> widest;
    for (const char32_t digit : U"0123456789ABCDEF"sv) {
        widest.push_back(U"&H" + CodeText(12, digit));
        widest.push_back(CodeText(8, digit) + U" 0000" + CodeText(4, digit));
    }
    for (GlyphIndex glyph = 0; glyph < GlyphCount; ++glyph)
        FitFieldFont(FieldOf(glyph), widest);
}
