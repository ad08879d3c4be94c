// SPDX-License-Identifier: MIT
// A libFuzzer target: any bytes through the glyph code rules, the store checked to stay sound.
//
// The first byte chooses how the rest is read and where it goes:
//   bits 0-2  the glyph (0-7) that the text is decoded into;
//   bits 3-4  the reading of the bytes: 0 UTF-8 (lenient: a byte that starts no
//             valid sequence is one character of its own value, surrogates and
//             overlong forms are let through), 1 Latin-1, 2 raw 32-bit code points
//             (little-endian, any value), 3 UTF-8 again;
//   bit 5     put "&H" before the text;
//   bit 6     put two spaces before and after it;
//   bit 7     repeat it to 70,000 characters or more, for texts far longer
//             than any input that libFuzzer grows.
// An empty input is the empty text.
//
// For the text, its notation toggled once and twice: each decodes into the glyph
// with every cell 0 or 1 and nothing else of the store changed, and each decodes
// to what the rules say, written out afresh in tests/reference_code.h. The toggle
// keeps the lengths the rules give it, and two toggles of the glyph's own hex form
// give it back.
#include "glyph_code.h"
#include "glyph_store.h"
#include "reference_code.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_code: %s\n", what);
        std::abort();
    }
}

std::u32string Utf8Text(const std::uint8_t* data, std::size_t size)
{
    std::u32string text;
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t lead = data[at];
        const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
        char32_t character = length == 1 ? lead : lead & (0x7F >> length);
        bool whole = length > 1 && at + length <= size;
        for (std::size_t next = 1; whole && next < length; ++next) {
            whole = (data[at + next] & 0xC0) == 0x80;
            character = character << 6 | (data[at + next] & 0x3F);
        }
        if (length > 1 && !whole) {
            text += char32_t(lead);
            ++at;
            continue;
        }
        text += character;
        at += length;
    }
    return text;
}

std::u32string ReadText(const std::uint8_t* data, std::size_t size, int reading)
{
    std::u32string text;
    if (reading == 1) {
        for (std::size_t at = 0; at < size; ++at)
            text += char32_t(data[at]);
    } else if (reading == 2) {
        for (std::size_t at = 0; at + 4 <= size; at += 4)
            text += char32_t(
                data[at] | data[at + 1] << 8 | data[at + 2] << 16 | std::uint32_t(data[at + 3]) << 24);
    } else {
        text = Utf8Text(data, size);
    }
    return text;
}

// The rules as reference_code.h writes them.
std::array<int, 6> ExpectedBytes(const std::u32string& text)
{
    return reference_code::DecodedBytes(text);
}

std::size_t ExpectedToggledLength(const std::u32string& text)
{
    return reference_code::Toggled(text).size();
}

// A fixed mixed pattern in every cell, so that a write anywhere shows.
void FillStore()
{
    ClearGlyphStore();
    for (int glyph = 0; glyph < StoreGlyphs; ++glyph)
        for (int column = 0; column < StoreColumns; ++column)
            for (int row = 0; row < StoreRows; ++row)
                if ((glyph * 31 + column * 7 + row * 3) % 5 < 2)
                    ToggleCell(glyph, column, row);
}

using Snapshot = std::array<Cell, StoreCellCount>;

Snapshot TakeSnapshot()
{
    Snapshot cells {};
    for (int glyph = 0; glyph < StoreGlyphs; ++glyph)
        for (int column = 0; column < StoreColumns; ++column)
            for (int row = 0; row < StoreRows; ++row)
                cells[std::size_t(CellPosition(glyph, column, row))] = GetCell(glyph, column, row);
    return cells;
}

bool Shown(int glyph, int column, int row, GlyphIndex decoded)
{
    return glyph == decoded && column < GlyphColumns && row < GlyphRows;
}

// Decodes the text into the glyph and checks the whole store afterwards.
void DecodeAndCheck(GlyphIndex glyph, const std::u32string& text)
{
    const Snapshot before = TakeSnapshot();
    DecodeIntoCells(glyph, text);
    const std::array<int, 6> bytes = ExpectedBytes(text);
    for (int g = 0; g < StoreGlyphs; ++g)
        for (int column = 0; column < StoreColumns; ++column)
            for (int row = 0; row < StoreRows; ++row) {
                const Cell cell = GetCell(g, column, row);
                Require(cell == 0 || cell == 1, "a cell holds neither 0 nor 1");
                if (Shown(g, column, row, glyph))
                    Require(cell == ((bytes[std::size_t(column)] >> row) & 1),
                        "a shown cell differs from the rules");
                else
                    Require(cell == before[std::size_t(CellPosition(g, column, row))],
                        "a cell outside the decoded glyph's 48 changed");
            }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int mode = size > 0 ? data[0] : 0;
    const GlyphIndex glyph = mode & 7;
    std::u32string text = ReadText(data + (size > 0), size - (size > 0), (mode >> 3) & 3);
    if (mode & 0x20)
        text.insert(0, U"&H");
    if (mode & 0x40)
        text = U"  " + text + U"  ";
    if ((mode & 0x80) && !text.empty()) {
        const std::u32string unit = text;
        while (text.size() < 70000)
            text += unit;
    }

    FillStore();
    DecodeAndCheck(glyph, text);

    const std::u32string once = OtherNotation(text);
    Require(once.size() == ExpectedToggledLength(text), "the toggle gives a text of another length");
    DecodeAndCheck(glyph, once);
    const std::u32string twice = OtherNotation(once);
    Require(twice.size() == ExpectedToggledLength(once), "the second toggle gives a text of another length");
    DecodeAndCheck(glyph, twice);

    // Whatever was decoded, the glyph's own code reads back to it both ways.
    const std::u32string hexForm = HexFormOfCells(glyph);
    Require(hexForm.size() == 14 && reference_code::Prefixed(hexForm),
        "the hex form is not \"&H\" and 12 characters");
    for (std::size_t at = 2; at < hexForm.size(); ++at)
        Require((hexForm[at] >= U'0' && hexForm[at] <= U'9') || (hexForm[at] >= U'A' && hexForm[at] <= U'F'),
            "the hex form holds a character other than 0-9 and A-F");
    Require(OtherNotation(OtherNotation(hexForm)) == hexForm, "two toggles change the hex form");
    const std::u32string splitForm = OtherNotation(hexForm);
    Require(splitForm.size() == 17 && splitForm.substr(8, 5) == U" 0000", "the split form is malformed");
    const Snapshot shown = TakeSnapshot();
    DecodeAndCheck(glyph, splitForm);
    Require(TakeSnapshot() == shown, "the split form decodes to another glyph");
    DecodeAndCheck(glyph, U"&H" + splitForm);
    Require(TakeSnapshot() == shown, "\"&H\" and the split form decode to another glyph");
    return 0;
}
