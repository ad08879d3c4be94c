// SPDX-License-Identifier: MIT
// The storm's random input.
#include "storm_random.h"

#include "storm_model.h"

// All choices come from one generator, through Below and the helpers built on it, so adding,
// dropping or reordering a draw changes everything a seed produces afterwards. Points are drawn
// inside a canvas, a field or the margin and returned in window coordinates; only LoosePoint goes
// beyond the window. Texts are built up from RandomCharacter and RandomCode, which PasteText mixes
// at very different lengths.
StormRandom::StormRandom(quint64 seed)
    : random(seed)
{
}

quint64 StormRandom::Below(quint64 bound)
{
    // The bound must not be 0. The remainder favours low values slightly, which does not matter
    // for bounds this far below 2^64.
    return random() % bound;
}

int StormRandom::Between(int low, int high)
{
    // This needs low <= high. Between(-40, -1) draws 0 to 39 and so gives -40 to -1.
    return low + int(Below(quint64(high - low + 1)));
}

bool StormRandom::Chance(int perMille)
{
    return int(Below(1000)) < perMille;
}

// A point on a canvas, often on its grid lines, seams and the spare margin.
QPoint StormRandom::CanvasPoint(int glyph)
{
    static constexpr int Edges[] = { 0, 1, 18, 19, 20, 21, 39, 40, 41, 119, 120, 121 };
    int x = Between(0, CanvasWidth - 1), y = Between(0, CanvasHeight - 1);
    // Four kinds in ten override one coordinate and the other six keep the uniform point. The row
    // offset of 40 carries the largest edge, 121, to 161, the same last row that kind 3 reaches.
    const int kind = Between(0, 9);
    if (kind == 0)
        x = OneOf(Edges);
    else if (kind == 1)
        y = OneOf(Edges) + 40 * Between(0, 1);
    else if (kind == 2)
        x = Between(120, 121);
    else if (kind == 3)
        y = Between(160, 161);
    return CanvasRect(glyph).topLeft() + QPoint(x, y);
}

QPoint StormRandom::FieldPoint(int glyph)
{
    return FieldRect(glyph).topLeft() + QPoint(Between(0, 119), Between(0, 24));
}

QPoint StormRandom::MarginPoint()
{
    // Points are drawn until one fits, so the number of draws varies, and the loop ends only if
    // the layout leaves some margin free.
    for (;;) {
        const QPoint at(Between(0, WindowWidth - 1), Between(0, WindowHeight - 1));
        if (CanvasAt(at) < 0 && FieldAt(at) < 0 && !at.isNull()) // QTest takes (0, 0) for the middle
            return at;
    }
}

QPoint StormRandom::AnyPoint(bool fields)
{
    // Seven in ten go to a canvas, two to a field and one to the margin. Without fields, their
    // share falls to the margin, which then gets three.
    const int kind = Between(0, 9);
    if (kind < 7)
        return CanvasPoint(Between(0, GlyphCount - 1));
    if (kind < 9 && fields)
        return FieldPoint(Between(0, GlyphCount - 1));
    return MarginPoint();
}

// Where a dragged pointer may end up: anywhere, beyond the window's top and left too.
QPoint StormRandom::LoosePoint()
{
    // One point in ten lies above the window. The next test sees only the remaining nine tenths,
    // so 4.5 percent lie to its left.
    if (Chance(100))
        return Usable({ Between(-40, WindowWidth - 1), Between(-40, -1) });
    if (Chance(50))
        return Usable({ Between(-40, -1), Between(-40, WindowHeight - 1) });
    return AnyPoint();
}

