// SPDX-License-Identifier: MIT
// The canvases as the user sees them: exact pixels, and which cell a click hits.
#include "canvas_view.h"
#include "editor_driver.h"
#include "editor_test_main.h"
#include "layout_reference.h"

#include <QTest>

// Runs the real editor with scripted mouse input and compares each canvas's pixels with a glyph
// worked out from ClearCells(). Slots ending in _data supply rows of points and expected cells,
// and Qt Test runs the slot of the same name once per row. Most slots hand RunEditorWith() a list
// of steps, with input in one step and the check in a later one, so that the event loop has
// handled the input before the pixels are read. Only cellAtPoint() needs no running editor, as it
// calls the point-to-cell function directly.
class TestCanvas : public QObject {
    Q_OBJECT

private slots:
    void cellAtPoint_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::newRow("(0, 0)") << QPoint(0, 0) << 0 << 0;
        QTest::newRow("(19, 5) is still column 0") << QPoint(19, 5) << 0 << 0;
        // Cells lie 20 pixels apart and a grid line belongs to the cell on its right or below, so
        // the column is x / 20 rounded down: 19 gives 0 and 20 gives 1.
        QTest::newRow("(20, 5) grid line belongs right") << QPoint(20, 5) << 1 << 0;
        QTest::newRow("(50, 70)") << QPoint(50, 70) << 2 << 3;
        QTest::newRow("(119, 159)") << QPoint(119, 159) << 5 << 7;
        // A glyph has columns 0 to 5 and rows 0 to 7, but the canvas is 122 by 162 pixels, so its
        // right and bottom edges fall in column 6 and row 8. CellAtPoint() reports those places as
        // they are, and its callers must expect them.
        QTest::newRow("(120, 10) last grid line") << QPoint(120, 10) << 6 << 0;
        QTest::newRow("(121, 161) last pixel") << QPoint(121, 161) << 6 << 8;
        QTest::newRow("(10, 160) last grid line") << QPoint(10, 160) << 0 << 8;
    }

    void cellAtPoint()
    {
        QFETCH(QPoint, at);
        QFETCH(int, column);
        QFETCH(int, row);
        const CellPlace cell = CellAtPoint(at.x(), at.y());
        QCOMPARE(cell.column, column);
        QCOMPARE(cell.row, row);
    }

    // The other tests build their expected cells from ClearCells(), so a run that began with
    // anything already drawn would upset them too.
    void startsWithTheGridOnly()
    {
        RunEditorWith({ [] {
            for (int glyph = 0; glyph < 8; ++glyph)
                VerifyCanvas(glyph, ClearCells());
        } });
    }

    // A press and a release, each on a canvas at a point, and the cells that the
    // pressed glyph must show afterwards (every other glyph stays clear).
    void leftClicks_data()
    {
        QTest::addColumn<int>("pressCanvas");
        QTest::addColumn<QPoint>("pressAt");
        QTest::addColumn<int>("releaseCanvas");
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<QString>("cells");
        const int window = WindowNumber;
        QTest::newRow("cell (2, 3)") << CanvasOf(3) << QPoint(50, 70) << CanvasOf(3) << QPoint(50, 70)
                                     << WithCellToggled(ClearCells(), 2, 3);
        QTest::newRow("on a grid line") << CanvasOf(0) << QPoint(40, 5) << CanvasOf(0) << QPoint(40, 5)
                                        << WithCellToggled(ClearCells(), 2, 0);
        QTest::newRow("on a seam") << CanvasOf(0) << QPoint(19, 19) << CanvasOf(0) << QPoint(19, 19)
                                   << WithCellToggled(ClearCells(), 0, 0);
        // The release decides the cell, not the press: cell (0, 0) stays clear and only (5, 7) is
        // toggled.
        QTest::newRow("dragged to another cell") << CanvasOf(1) << CellCentre(0, 0) << CanvasOf(1)
                                                 << CellCentre(5, 7) << WithCellToggled(ClearCells(), 5, 7);
        QTest::newRow("released outside the canvas")
            << CanvasOf(1) << CellCentre(1, 1) << window << QPoint(5, 400) << ClearCells();
        QTest::newRow("released on another canvas")
            << CanvasOf(1) << CellCentre(1, 1) << CanvasOf(2) << CellCentre(1, 1) << ClearCells();
        // x 120 and 121 give column 6, and y 160 and 161 give row 8. Neither is part of the glyph,
        // so a click there must leave every cell as it was.
        QTest::newRow("spare column x 120")
            << CanvasOf(7) << QPoint(120, 30) << CanvasOf(7) << QPoint(120, 30) << ClearCells();
        QTest::newRow("spare column x 121")
            << CanvasOf(7) << QPoint(121, 30) << CanvasOf(7) << QPoint(121, 30) << ClearCells();
        QTest::newRow("spare row y 160")
            << CanvasOf(7) << QPoint(30, 160) << CanvasOf(7) << QPoint(30, 160) << ClearCells();
        QTest::newRow("spare corner (121, 161)")
            << CanvasOf(7) << QPoint(121, 161) << CanvasOf(7) << QPoint(121, 161) << ClearCells();
    }

    void leftClicks()
    {
        QFETCH(int, pressCanvas);
        QFETCH(QPoint, pressAt);
        QFETCH(int, releaseCanvas);
        QFETCH(QPoint, releaseAt);
        QFETCH(QString, cells);
        RunEditorWith({
            [=] {
                // Qt sends the release to the widget that took the press, wherever the pointer is
                // by then. The pressed canvas therefore has to notice by itself that the point
                // lies outside it.
                PressAt(pressCanvas, pressAt);
                MoveTo(releaseCanvas, releaseAt);
                ReleaseAt(releaseCanvas, releaseAt);
            },
            [=] {
                // All eight canvases are checked, so a toggle that landed on the release canvas
                // instead of the pressed one would fail as well.
                for (int glyph = 0; glyph < 8; ++glyph)
                    VerifyCanvas(glyph, CanvasOf(glyph) == pressCanvas ? cells : ClearCells());
            },
        });
    }

    // The check between the clicks matters: without it, two clicks that did nothing would also end
    // in a clear glyph.
    void clickTwiceRestores()
    {
        RunEditorWith({
            [] { ClickAt(CanvasOf(4), CellCentre(4, 6)); },
            [] { VerifyCanvas(4, WithCellToggled(ClearCells(), 4, 6)); },
            [] { ClickAt(CanvasOf(4), CellCentre(4, 6)); },
            [] { VerifyCanvas(4, ClearCells()); },
        });
    }

    void doubleClicks_data()
    {
        QTest::addColumn<QPoint>("first");
        QTest::addColumn<QPoint>("second");
        QTest::addColumn<QString>("cells");
        // The first release sets (1, 2), the double click inverts the glyph and so clears that
        // cell, and the second release sets it again, leaving all cells set. In the next row the
        // releases fall on (0, 2) and (1, 2), so the first cell is left clear by the inversion and
        // the second is cleared by its own release.
        QTest::newRow("both releases on one cell")
            << CellCentre(1, 2) << CellCentre(1, 2) << InvertedCells(ClearCells());
        // Two pixels apart, within the double-click distance, across the seam of two cells.
        QTest::newRow("releases on two cells")
            << QPoint(18, 50) << QPoint(21, 51)
            << WithCellToggled(WithCellToggled(InvertedCells(ClearCells()), 0, 2), 1, 2);
    }

    void doubleClicks()
    {
        QFETCH(QPoint, first);
        QFETCH(QPoint, second);
        QFETCH(QString, cells);
        RunEditorWith({
            // Within the double-click time and distance, as a user's quick double click.
            [=] { QuickDoubleClick({ CanvasOf(2), first }, { CanvasOf(2), second }); },
            [=] {
                QCOMPARE(DoubleClicksDelivered(CanvasOf(2)), 1);
                VerifyCanvas(2, cells);
            },
        });
    }

    // Qt pairs two quick, close presses into a double click even across widgets;
    // it only inverts a glyph when both presses were on its canvas.
    void doubleClickNeedsBothPressesOnTheCanvas_data()
    {
        QTest::addColumn<int>("firstWidget");
        QTest::addColumn<QPoint>("first");
        QTest::addColumn<int>("glyph");
        QTest::addColumn<QPoint>("second");
        // y 160 is in the spare row of canvas 2, and (96, 0) is cell (4, 0) of canvas 6, just
        // below it. Only that cell may change.
        QTest::newRow("first press on the canvas above")
            << CanvasOf(2) << QPoint(95, 160) << 6 << QPoint(96, 0);
        QTest::newRow("first press on the window margin")
            << WindowNumber << QPoint(8, 173) << 4 << QPoint(1, 1);
    }

    void doubleClickNeedsBothPressesOnTheCanvas()
    {
        QFETCH(int, firstWidget);
        QFETCH(QPoint, first);
        QFETCH(int, glyph);
        QFETCH(QPoint, second);
        RunEditorWith({
            [=] { QuickDoubleClick({ firstWidget, first }, { CanvasOf(glyph), second }); },
            // Qt gives the second canvas a double click, which it takes for one click.
            [=] {
                // The count shows that Qt did pair the presses. Had they come as two single
                // clicks, the pixels would match without testing the case.
                QCOMPARE(DoubleClicksDelivered(CanvasOf(glyph)), 1);
                VerifyCanvas(glyph, WithCellToggled(ClearCells(), CellAt(second).x(), CellAt(second).y()));
            },
        });
    }

    // The two releases toggle cell (3, 3) before and after the inversion and cancel out, so the
    // full glyph is drawn with no gap.
    void allCellsSet()
    {
        RunEditorWith({
            [] { DoubleClickAt(CanvasOf(0), CellCentre(3, 3)); },
            [] { VerifyCanvas(0, InvertedCells(ClearCells())); },
        });
    }

    void rightClickChangesNoPixel()
    {
        // One cell is set first, so that an inversion by the right button could not be mistaken
        // for any expected picture.
        RunEditorWith({
            [] { ClickAt(CanvasOf(5), CellCentre(2, 2)); },
            [] {
                ClickAt(CanvasOf(5), CellCentre(3, 3), Qt::RightButton);
                DoubleClickAt(CanvasOf(5), CellCentre(4, 4), Qt::RightButton);
            },
            [] {
                // Unchanged pixels prove something only if the right double click really reached
                // the canvas, which this count confirms.
                QCOMPARE(DoubleClicksDelivered(CanvasOf(5)), 1);
                VerifyCanvas(5, WithCellToggled(ClearCells(), 2, 2));
            },
        });
    }

    // No click follows the window's return, so the cell set beforehand has to come back without
    // new input to redraw it.
    void canvasKeepsItsImageWhenHiddenAndShown()
    {
        RunEditorWith({
            [] { ClickAt(CanvasOf(0), CellCentre(0, 0)); },
            [] {
                EditorWidget(WindowNumber)->showMinimized();
                EditorWidget(WindowNumber)->showNormal();
            },
            [] { VerifyCanvas(0, WithCellToggled(ClearCells(), 0, 0)); },
        });
    }
};

// The include after this line brings in moc's output for the Q_OBJECT class above. It has to come
// after the class, because it defines members of it.
DOTWRIGHT_TEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
