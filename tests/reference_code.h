// SPDX-License-Identifier: MIT
// The code rules of the glyph fields written out afresh from their description,
// apart from glyph/, so that the tests that use them (the input storm, the fuzz
// target and the codec's digit check) do not check the code against itself.
//
// Spaces trimmed (code 32 only), one case-sensitive "&H" dropped, a 17-character
// text read as a split form, then two digits a column by position. Positions
// count characters (code points). Header-only, the standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace reference_code {

inline std::u32string Trimmed(const std::u32string& text)
{
    const std::size_t first = text.find_first_not_of(U' ');
    if (first == std::u32string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(U' ') - first + 1);
}

inline bool Prefixed(const std::u32string& code)
{
    return code.size() >= 2 && code[0] == U'&' && code[1] == U'H';
}

inline std::u32string From(const std::u32string& code, std::size_t index) // index counts from 0
{
    return index < code.size() ? code.substr(index) : std::u32string();
}

inline int Digit(char32_t character)
{
    if (character >= U'0' && character <= U'9')
        return int(character - U'0');
    if (character >= U'A' && character <= U'F')
        return int(character - U'A') + 10;
    if (character >= U'a' && character <= U'f')
        return int(character - U'a') + 10;
    return 0;
}

// The six column bytes that any text decodes to.
inline std::array<int, 6> DecodedBytes(const std::u32string& text)
{
    std::u32string code = Trimmed(text);
    if (Prefixed(code))
        code = code.substr(2);
    if (code.size() == 17)
        code = From(code, 13) + code.substr(0, 8);
    std::array<int, 6> bytes {};
    for (std::size_t column = 0; column < bytes.size(); ++column) {
        const int high = 2 * column < code.size() ? Digit(code[2 * column]) : 0;
        const int low = 2 * column + 1 < code.size() ? Digit(code[2 * column + 1]) : 0;
        bytes[column] = high << 4 | low;
    }
    return bytes;
}

// The text in the other notation: hex form to split form and back.
inline std::u32string Toggled(const std::u32string& text)
{
    const std::u32string code = Trimmed(text);
    if (Prefixed(code)) {
        const std::u32string digits = code.substr(2);
        return From(digits, 4) + U" 0000" + digits.substr(0, 4);
    }
    return U"&H" + From(code, 13) + code.substr(0, 8);
}

} // namespace reference_code
