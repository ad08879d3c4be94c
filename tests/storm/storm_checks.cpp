// SPDX-License-Identifier: MIT
// The storm's checks after each action: the store, the fields, the canvases'
// pixels and the focus against the model, and what a failure then tells.
#include "storm.h"

#include "glyph_code.h"

#include <QApplication>

namespace {

// After an action, this code compares the program with the model and returns the first
// disagreement as text, or an empty string if there is none. Check is not passive: it first takes
// the edits that fields report into the model and only then holds the cells, canvases and focus
// against it, so its steps depend on their order. Once the field checks pass, the whole store is
// compared, but a canvas only if its glyph was touched or a full check is due. Context builds the
// text that leads up to a fault.
constexpr int FullCheckEvery = 50; // actions between two pixel checks of all eight canvases

} // namespace

QString Storm::CheckStore() const
{
    // The loops run to the store's bounds, not the shown glyph's, so a stray write to a spare cell
    // is found although no hex code would reveal it.
    for (int glyph = 0; glyph < StoreGlyphs; ++glyph)
        for (int column = 0; column < StoreColumns; ++column)
            for (int row = 0; row < StoreRows; ++row) {
                const Cell cell = GetCell(glyph, column, row);
                // Any other value gets its own message, since it means a damaged cell and not a
                // missed or doubled toggle.
                if (cell != 0 && cell != 1)
                    return QStringLiteral("cell (%1, %2, %3) holds %4")
                        .arg(glyph)
                        .arg(column)
                        .arg(row)
                        .arg(cell);
                if (cell != model.cells[glyph][column][row])
                    return QStringLiteral("cell (%1, %2, %3) is %4, expected %5")
                        .arg(glyph)
                        .arg(column)
                        .arg(row)
                        .arg(cell)
                        .arg(model.cells[glyph][column][row]);
            }
    return {};
}

QString Storm::Check()
{
    if (menuMissing)
        return QStringLiteral("a right click on a field opened no menu");
    // An open popup grabs mouse and keyboard in Qt and would swallow the input of the next action.
    if (QWidget* popup = QApplication::activePopupWidget())
        return QStringLiteral("a popup is still open: ") + popup->metaObject()->className();

    // Fields: an edit makes the glyph its text's decoding; without one the text
    // is what the program last wrote, or what it held.
    for (int glyph = 0; glyph < GlyphCount; ++glyph) {
        const QString text = FieldString(glyph);
        // An edit is accepted only while keyboard is set, and only from the focused field or from
        // typedBeforeTab, which allows for a field that model.focus has already left.
        if (edits[glyph] > 0) {
            if (!keyboard || (glyph != model.focus && glyph != typedBeforeTab))
                return QStringLiteral(
                    "field %1 reported an edit, but has not the focus or was not typed into")
                    .arg(FieldOf(glyph));
            if (text != text.toUpper())
                return QStringLiteral("field %1 holds %2, not in upper case")
                    .arg(FieldOf(glyph))
                    .arg(Shortened(text));
            // The edited text becomes the expected one and the cells follow from decoding it.
            // Marking the glyph touched brings its canvas into the pixel check below.
            model.fields[glyph] = text;
            model.SetBytes(glyph, DecodedBytes(text));
            touched[glyph] = true;
        } else if (text != model.fields[glyph]) {
            return QStringLiteral("field %1 holds %2, expected %3")
                .arg(FieldOf(glyph))
                .arg(Shortened(text), Shortened(model.fields[glyph]));
        }
    }
    // The loop above accepts any upper-case text from an edited field; where exactText is set, the
    // content must match as well.
    if (exactText && FieldString(exactText->first) != exactText->second) {
        const QString text = FieldString(exactText->first);
        // Counting the shared leading units lets the message show a difference that lies beyond
        // Shortened's cut. For "&H12" against "&H13" same is 3, and the message ends with "2" for
        // "3".
        qsizetype same = 0;
        while (same < text.size() && same < exactText->second.size() && text[same] == exactText->second[same])
            ++same;
        return QStringLiteral(
            "field %1 holds %2 after the edit, expected %3; from UTF-16 unit %4 on: %5 for %6")
            .arg(FieldOf(exactText->first))
            .arg(Shortened(text), Shortened(exactText->second))
            .arg(same)
            .arg(Shortened(text.mid(same)), Shortened(exactText->second.mid(same)));
    }
    for (int glyph = 0; glyph < GlyphCount; ++glyph)
        if (encoded[glyph] && FieldString(glyph) != QString::fromStdU32String(HexFormOfCells(glyph)))
            return QStringLiteral("field %1 holds %2 after a click, not the glyph's hex form %3")
                .arg(FieldOf(glyph))
                .arg(Shortened(FieldString(glyph)),
                    Shortened(QString::fromStdU32String(HexFormOfCells(glyph))));

    // This has to follow the loop over the fields, because an edit changes the expected cells
    // there.
    if (QString fault = CheckStore(); !fault.isEmpty())
        return fault;

    // With 120 actions, all canvases are compared at 50, 100 and 120, and only touched ones in
    // between.
    const bool all = current % FullCheckEvery == 0 || current == actions;
    for (int glyph = 0; glyph < GlyphCount; ++glyph)
        if (all || touched[glyph])
            if (QString fault = CanvasMismatch(glyph, model.CellsOf(glyph)); !fault.isEmpty())
                return fault;

    // With no field focused, the window itself may hold the focus.
    QWidget* expected = model.focus < 0 ? nullptr : EditorWidget(FieldOf(model.focus));
    // If a field is expected, nothing else passes. If none is, both no focus at all and
    // EditorWidget(1) pass.
    if (FocusedWidget() != expected && (expected || FocusedWidget() != EditorWidget(1)))
        return QStringLiteral("the focus is on %1, expected %2")
            .arg(FocusedWidget() ? FocusedWidget()->objectName() : QStringLiteral("nothing"),
                expected ? expected->objectName() : QStringLiteral("nothing"));
    return {};
}

QString Storm::Context() const
{
    QString text = QStringLiteral("storm seed %1, action %2 of %3\n").arg(seed).arg(current).arg(actions);
    for (const QString& line : history)
        text += QStringLiteral("  ") + line + QLatin1Char('\n');
    // The text ends without a line break, so the fault's message can follow on the same line.
    text += QStringLiteral("  replay with: make storm N=%1 SEED=%2\n  fault: ").arg(current).arg(seed);
    return text;
}
