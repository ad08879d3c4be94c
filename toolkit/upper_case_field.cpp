// SPDX-License-Identifier: MIT
// The upper-casing text field: every way text comes in, upper-cased.
#include "upper_case_field.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// The standard menu's Paste entry. Qt 6.4 names none of the entries, so it is
// found by its (translated) text, which the shortcut follows after a tab.
QAction* PasteAction(const QMenu* menu)
{
    if (auto* named = menu->findChild<QAction*>(QStringLiteral("edit-paste")))
        return named;
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions())
        if (action->text() == paste || action->text().startsWith(paste + QLatin1Char('\t')))
            return action;
    return nullptr;
}

// A single-line field never holds a line break: text coming in is cut at its
// first one (CR, LF or CR LF), as a line copied with its line end from a terminal
// or an editor means the line. Tabs and every other character stay. Nothing
// past the room the field has left could be taken in, so nothing past it is
// looked at or upper-cased: a text of megabytes costs no more than what fits. A
// character of two UTF-16 units at the cut is kept whole, so that it is
// upper-cased as a whole.
QString FirstLine(const QString& text, qsizetype room)
{
    qsizetype length = std::min(text.size(), std::max(room, qsizetype(0)));
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate()
        && text.at(length).isLowSurrogate())
        ++length;
    const auto last = text.cbegin() + length;
    const auto end = std::find_if(text.cbegin(), last,
        [](QChar character) { return character == QLatin1Char('\n') || character == QLatin1Char('\r'); });
    return text.left(end - text.cbegin());
}

// The upper case of text coming in, cut to the room the field has left, as the
// line edit would cut it (upper case can be longer). The line edit then takes it
// whole: it cuts what is longer than its room once per character it inserts, a
// copy of the text each time.
QString UpperCaseToFit(const QString& line, qsizetype room)
{
    QString upper = line.toUpper();
    if (upper.size() > room)
        upper.truncate(std::max(room, qsizetype(0)));
    return upper;
}

// The line edit keeps this many pixels between its contents rectangle and the
// text on either side (a fixed margin inside Qt's line edit).
constexpr int LineEditMargin = 2;

} // namespace

void UpperCaseField::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        PasteFrom(QClipboard::Clipboard);
        event->accept();
        return;
    }
    const QString upper = event->text().toUpper();
    if (upper == event->text()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent cased(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
        event->nativeVirtualKey(), event->nativeModifiers(), upper, event->isAutoRepeat(), event->count());
    QLineEdit::keyPressEvent(&cased);
    event->setAccepted(cased.isAccepted());
}

void UpperCaseField::inputMethodEvent(QInputMethodEvent* event)
{
    const QString upper = event->commitString().toUpper();
    if (upper == event->commitString()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cased(event->preeditString(), event->attributes());
    cased.setCommitString(upper, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&cased);
    event->setAccepted(cased.isAccepted());
}

void UpperCaseField::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    if (QAction* paste = PasteAction(menu)) {
        QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
        QObject::connect(paste, &QAction::triggered, this, [this] { PasteFrom(QClipboard::Clipboard); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void UpperCaseField::mouseReleaseEvent(QMouseEvent* event)
{
    // Middle-click pastes the X11 selection.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        PasteFrom(QClipboard::Selection);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void UpperCaseField::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData upper;
    // Even a full field is offered a character, which the line edit refuses: it
    // still answers the drop as it answers any other.
    const qsizetype room = std::max(RoomLeft(), qsizetype(1));
    upper.setText(UpperCaseToFit(FirstLine(data->text(), room), room));
    QDropEvent cased(event->position(), event->possibleActions(), &upper, event->buttons(),
        event->modifiers(), event->type());
    cased.setDropAction(event->dropAction());
    BreakUndoStep(); // a drop is a step of its own, as a paste is
    QLineEdit::dropEvent(&cased);
    BreakUndoStep();
    event->setDropAction(cased.dropAction());
    event->setAccepted(cased.isAccepted());
}

// The width the line edit shows text in without scrolling it: its contents
// rectangle less the text margins and its own margin on either side.
qreal UpperCaseField::TextRoom() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return contents.marginsRemoved(textMargins()).width() - 2 * LineEditMargin;
}

void UpperCaseField::PasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    const bool nothing = FirstLine(pasted, 1).isEmpty();
    if (nothing && !hasSelectedText())
        return;
    BreakUndoStep();
    if (nothing) {
        del(); // pasting nothing over a selection deletes it
        return;
    }
    // Committed as input-method text, which replaces the selection and reports
    // like any other edit; a step of its own in the undo history, as a paste is.
    // A full field takes nothing, and the step ends all the same.
    const qsizetype room = RoomLeft();
    const QString upper = UpperCaseToFit(FirstLine(pasted, room), room);
    if (!upper.isEmpty()) {
        QInputMethodEvent commit;
        commit.setCommitString(upper);
        QLineEdit::inputMethodEvent(&commit);
    }
    BreakUndoStep();
}

// How many characters text coming in may have: the length limit less the text
// that stays, the selection being replaced by what comes.
qsizetype UpperCaseField::RoomLeft() const
{
    return maxLength() - text().size() + selectedText().size();
}

// The line edit's undo history starts a new step wherever the cursor moves, so a
// move there and back ends the step at hand. (An empty field has nowhere to
// move: a paste into it joins the edit before it.)
void UpperCaseField::BreakUndoStep()
{
    if (text().isEmpty())
        return;
    const int cursor = cursorPosition();
    const int selected = selectionStart();
    const auto length = static_cast<int>(selectedText().size());
    setCursorPosition(cursor > 0 ? cursor - 1 : cursor + 1);
    if (selected >= 0)
        setSelection(selected, length);
    else
        setCursorPosition(cursor);
}
