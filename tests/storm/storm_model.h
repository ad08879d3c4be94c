// SPDX-License-Identifier: MIT
// The storm's model of the editor: what the program must hold and show after the
// input so far, by the rules of the editor written out afresh here. Which canvas
// captures a press and so gets the click is the input's business (storm.h); what
// a click, a double click and Tab then do is the model's.
#pragma once

#include "glyph_store.h"
#include "layout_reference.h"

#include <QPoint>
#include <QString>

#include <array>

constexpr int CanvasWidth = CanvasSize.width(), CanvasHeight = CanvasSize.height();
constexpr int WindowWidth = WindowSize.width(), WindowHeight = WindowSize.height();

// Where a point of the window lies
int CanvasAt(QPoint at); // the glyph whose canvas holds the point, or -1
int FieldAt(QPoint at); // the glyph whose field holds the point, or -1
QPoint Usable(QPoint at); // QTest takes (0, 0) for the middle of the window: the pixel beside it
QString Where(QPoint at); // the point as a failure names it: the widget and the point in it

// The code rules, from their description (reference_code.h), on the fields' text
std::array<int, 6> DecodedBytes(const QString& text);
QString Toggled(const QString& text); // the other notation of the same code
QString Shortened(const QString& text); // at most 32 units, the invisible ones as escapes

// What the program must hold and show.
struct Model {
    Cell cells[StoreGlyphs][StoreColumns][StoreRows] {}; // the whole store, spare cells included
    QString fields[GlyphCount];
    int focus = -1; // the glyph whose field has the keyboard focus; -1 for none

    Model();
    int Byte(int glyph, int column) const; // a column's eight cells, top row in the lowest bit
    QString HexForm(int glyph) const; // the code a click writes into the field
    void SetBytes(int glyph, const std::array<int, 6>& bytes);
    QString CellsOf(int glyph) const; // the shown cells, as the test driver writes them

    // The canvas's reports. A left click toggles the cell under the release and
    // writes the code; a right click turns the field's text to its other notation.
    void Click(int glyph, Qt::MouseButton button, QPoint local);
    void DoubleClick(int glyph); // inverts the glyph and writes the code
    void Tab(bool forward); // the focus to the next field, or the one before, round the window
};
