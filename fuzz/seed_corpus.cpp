// SPDX-License-Identifier: MIT
// Writes the seed corpus of fuzz_code into the folder it is given: every text of
// the code rules' test tables (tests/code_texts.h) once, in the order the tables
// name them (a notation's hex form, then its split form; a text of another
// shape, then what the toggle makes of it, then what it decodes to; the texts
// the trimming rules are tried on). An input is one mode byte and the text: mode
// 0x03 reads the text as UTF-8 into glyph 3, and a text with a character beyond
// 8 bits comes a second time as raw little-endian code points (mode 0x13).
#include "code_texts.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Utf8(std::u32string_view text)
{
    std::string bytes;
    for (const char32_t c : text) {
        if (c < 0x80) {
            bytes += char(c);
        } else if (c < 0x800) {
            bytes += char(0xC0 | c >> 6);
            bytes += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += char(0xE0 | c >> 12);
            bytes += char(0x80 | (c >> 6 & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        } else {
            bytes += char(0xF0 | c >> 18);
            bytes += char(0x80 | (c >> 12 & 0x3F));
            bytes += char(0x80 | (c >> 6 & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

std::string CodePoints(std::u32string_view text)
{
    std::string bytes;
    for (const char32_t c : text)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += char(c >> shift & 0xFF);
    return bytes;
}

bool Write(
    const std::string& folder, const char* kind, std::size_t number, char mode, const std::string& bytes)
{
    char name[32];
    std::snprintf(name, sizeof name, "/%s-%02zu", kind, number);
    std::ofstream file(folder + name, std::ios::binary);
    file << mode << bytes;
    return bool(file);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_corpus FOLDER\n");
        return 2;
    }
    std::vector<std::u32string_view> texts;
    const auto add = [&texts](std::u32string_view text) {
        if (std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(text);
    };
    for (const auto& row : code_texts::Notations) {
        add(row.hexForm);
        add(row.splitForm);
    }
    for (const auto& row : code_texts::OtherShapes) {
        add(row.text);
        add(row.toggled);
        add(row.decoded);
    }
    for (const auto& row : code_texts::TextRules)
        add(row.text);

    std::size_t tables = 0, points = 0;
    for (const std::u32string_view text : texts) {
        if (!Write(argv[1], "table", ++tables, '\x03', Utf8(text)))
            return 1;
        if (std::any_of(text.begin(), text.end(), [](char32_t c) { return c > 0xFF; })
            && !Write(argv[1], "points", ++points, '\x13', CodePoints(text)))
            return 1;
    }
    std::printf("%zu inputs in %s\n", tables + points, argv[1]);
    return 0;
}
