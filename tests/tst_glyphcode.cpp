// SPDX-License-Identifier: MIT
// The code rules: both notations, decoding any text, and the notation toggle.
#include "glyph_code.h"
#include "reference_code.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

constexpr GlyphIndex Glyph = 3;

std::u32string U32(const QString& text)
{
    return text.toStdU32String();
}

QString Q(const std::u32string& text)
{
    return QString::fromStdU32String(text);
}

// Sets the glyph's cells from six column bytes, top row in the lowest bit.
void SetColumnBytes(GlyphIndex glyph, const QList<int>& bytes)
{
    for (int column = 0; column < GlyphColumns; ++column)
        for (int row = 0; row < GlyphRows; ++row)
            SetCell(glyph, column, row, (bytes[column] >> row) & 1);
}

QList<int> ColumnBytes(GlyphIndex glyph)
{
    QList<int> bytes;
    for (int column = 0; column < GlyphColumns; ++column) {
        int byte = 0;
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
    void init() { ClearGlyphStore(); }

    void notations_data()
    {
        QTest::addColumn<QList<int>>("bytes");
        QTest::addColumn<QString>("hexForm");
        QTest::addColumn<QString>("splitForm");
        QTest::newRow("all clear") << QList<int> { 0, 0, 0, 0, 0, 0 } << "&H000000000000"
                                   << "00000000 00000000";
        QTest::newRow("column 0, row 0") << QList<int> { 0x01, 0, 0, 0, 0, 0 } << "&H010000000000"
                                         << "00000000 00000100";
        QTest::newRow("column 0, row 7") << QList<int> { 0x80, 0, 0, 0, 0, 0 } << "&H800000000000"
                                         << "00000000 00008000";
        QTest::newRow("column 5, row 0") << QList<int> { 0, 0, 0, 0, 0, 0x01 } << "&H000000000001"
                                         << "00000001 00000000";
        QTest::newRow("column 5, row 7") << QList<int> { 0, 0, 0, 0, 0, 0x80 } << "&H000000000080"
                                         << "00000080 00000000";
        QTest::newRow("all set") << QList<int> { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF } << "&HFFFFFFFFFFFF"
                                 << "FFFFFFFF 0000FFFF";
        QTest::newRow("bytes 01 23 45 67 89 AB")
            << QList<int> { 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB } << "&H0123456789AB"
            << "456789AB 00000123";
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
        QTest::newRow("a space (the start-up text)") << " "
                                                     << "&H000000000000"
                                                     << "&H";
        QTest::newRow("empty") << ""
                               << "&H000000000000"
                               << "&H";
        QTest::newRow("&H alone") << "&H"
                                  << "&H000000000000"
                                  << " 0000";
        QTest::newRow("split form with a middle other than 0000") << "456789AB FFFF0123"
                                                                  << "&H0123456789AB"
                                                                  << "&H0123456789AB";
        QTest::newRow("&H and a split form (19 characters)") << "&H456789AB 00000123"
                                                             << "&H0123456789AB"
                                                             << "89AB 00000123 00004567";
        QTest::newRow("hex form between two spaces each side") << "  &H0123456789AB  "
                                                               << "&H0123456789AB"
                                                               << "456789AB 00000123";
        QTest::newRow("&H0123 (too few digits)") << "&H0123"
                                                 << "&H012300000000"
                                                 << " 00000123";
        QTest::newRow("&H0123456789ABCDEF (more than 12 digits)") << "&H0123456789ABCDEF"
                                                                  << "&H0123456789AB"
                                                                  << "456789ABCDEF 00000123";
        QTest::newRow("17 characters, no &H") << "0123456789ABCDEFG"
                                              << "&HDEF001234567"
                                              << "&HDEFG01234567";
        QTest::newRow("12 digits, no &H") << "010000000000"
                                          << "&H010000000000"
                                          << "&H01000000";
        QTest::newRow("lower-case digits") << "&Habcdef012345"
                                           << "&HABCDEF012345"
                                           << "ef012345 0000abcd";
        QTest::newRow("lower-case h") << "&h010000000000"
                                      << "&H000100000000"
                                      << "&H0&h010000";
        QTest::newRow("non-digits zz") << "&Hzz23456789AB"
                                       << "&H0023456789AB"
                                       << "456789AB 0000zz23";
        QTest::newRow("a leading tab is no space") << "\t&H0123456789AB"
                                                   << "&H000012345678"
                                                   << "&HAB\t&H01234";
        QTest::newRow("1") << "1"
                           << "&H100000000000"
                           << "&H1";
        QTest::newRow("a second &H is part of the code") << "&H&H12"
                                                         << "&H001200000000"
                                                         << " 0000&H12";
        QTest::newRow("characters outside 8-bit text count 0") << QString::fromUtf8(
            "&H\u20AC1\U0001F600F") << "&H010F00000000" << QString::fromUtf8(" 0000\u20AC1\U0001F600F");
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
        QTest::newRow("spaces only") << "   "
                                     << "" << false;
        QTest::newRow("tabs stay") << "\t &H1 \t"
                                   << "\t &H1 \t" << false;
        QTest::newRow("spaces go") << "  &H1  "
                                   << "&H1" << true;
        QTest::newRow("one character") << "&"
                                       << "&" << false;
        QTest::newRow("lower-case h") << "&h"
                                      << "&h" << false;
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
