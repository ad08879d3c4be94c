// SPDX-License-Identifier: MIT
// The events: one queue that the widgets' own handlers fill with what the user
// does, and the wait that runs Qt's dispatching until the queue holds one.
#include "toolkit_private.h"

#include "held_input.h"

#include <QCoreApplication>

#include <deque>

namespace {

struct QueuedEvent {
    Event event;
    int x = 0, y = 0; // pointer position, for a canvas's event
};

std::deque<QueuedEvent> Queue;
QueuedEvent EventAtHand { { EventType::Close, 0 } };
bool Waiting = false; // the program is in WaitForEvent, not handling an event

// The program is handling an event, or has not begun to wait yet: user input that
// comes now is held until it waits again.
bool InputMustWait()
{
    return !Waiting || !Queue.empty();
}

} // namespace

void QueueEvent(Event event, int x, int y)
{
    if (event.type == EventType::Close) {
        Queue.push_front({ event }); // the close command ends the program at once
        return;
    }
    const bool merges = event.type == EventType::TextChanged && !Queue.empty()
        && Queue.back().event.type == EventType::TextChanged && Queue.back().event.widget == event.widget;
    if (!merges)
        Queue.push_back({ event, x, y });
}

void StartEvents()
{
    Waiting = false;
    StartHoldingInput(InputMustWait);
}

void EndEvents()
{
    StopHoldingInput();
    Queue.clear();
}

Event WaitForEvent()
{
    // One user action at a time: held input is delivered event by event until
    // one of them makes an event; only then is the window system asked for more.
    Waiting = true;
    ShowOpenedWindow(); // the first time: the widgets are made and drawn
    for (;;) {
        // An event handed out before the window's first frame finds the fields'
        // font fitted all the same: as it will stay.
        const bool eventDue = !Queue.empty();
        FitWaitingFields(eventDue);
        if (eventDue)
            break;
        if (InputHeld()) {
            DeliverHeldInput();
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Waiting = false;
    EventAtHand = Queue.front();
    Queue.pop_front();
    return EventAtHand.event;
}

bool EventWaiting()
{
    return !Queue.empty() || InputHeld() || FieldsWaitToFit();
}

int PointerX(int canvas)
{
    return EventAtHand.event.widget == canvas ? EventAtHand.x : 0;
}

int PointerY(int canvas)
{
    return EventAtHand.event.widget == canvas ? EventAtHand.y : 0;
}