// Text with the characters a code holds and many it should not.
char32_t StormRandom::RandomCharacter(bool typed)
{
    static constexpr char32_t Odd[] = { 0xA0, 0xB5, 0xDF, 0xE9, 0xFF, 0x100, 0x149, 0x3B1, 0x3C9, 0x430,
        0x5D0, 0x627, 0x301, 0x200B, 0x200D, 0x200E, 0x202E, 0x2028, 0x3042, 0x4E00, 0xFB01, 0xFEFF, 0xFF21,
        0xFF41, 0xFFFD, 0x10428, 0x1D400, 0x1F600, 0x10FFFD };
    // The limits are cumulative percentages: below 30 is an upper-case hex digit, 30 to 37 a
    // lower-case one, and so on. Changing one limit also changes the share of the next case.
    const int kind = Between(0, 99);
    if (kind < 30)
        return U"0123456789ABCDEF"[Below(16)];
    if (kind < 38)
        return U"abcdef"[Below(6)];
    if (kind < 45)
        return U'&';
    if (kind < 52)
        return Chance(700) ? U'H' : U'h';
    if (kind < 62)
        return U' ';
    if (kind < 72)
        return char32_t(Between(33, 126));
    if (kind < 80)
        return char32_t(Between(0xA0, 0xFF));
    if (kind < 88)
        return OneOf(Odd);
    if (kind < 92)
        return char32_t(Between(0x10000, 0x10FFFF));
    // The last eight percent are tabs, control characters, nulls and lone surrogates, which typed
    // text must not contain; it gets more hex digits instead.
    if (typed)
        return U"0123456789ABCDEF"[Below(16)];
    if (kind < 96)
        return U'\t';
    if (kind < 99)
        return char32_t(Chance(900) ? Between(1, 31) : 127);
    return Chance(500) ? U'\0' : char32_t(Between(0xD800, 0xDFFF)); // a lone surrogate
}

QString StormRandom::Append(QString text, char32_t character)
{
    // A lone surrogate is no valid UTF-32 character, so it is added as a raw 16-bit unit and not
    // converted.
    if (character >= 0xD800 && character <= 0xDFFF)
        return text + QChar(char16_t(character));
    return text + QString::fromUcs4(&character, 1);
}

QString StormRandom::RandomText(int length, bool typed)
{
    // The length counts characters, not UTF-16 units: ten characters beyond 16 bits make a text of
    // size 20.
    QString text;
    text.reserve(length);
    for (int count = 0; count < length; ++count)
        text = Append(std::move(text), RandomCharacter(typed));
    return text;
}

// A code in one of its notations, often bent: lower case, spaces, "&H" twice.
QString StormRandom::RandomCode()
{
    QString hex;
    for (int column = 0; column < GlyphColumns; ++column)
        hex += QStringLiteral("%1").arg(Between(0, 255), 2, 16, QLatin1Char('0'));
    if (Chance(600))
        hex = hex.toUpper();
    QString text;
    // Case 3 drops the prefix and may cut the digits anywhere, even to nothing or in the middle of
    // a byte.
    switch (Between(0, 4)) {
    case 0: text = QStringLiteral("&H") + hex; break;
    case 1: text = Toggled(QStringLiteral("&H") + hex); break;
    case 2: text = QStringLiteral("&H") + Toggled(QStringLiteral("&H") + hex); break;
    case 3: text = hex.left(Between(0, 12)); break;
    default: text = QStringLiteral("&H") + hex + RandomText(Between(1, 6)); break;
    }
    // The three changes below are drawn independently and can pile up; 0.8 * 0.8 * 0.9, about 58
    // percent, of the texts escape them all. An insertion at size() lands at the end.
    if (Chance(200))
        text.insert(Between(0, int(text.size())), QStringLiteral("&H"));
    if (Chance(200))
        text = QString(Between(1, 3), QLatin1Char(' ')) + text + QString(Between(0, 3), QLatin1Char(' '));
    if (Chance(100))
        text.insert(Between(0, int(text.size())), RandomText(1));
    return text;
}

QString StormRandom::PasteText()
{
    // Per thousand, 400 are codes, 450 short texts, 140 texts of 25 to 3000 characters and 10 very
    // long ones, which keeps the slow pastes rare.
    const int kind = Between(0, 999);
    if (kind < 400)
        return RandomCode();
    if (kind < 850)
        return RandomText(Between(0, 24));
    if (kind < 990)
        return RandomText(Between(25, 3000));
    // Long texts, up to a megabyte, mostly spaces and digits so that trimming
    // and the 17-character rule still matter at their ends.
    const int length = Between(30000, 1 << 20);
    QString text = RandomCode() + RandomText(Between(0, 20));
    // The length is at least 30000, far more than the start built above, so the fill count stays
    // positive.
    text += QString(length - text.size(), QLatin1Char(Chance(500) ? ' ' : '7'));
    // The closing code comes on top of length, so the text can slightly exceed 1 << 20 units.
    if (Chance(500))
        text.append(RandomCode());
    return text;
}
