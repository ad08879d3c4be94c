// SPDX-License-Identifier: MIT
// A single-line text field that holds its letters in upper case.
#pragma once

#include <QClipboard>
#include <QLineEdit>

// Text is upper-cased on its way in (typed keys, input-method commits, every kind
// of paste, drops), so each edit stays one ordinary step of the line edit's own
// undo history. A QValidator could upper-case too, but a validator's fix-up
// replaces the whole text, which clears the undo history on every key.
class UpperCaseField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    // The width the field shows text in without scrolling it.
    qreal TextRoom() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void PasteFrom(QClipboard::Mode mode);
    qsizetype RoomLeft() const;
    void BreakUndoStep();
};
