// SPDX-License-Identifier: MIT
// The storm's model of the editor.
#include "storm_model.h"

#include "editor_driver.h"
#include "reference_code.h"
#include "toolkit.h"

#include <algorithm>

// The model predicts the editor's state by applying each input to its own cells, field texts and
// focus. Cells and text are separate state: a left click or double click changes cells and then
// rewrites the text from them, a right click changes the text alone, and SetBytes changes the
// cells alone, so its caller must update the text. The free functions map window points to
// widgets, pass texts to reference_code and make points and texts readable in messages.
int CanvasAt(QPoint at)
{
    for (int glyph = 0; glyph < GlyphCount; ++glyph)
        if (CanvasRect(glyph).contains(at))
            return glyph;
    return -1;
}

int FieldAt(QPoint at)
{
    for (int glyph = 0; glyph < GlyphCount; ++glyph)
        if (FieldRect(glyph).contains(at))
            return glyph;
    return -1;
}

QPoint Usable(QPoint at)
{
    return at.isNull() ? QPoint(1, 0) : at;
}

QString Where(QPoint at)
{
    const QString point = QStringLiteral("(%1, %2)");
    if (const int glyph = CanvasAt(at); glyph >= 0) {
        // The point is given relative to the widget: with a canvas at (10, 20), the window point
        // (13, 25) reads as (3, 5).
        const QPoint local = at - CanvasRect(glyph).topLeft();
        return QStringLiteral("canvas %1 at ").arg(CanvasOf(glyph)) + point.arg(local.x()).arg(local.y());
    }
    if (const int glyph = FieldAt(at); glyph >= 0) {
        const QPoint local = at - FieldRect(glyph).topLeft();
        return QStringLiteral("field %1 at ").arg(FieldOf(glyph)) + point.arg(local.x()).arg(local.y());
    }
    return QStringLiteral("window at ") + point.arg(at.x()).arg(at.y());
}

std::array<int, 6> DecodedBytes(const QString& text)
{
    return reference_code::DecodedBytes(text.toStdU32String());
}

QString Toggled(const QString& text)
{
    return QString::fromStdU32String(reference_code::Toggled(text.toStdU32String()));
}

// The invisible characters are controls, characters beyond 16 bits and unpaired surrogates.
QString Shortened(const QString& text)
{
    QString shown;
    const qsizetype end = std::min<qsizetype>(text.size(), 32);
    for (qsizetype at = 0; at < end; ++at) {
        char32_t character = text[at].unicode();
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            character = QChar::surrogateToUcs4(text[at], text[at + 1]), ++at;
        if (character < 32 || character == 127 || character > 0xFFFF
            || (character >= 0xD800 && character <= 0xDFFF))
            shown += QStringLiteral("\\u{%1}").arg(uint(character), 0, 16);
        else
            shown += QChar(char16_t(character));
    }
    if (text.size() > 32)
        shown += QStringLiteral("...(%1 UTF-16 units in all)").arg(text.size());
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

Model::Model()
{
    // The expected text at the start is one space, not an empty string; the first field check
    // compares against it.
    for (QString& field : fields)
        field = QStringLiteral(" ");
}

int Model::Byte(int glyph, int column) const
{
    int byte = 0;
    // Row 0 is bit 0: cells set in rows 0 and 2 give 1 + 4 = 5. Cells must be 0 or 1, or a shift
    // would spill into other rows' bits.
    for (int row = 0; row < GlyphRows; ++row)
        byte |= cells[glyph][column][row] << row;
    return byte;
}

QString Model::HexForm(int glyph) const
{
    QString text = QStringLiteral("&H");
    // Each column takes two digits, padded with a zero, so 5 becomes "05" and the columns keep
    // their places in the code.
    for (int column = 0; column < GlyphColumns; ++column)
        text += QStringLiteral("%1").arg(Byte(glyph, column), 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

void Model::SetBytes(int glyph, const std::array<int, 6>& bytes)
{
    // This is the inverse of Byte: 5 sets rows 0 and 2 and clears the others. Spare cells keep
    // their values, as a code says nothing about them.
    for (int column = 0; column < GlyphColumns; ++column)
        for (int row = 0; row < GlyphRows; ++row)
            cells[glyph][column][row] = (bytes[column] >> row) & 1;
}

QString Model::CellsOf(int glyph) const
{
    QString shown = ClearCells();
    for (int column = 0; column < GlyphColumns; ++column)
        for (int row = 0; row < GlyphRows; ++row)
            if (cells[glyph][column][row] == 1)
                shown[CellIndex(column, row)] = QLatin1Char('#');
    return shown;
}

void Model::Click(int glyph, Qt::MouseButton button, QPoint local)
{
    if (button == Qt::LeftButton) {
        const QPoint at = CellAt(local);
        // The cell may be a spare one outside the range HexForm reads. The code then stays the
        // same, but the field is still rewritten, replacing whatever text it held.
        Cell& cell = cells[glyph][at.x()][at.y()];
        cell = 1 - cell;
        fields[glyph] = HexForm(glyph);
    } else if (button == Qt::RightButton) {
        // The program's text too is cut at the field's length limit.
        fields[glyph] = Toggled(fields[glyph]).left(FieldLengthLimit);
    }
}

void Model::DoubleClick(int glyph)
{
    // Only the shown cells are inverted; spare cells stay as they are.
    for (int column = 0; column < GlyphColumns; ++column)
        for (int row = 0; row < GlyphRows; ++row)
            cells[glyph][column][row] = 1 - cells[glyph][column][row];
    fields[glyph] = HexForm(glyph);
}

void Model::Tab(bool forward)
{
    // Without focus, forward starts at the first field and backward at the last. Adding GlyphCount
    // - 1 steps back without going negative: from 0, a plain subtraction would leave -1, which
    // means no focus.
    if (forward)
        focus = focus < 0 ? 0 : (focus + 1) % GlyphCount;
    else
        focus = focus < 0 ? GlyphCount - 1 : (focus + GlyphCount - 1) % GlyphCount;
}
