// SPDX-License-Identifier: MIT
// The upper-casing text field: every way text comes in, upper-cased.
#include "upper_case_field.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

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
// or an editor means the line. Tabs and every other character stay.
QString FirstLine(const QString& text)
{
    const auto end = std::find_if(text.cbegin(), text.cend(),
        [](QChar character) { return character == QLatin1Char('\n') || character == QLatin1Char('\r'); });
    return text.left(end - text.cbegin());
}

// The line edit keeps this many pixels between its contents rectangle and the
// text on either side (a fixed margin inside Qt's line edit).
constexpr int LineEditMargin = 2;
// The smallest height of a digit that stays easy to read, in device-independent pixels.
constexpr qreal ReadableDigitHeight = 7;

qreal WidestAdvance(const QFont& font, const QStringList& texts)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    return widest;
}

// The smallest pixel size of the font whose digits are readable, from the
// height of the digits' outlines, which hinting does not round.
int ReadablePixelSize(const QFont& font)
{
    QPainterPath digits;
    digits.addText(0, 0, font, QStringLiteral("0123456789"));
    const qreal height = digits.boundingRect().height();
    const int pixels = QFontInfo(font).pixelSize();
    return height > 0 ? static_cast<int>(std::ceil(ReadableDigitHeight * pixels / height)) : 1;
}

// The last font fitted: the fields of a window share font and size, and each
// font tried costs Qt a new font engine.
struct Fitting {
    QFont user;
    qreal room = 0;
    QStringList texts;
    QFont fitted;
};
Fitting LastFitting;

} // namespace

UpperCaseField::UpperCaseField(QWidget* parent)
    : QLineEdit(parent)
{
    // Qt tells windows, not the widgets in them, that the desktop font changed.
    if (parent)
        parent->window()->installEventFilter(this);
}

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
    upper.setText(FirstLine(data->text()).toUpper());
    QDropEvent cased(event->position(), event->possibleActions(), &upper, event->buttons(),
        event->modifiers(), event->type());
    cased.setDropAction(event->dropAction());
    BreakUndoStep(); // a drop is a step of its own, as a paste is
    QLineEdit::dropEvent(&cased);
    BreakUndoStep();
    event->setDropAction(cased.dropAction());
    event->setAccepted(cased.isAccepted());
}

void UpperCaseField::KeepWhole(const QStringList& texts)
{
    wholeTexts = texts;
    FitFont();
}

// The field's own font no longer follows the desktop's by itself: a new desktop
// font or style is fitted anew.
bool UpperCaseField::event(QEvent* event)
{
    const bool handled = QLineEdit::event(event);
    if (event->type() == QEvent::StyleChange)
        FitFont();
    return handled;
}

bool UpperCaseField::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        FitFont();
    return QLineEdit::eventFilter(watched, event);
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

// The user's font as it is when the texts fit; else the largest whole pixel size
// below it at which they fit, but not below the readable size; and at that size,
// the face narrowed (Qt takes a condensed face of the family, or scales the
// glyphs) until they fit. The line edit scrolls a text once its advance, rounded,
// and a pixel for the cursor, exceed the room.
void UpperCaseField::FitFont()
{
    if (wholeTexts.isEmpty())
        return;
    const qreal room = TextRoom();
    const auto fits = [&](const QFont& font) { return qRound(WidestAdvance(font, wholeTexts)) + 1 <= room; };
    const QFont user = QApplication::font(this);
    const Fitting& last = LastFitting;
    if (last.user == user && last.room == room && last.texts == wholeTexts) {
        setFont(last.fitted);
        return;
    }
    QFont font = user;
    if (!fits(font)) {
        // Advances grow about in proportion to the size: start from that guess,
        // then step to the largest size that fits.
        const int pixels = QFontInfo(font).pixelSize();
        const int readable = std::min(pixels, ReadablePixelSize(font));
        const qreal scale = (room - 1) / WidestAdvance(font, wholeTexts);
        int size = std::clamp(static_cast<int>(pixels * scale), readable, pixels);
        font.setPixelSize(size);
        while (!fits(font) && size > readable)
            font.setPixelSize(--size);
        while (size < pixels && fits(font)) {
            QFont larger = font;
            larger.setPixelSize(size + 1);
            if (!fits(larger))
                break;
            font = larger;
            ++size;
        }
        // Still too wide at the readable size: narrower, each step in proportion
        // to what is still too wide (a condensed face narrows less than that).
        for (int stretch = 100; !fits(font) && stretch > 50;) {
            stretch = std::clamp(
                static_cast<int>(stretch * (room - 1) / WidestAdvance(font, wholeTexts)), 50, stretch - 1);
            font.setStretch(stretch);
        }
    }
    LastFitting = { user, room, wholeTexts, font };
    setFont(font);
}

void UpperCaseField::PasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    const QString text = FirstLine(QGuiApplication::clipboard()->text(mode));
    if (text.isEmpty() && !hasSelectedText())
        return;
    BreakUndoStep();
    if (text.isEmpty()) {
        del(); // pasting nothing over a selection deletes it
        return;
    }
    // Committed as input-method text, which replaces the selection and reports
    // like any other edit; a step of its own in the undo history, as a paste is.
    QInputMethodEvent commit;
    commit.setCommitString(text.toUpper());
    QLineEdit::inputMethodEvent(&commit);
    BreakUndoStep();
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
