// SPDX-License-Identifier: MIT
// The code rules: both notations, decoding any text, and the notation toggle.
// The tables' rows are in code_texts.h, which the fuzz target's seeds come from too.
#include "code_texts.h"
#include "glyph_code.h"
#include "reference_code.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Lies between other glyphs, so a write that strays to either side lands in a glyph that
// decodingWritesEveryShownCellOnly reads.
constexpr GlyphIndex Glyph = 3;

// Gives one char32_t per code point, where QString holds a character such as U+1F600 in two units.
// Lengths and digit places in the cases below therefore count whole characters.
std::u32string U32(const QString& text)
{
    return text.toStdU32String();
}

QString Q(std::u32string_view text)
{
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}

// Sets the glyph's cells from six column bytes, top row in the lowest bit.
void SetColumnBytes(GlyphIndex glyph, const QList<int>& bytes)
{
    // Clear bits clear their cells too, so nothing of the glyph's earlier shown cells remains.
    // Byte 0x80 sets row 7 and clears rows 0 to 6. The list needs a byte for each column.
    for (int column = 0; column < GlyphColumns; ++column)
        for (int row = 0; row < GlyphRows; ++row)
            SetCell(glyph, column, row, (bytes[column] >> row) & 1);
}

// The inverse of SetColumnBytes. It reads the cells directly, so a decoding check built on it does
// not lean on GlyphHexForm.
QList<int> ColumnBytes(GlyphIndex glyph)
{
    QList<int> bytes;
    for (int column = 0; column < GlyphColumns; ++column) {
        int byte = 0;
        // Relies on GetCell giving 0 or 1: rows 0 and 5 set give 1 + 32 = 33.
        for (int row = 0; row < GlyphRows; ++row)
            byte |= GetCell(glyph, column, row) << row;
        bytes << byte;
    }
    return bytes;
}

QString Decoded(const QString& text)
{
    DecodeIntoCells(Glyph, U32(text));
    return Q(HexFormOfCells(Glyph));
}

} // namespace

class TestGlyphCode : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row
    // starts with cells left by another.
    void init() { ClearGlyphStore(); }

    void notations_data()
    {
        QTest::addColumn<QList<int>>("bytes");
        QTest::addColumn<QString>("hexForm");
        QTest::addColumn<QString>("splitForm");
        for (const auto& row : code_texts::Notations)
            QTest::newRow(row.name) << QList<int>(row.bytes.begin(), row.bytes.end()) << Q(row.hexForm)
                                    << Q(row.splitForm);
    }

    void notations()
    {
        QFETCH(QList<int>, bytes);
        QFETCH(QString, hexForm);
        QFETCH(QString, splitForm);
        SetColumnBytes(Glyph, bytes);
        QCOMPARE(Q(HexFormOfCells(Glyph)), hexForm);
        QCOMPARE(Q(OtherNotation(U32(hexForm))), splitForm);
        QCOMPARE(Q(OtherNotation(U32(splitForm))), hexForm);
        for (const QString& text : { hexForm, splitForm, "&H" + splitForm }) {
            ClearGlyphStore();
            DecodeIntoCells(Glyph, U32(text));
            QCOMPARE(ColumnBytes(Glyph), bytes);
        }
    }

    void otherShapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::addColumn<QString>("toggled");
        for (const auto& row : code_texts::OtherShapes)
            QTest::newRow(row.name) << Q(row.text) << Q(row.decoded) << Q(row.toggled);
    }

    void otherShapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QFETCH(QString, toggled);
        QCOMPARE(Decoded(text), decoded);
        QCOMPARE(Q(OtherNotation(U32(text))), toggled);
    }

    void decodingWritesEveryShownCellOnly()
    {
        InvertGlyph(Glyph);
        ToggleCell(Glyph, 6, 4); // spare cells are the codec's to leave alone
        ToggleCell(Glyph, 2, 8);
        DecodeIntoCells(Glyph, U"&H01");
        QCOMPARE(ColumnBytes(Glyph), (QList<int> { 0x01, 0, 0, 0, 0, 0 }));
        QCOMPARE(GetCell(Glyph, 6, 4), 1);
        QCOMPARE(GetCell(Glyph, 2, 8), 1);
        for (GlyphIndex other = 0; other < GlyphCount; ++other)
            if (other != Glyph)
                QCOMPARE(Q(HexFormOfCells(other)), QStringLiteral("&H000000000000"));
    }

    void textRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::addColumn<bool>("prefixed");
        for (const auto& row : code_texts::TextRules)
            QTest::newRow(row.name) << Q(row.text) << Q(row.trimmed) << row.prefixed;
    }

    void textRules()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QFETCH(bool, prefixed);
        const std::u32string code = U32(text);
        QCOMPARE(Q(std::u32string(TrimSpaces(code))), trimmed);
        QCOMPARE(HasHexPrefix(TrimSpaces(code)), prefixed);
    }

    // Every 8-bit character and the next few, against the digits as the tests'
    // own rules read them.
    void digitValues()
    {
        for (char32_t c = 0; c < 0x110; ++c)
            QCOMPARE(DigitValue(c), reference_code::Digit(c));
    }

    // The widest codes are codes the program writes: those of the glyphs whose
    // six columns are one byte dd, for each digit d, in both notations.
    void widestCodesAreWrittenCodes()
    {
        QStringList written;
        for (int digit = 0; digit < 16; ++digit) {
            SetColumnBytes(Glyph, QList<int>(GlyphColumns, digit * 0x11));
            written << Q(HexFormOfCells(Glyph)) << Q(OtherNotation(HexFormOfCells(Glyph)));
        }
        QStringList widest;
        for (const CodeText& code : WidestCodes())
            widest << Q(code);
        QCOMPARE(widest, written);
    }

    // Over many random glyphs: every notation decodes back to the glyph, and two
    // toggles give a hex or split form back unchanged.
    void randomGlyphsRoundTrip()
    {
        QRandomGenerator random(20261220);
        for (int trial = 0; trial < 2000; ++trial) {
            QList<int> bytes;
            for (int column = 0; column < GlyphColumns; ++column)
                bytes << int(random.bounded(256));
            SetColumnBytes(Glyph, bytes);
            const std::u32string hexForm = HexFormOfCells(Glyph);
            const std::u32string splitForm = OtherNotation(hexForm);
            QCOMPARE(splitForm.size(), std::size_t(17));
            QCOMPARE(OtherNotation(OtherNotation(hexForm)), hexForm);
            QCOMPARE(OtherNotation(OtherNotation(splitForm)), splitForm);
            for (const std::u32string& text : { hexForm, splitForm, U"&H" + splitForm }) {
                ClearGlyphStore();
                DecodeIntoCells(Glyph, text);
                QCOMPARE(ColumnBytes(Glyph), bytes);
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestGlyphCode)
#include "tst_glyphcode.moc"
