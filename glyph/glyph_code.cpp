// SPDX-License-Identifier: MIT
// The glyph code rules: encoding, decoding by position, the notation toggle, and
// the widest codes.
#include "glyph_code.h"

#include <algorithm>

namespace {

constexpr CodeView HexPrefix = U"&H";

// A split form by position: the low word (characters 1-8), the middle (9-13: a
// space and the high word's four leading zeros), the high word's last four
// digits (14-17), which are the hex form's first four.
constexpr std::size_t LowWordLength = 8;
constexpr CodeView SplitMiddle = U" 0000";
constexpr std::size_t HighDigitsStart = LowWordLength + SplitMiddle.size(); // 13, character 14
constexpr std::size_t HighDigitsLength = 4; // columns 0 and 1
constexpr std::size_t SplitFormLength = HighDigitsStart + HighDigitsLength; // 17

// The characters from index `start` on; empty when the text is shorter.
CodeView From(CodeView text, std::size_t start)
{
    return text.substr(std::min(start, text.size()));
}

// The first `count` characters; the whole text when it is shorter.
CodeView First(CodeView text, std::size_t count)
{
    return text.substr(0, count);
}

char32_t DigitText(int value)
{
    return static_cast<char32_t>(value < 10 ? U'0' + value : U'A' + value - 10);
}

// The four rows from `firstRow` on, as a nibble with `firstRow` in the lowest bit.
int Nibble(GlyphIndex glyph, int column, int firstRow)
{
    int value = 0;
    for (int bit = 0; bit < 4; ++bit)
        value += GetCell(glyph, column, firstRow + bit) << bit;
    return value;
}

void SetNibble(GlyphIndex glyph, int column, int firstRow, int value)
{
    for (int bit = 0; bit < 4; ++bit)
        SetCell(glyph, column, firstRow + bit, (value >> bit) & 1);
}

// Split-form positions into hex-form order, by position alone: everything from
// character 14 on leads, then characters 1-8; the middle is left out.
CodeText SplitToHexOrder(CodeView split)
{
    CodeText digits(From(split, HighDigitsStart));
    return digits.append(First(split, LowWordLength));
}

} // namespace

CodeView TrimSpaces(CodeView text)
{
    const std::size_t first = text.find_first_not_of(U' ');
    if (first == CodeView::npos)
        return {};
    return text.substr(first, text.find_last_not_of(U' ') - first + 1);
}

bool HasHexPrefix(CodeView text)
{
    return text.starts_with(HexPrefix);
}

int DigitValue(char32_t character)
{
    if (character >= U'0' && character <= U'9')
        return static_cast<int>(character - U'0');
    if (character >= U'A' && character <= U'F')
        return static_cast<int>(character - U'A') + 10;
    if (character >= U'a' && character <= U'f')
        return static_cast<int>(character - U'a') + 10;
    return 0;
}

CodeText HexFormOfCells(GlyphIndex glyph)
{
    CodeText text(HexPrefix);
    for (int column = 0; column < GlyphColumns; ++column) {
        text += DigitText(Nibble(glyph, column, 4));
        text += DigitText(Nibble(glyph, column, 0));
    }
    return text;
}

void DecodeIntoCells(GlyphIndex glyph, CodeView text)
{
    CodeView code = TrimSpaces(text);
    if (HasHexPrefix(code))
        code.remove_prefix(HexPrefix.size()); // once only: a second "&H" is part of the code

    // Exactly 17 characters read as a split form: the high word's last four digits
    // (characters 14-17) lead, then the low word (1-8). Characters 9-13 are not
    // looked at. Any other length is read as it stands.
    CodeText rearranged;
    if (code.size() == SplitFormLength) {
        rearranged = SplitToHexOrder(code);
        code = rearranged;
    }

    // Two digits a column, high nibble first; a missing digit counts 0, and
    // anything after the twelfth is ignored.
    auto digitAt = [code](std::size_t index) { return index < code.size() ? DigitValue(code[index]) : 0; };
    for (int column = 0; column < GlyphColumns; ++column) {
        const auto index = static_cast<std::size_t>(2 * column);
        SetNibble(glyph, column, 4, digitAt(index));
        SetNibble(glyph, column, 0, digitAt(index + 1));
    }
}

CodeText OtherNotation(CodeView text)
{
    const CodeView code = TrimSpaces(text);
    CodeText result;
    if (HasHexPrefix(code)) {
        // Hex form to split form: columns 2-5, the middle, columns 0-1.
        const CodeView digits = From(code, HexPrefix.size());
        result.append(From(digits, HighDigitsLength))
            .append(SplitMiddle)
            .append(First(digits, HighDigitsLength));
    } else {
        // Split form to hex form: the high word's last four digits, then the low word.
        result.append(HexPrefix).append(SplitToHexOrder(code));
    }
    return result;
}

std::vector<CodeText> WidestCodes()
{
    std::vector<CodeText> codes;
    for (int value = 0; value < 16; ++value) {
        const char32_t digit = DigitText(value);
        codes.push_back(CodeText(HexPrefix).append(2 * GlyphColumns, digit));
        codes.push_back(CodeText(LowWordLength, digit).append(SplitMiddle).append(HighDigitsLength, digit));
    }
    return codes;
}
