// SPDX-License-Identifier: MIT
// The code text of a glyph: its two notations, and the rules that read any text.
//
// A glyph's code is one byte per column, leftmost column first, with the top row
// in the lowest bit. It is written in one of two notations:
//   hex form    "&H" and 12 upper-case hexadecimal digits, column 0 first:
//               "&H0123456789AB" has the column bytes 01 23 45 67 89 AB;
//   split form  the same 48-bit number as two 8-digit words, low 32 bits first,
//               then the high 16 bits behind four zeros: "456789AB 00000123".
//
// The rules accept any text and never fail. Text is handled one character per
// position, counted from 1 in the comments. The rules look only for spaces, "&H"
// and hexadecimal digits, so every other character, one outside 8-bit text
// included, simply counts as a non-digit.
#pragma once

#include "glyph_store.h"

#include <string>
#include <string_view>
#include <vector>

using CodeText = std::u32string;
using CodeView = std::u32string_view;

// Text rules
CodeView TrimSpaces(CodeView text); // drops leading and trailing spaces (code 32) only
bool HasHexPrefix(CodeView text); // starts with "&H", case-sensitive
int DigitValue(char32_t character); // 0-9, A-F and a-f give 0-15; anything else 0

// Cells and code text: the store and strings only, no field
CodeText HexFormOfCells(GlyphIndex glyph); // the 14-character hex form of the glyph's shown cells
void DecodeIntoCells(GlyphIndex glyph, CodeView text); // writes all 48 shown cells from any text
CodeText OtherNotation(CodeView text); // the text rearranged into the other notation: hex form
                                       // to split form and back
// The codes no code written for a glyph is wider than: each notation with one
// digit throughout, for each of the 16 digits, since which digit is widest
// depends on the font. (A split form's high word always starts with four zeros.)
std::vector<CodeText> WidestCodes();
