// SPDX-License-Identifier: MIT
// A glyph's code in its text field: written after cell edits, read after typing.
// These three are the ones that read or write a field; each hands the field's
// text to its counterpart in glyph_code.h (HexFormOfCells, DecodeIntoCells,
// OtherNotation), which knows only cells and text.
#pragma once

#include "glyph_store.h"

void EncodeGlyph(GlyphIndex glyph); // the field shows the glyph's hex form
void DecodeGlyph(GlyphIndex glyph); // the glyph takes whatever the field holds
void ToggleNotation(GlyphIndex glyph); // the field switches between hex and split form
void FitFieldFontToCodes(); // every code the program writes shows whole in every field
