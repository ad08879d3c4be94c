// SPDX-License-Identifier: MIT
// The last press in the window, for telling a double click on a canvas from one
// whose first press was somewhere else.
//
// Qt takes a second press close to the first for a double click wherever the
// first one was, even on another widget. A canvas counts a double click only
// when the press before it was its own, with the same button; so every widget in
// the window notes its presses here.
#include "toolkit_private.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>

namespace {

const QObject* LastPressTarget = nullptr;
Qt::MouseButton LastPressButton = Qt::NoButton;

// Notes the presses of a widget that has handlers of its own (a field).
class PressNoter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            NotePress(watched, static_cast<QMouseEvent*>(event)->button());
        return false;
    }
};
PressNoter Noter;

} // namespace

void NotePress(const QObject* target, Qt::MouseButton button)
{
    LastPressTarget = target;
    LastPressButton = button;
}

bool LastPressWas(const QObject* target, Qt::MouseButton button)
{
    return LastPressTarget == target && LastPressButton == button;
}

void NotePressesOf(QObject* widget)
{
    widget->installEventFilter(&Noter);
}
