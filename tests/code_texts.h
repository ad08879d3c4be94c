// SPDX-License-Identifier: MIT
// The texts the code rules are tested with, and what the rules make of them: the
// rows of tst_glyphcode's tables, and the seed corpus of the fuzz target, which
// fuzz/make_corpus.sh writes from them, so that the fuzzer starts from every text
// the tests name. Header-only, the standard library only.
#pragma once

#include <array>
#include <string_view>

namespace code_texts {

// A glyph by its six column bytes (top row in the lowest bit), and its code in
// both notations.
struct Notation {
    const char* name;
    std::array<int, 6> bytes;
    std::u32string_view hexForm, splitForm;
};
inline constexpr Notation Notations[] = {
    { "all clear", { 0, 0, 0, 0, 0, 0 }, U"&H000000000000", U"00000000 00000000" },
    { "column 0, row 0", { 0x01, 0, 0, 0, 0, 0 }, U"&H010000000000", U"00000000 00000100" },
    { "column 0, row 7", { 0x80, 0, 0, 0, 0, 0 }, U"&H800000000000", U"00000000 00008000" },
    { "column 5, row 0", { 0, 0, 0, 0, 0, 0x01 }, U"&H000000000001", U"00000001 00000000" },
    { "column 5, row 7", { 0, 0, 0, 0, 0, 0x80 }, U"&H000000000080", U"00000080 00000000" },
    { "all set", { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, U"&HFFFFFFFFFFFF", U"FFFFFFFF 0000FFFF" },
    { "bytes 01 23 45 67 89 AB", { 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB }, U"&H0123456789AB",
        U"456789AB 00000123" },
};

// A text of another shape: the hex form of the glyph it decodes to, and the text
// the notation toggle makes of it.
struct Shape {
    const char* name;
    std::u32string_view text, decoded, toggled;
};
inline constexpr Shape OtherShapes[] = {
    { "a space (the start-up text)", U" ", U"&H000000000000", U"&H" },
    { "empty", U"", U"&H000000000000", U"&H" },
    { "&H alone", U"&H", U"&H000000000000", U" 0000" },
    { "split form with a middle other than 0000", U"456789AB FFFF0123", U"&H0123456789AB",
        U"&H0123456789AB" },
    { "&H and a split form (19 characters)", U"&H456789AB 00000123", U"&H0123456789AB",
        U"89AB 00000123 00004567" },
    { "hex form between two spaces each side", U"  &H0123456789AB  ", U"&H0123456789AB",
        U"456789AB 00000123" },
    { "&H0123 (too few digits)", U"&H0123", U"&H012300000000", U" 00000123" },
    { "&H0123456789ABCDEF (more than 12 digits)", U"&H0123456789ABCDEF", U"&H0123456789AB",
        U"456789ABCDEF 00000123" },
    { "17 characters, no &H", U"0123456789ABCDEFG", U"&HDEF001234567", U"&HDEFG01234567" },
    { "12 digits, no &H", U"010000000000", U"&H010000000000", U"&H01000000" },
    { "lower-case digits", U"&Habcdef012345", U"&HABCDEF012345", U"ef012345 0000abcd" },
    { "lower-case h", U"&h010000000000", U"&H000100000000", U"&H0&h010000" },
    { "non-digits zz", U"&Hzz23456789AB", U"&H0023456789AB", U"456789AB 0000zz23" },
    { "a leading tab is no space", U"\t&H0123456789AB", U"&H000012345678", U"&HAB\t&H01234" },
    { "1", U"1", U"&H100000000000", U"&H1" },
    { "a second &H is part of the code", U"&H&H12", U"&H001200000000", U" 0000&H12" },
    { "characters outside 8-bit text count 0", U"&H\u20AC1\U0001F600F", U"&H010F00000000",
        U" 0000\u20AC1\U0001F600F" },
};

// A text, what trimming its spaces leaves, and whether that starts with "&H".
struct Trimming {
    const char* name;
    std::u32string_view text, trimmed;
    bool prefixed;
};
inline constexpr Trimming TextRules[] = {
    { "spaces only", U"   ", U"", false },
    { "tabs stay", U"\t &H1 \t", U"\t &H1 \t", false },
    { "spaces go", U"  &H1  ", U"&H1", true },
    { "one character", U"&", U"&", false },
    { "lower-case h", U"&h", U"&h", false },
};

} // namespace code_texts
