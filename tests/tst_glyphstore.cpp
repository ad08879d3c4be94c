// SPDX-License-Identifier: MIT
// The glyph store: addressing, the zero start, toggling, inverting, spare cells.
#include "glyph_store.h"

#include <QTest>

#include <set>
#include <tuple>

namespace {

// Every cell of the store, shown and spare, as (glyph, column, row).
std::vector<std::tuple<int, int, int>> AllStoreCells()
{
    std::vector<std::tuple<int, int, int>> cells;
    for (int glyph = 0; glyph < StoreGlyphs; ++glyph)
        for (int column = 0; column < StoreColumns; ++column)
            for (int row = 0; row < StoreRows; ++row)
                cells.emplace_back(glyph, column, row);
    return cells;
}

// A cell is spare if its glyph, its column or its row lies beyond the shown range, so a shown
// glyph has spare cells too.
bool IsShown(int glyph, int column, int row)
{
    return glyph < GlyphCount && column < GlyphColumns && row < GlyphRows;
}

// Adds up the values, which are 0 or 1, over spare cells as well. Comparing this total after an
// edit reveals a stray write anywhere in the store.
int SetCellCount()
{
    int count = 0;
    for (auto [glyph, column, row] : AllStoreCells())
        count += GetCell(glyph, column, row);
    return count;
}

} // namespace

// Cases change cells through the store's functions and then look at the whole store, since a wrong
// address would show in some other cell than the one edited.
class TestGlyphStore : public QObject {
    Q_OBJECT

private slots:
    void init() { ClearGlyphStore(); }

    void addressing()
    {
        QCOMPARE(StoreCellCount, 567);
        std::set<int> positions;
        for (auto [glyph, column, row] : AllStoreCells()) {
            const int position = CellPosition(glyph, column, row);
            // Rows lie next to each other, 9 to a column and 63 to a glyph: glyph 3, column 2, row
            // 5 is at 189 + 18 + 5 = 212.
            QCOMPARE(position, glyph * 63 + column * 9 + row);
            positions.insert(position);
        }
        QCOMPARE(int(positions.size()), 567); // no two cells share a place
        // With 567 different positions, none negative, a largest of 566 means there are no gaps.
        QCOMPARE(*positions.rbegin(), 566);
    }

    void startsClear()
    {
        // Dirty every cell, then clear as start-up does.
        for (auto [glyph, column, row] : AllStoreCells())
            ToggleCell(glyph, column, row);
        // Proves the store was full, as otherwise the zero count below could pass with nothing to
        // clear.
        QCOMPARE(SetCellCount(), 567);
        ClearGlyphStore();
        QCOMPARE(SetCellCount(), 0);
    }

    void setAndGetAreTheSameCell()
    {
        SetCell(3, 2, 5, 1);
        QCOMPARE(GetCell(3, 2, 5), 1);
        QCOMPARE(SetCellCount(), 1);
        SetCell(3, 2, 5, 0);
        QCOMPARE(SetCellCount(), 0);
    }

    void toggleTwiceRestores_data()
    {
        QTest::addColumn<int>("glyph");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::newRow("top left of glyph 0") << 0 << 0 << 0;
        QTest::newRow("bottom right of glyph 7") << 7 << 5 << 7;
        QTest::newRow("spare column 6") << 4 << 6 << 3;
        // Position 126 + 9 + 8 = 143, directly before row 0 of column 2, so an address off by one
        // would reach a shown cell.
        QTest::newRow("spare row 8") << 2 << 1 << 8;
        QTest::newRow("spare corner") << 7 << 6 << 8;
    }

    void toggleTwiceRestores()
    {
        QFETCH(int, glyph);
        QFETCH(int, column);
        QFETCH(int, row);
        ToggleCell(glyph, column, row);
        QCOMPARE(GetCell(glyph, column, row), 1);
        QCOMPARE(SetCellCount(), 1); // one cell, and no neighbour of it
        ToggleCell(glyph, column, row);
        QCOMPARE(SetCellCount(), 0);
    }

    void invertTouchesTheShownCellsOnly()
    {
        ToggleCell(5, 6, 2); // spare cells of the glyph keep their values
        ToggleCell(5, 3, 8);
        InvertGlyph(5);
        for (auto [glyph, column, row] : AllStoreCells()) {
            const bool spareSet = glyph == 5 && ((column == 6 && row == 2) || (column == 3 && row == 8));
            // The conditional applies to the whole "or": shown cells of glyph 5 and its two spare
            // cells set above expect 1, all others 0.
            const int expected = (glyph == 5 && IsShown(glyph, column, row)) || spareSet ? 1 : 0;
            QCOMPARE(GetCell(glyph, column, row), expected);
        }
        InvertGlyph(5);
        // The second inversion clears the shown cells again, leaving the two spare ones.
        QCOMPARE(SetCellCount(), 2);
    }

    void invertMakesTheNegative()
    {
        ToggleCell(1, 0, 0);
        ToggleCell(1, 5, 7);
        InvertGlyph(1);
        QCOMPARE(GetCell(1, 0, 0), 0);
        QCOMPARE(GetCell(1, 5, 7), 0);
        // Of the 6 x 8 = 48 shown cells, the two that were set are now clear.
        QCOMPARE(SetCellCount(), 46);
    }

    void editsStayWithinTheirGlyph()
    {
        for (int glyph = 0; glyph < GlyphCount; ++glyph) {
            // init() runs once for the whole function, so each pass has to clear the previous
            // glyph's cells itself.
            ClearGlyphStore();
            InvertGlyph(glyph);
            // The glyph's last cell, directly before the next glyph's first one.
            ToggleCell(glyph, 6, 8);
            for (auto [other, column, row] : AllStoreCells())
                if (other != glyph)
                    QCOMPARE(GetCell(other, column, row), 0);
        }
    }
};

QTEST_APPLESS_MAIN(TestGlyphStore)
#include "tst_glyphstore.moc"
