// SPDX-License-Identifier: MIT
// Holding user input: an application-wide event filter that keeps input events
// while the program is busy and sends them on later, one at a time.
#include "held_input.h"

#include <QApplication>
#include <QDropEvent>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <memory>

namespace {

// A pointer event is kept as its values and made anew when it is delivered. A
// copy would not do: Qt shares an event's point with the pointing device's
// running state, which the next pointer event overwrites.
struct PointerRecord {
    QEvent::Type type = QEvent::None;
    QPointF position, scenePosition, globalPosition;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    const QPointingDevice* device = nullptr;
    quint64 timestamp = 0;
    bool doubleClick = false; // a press that Qt follows with a double-click event
    QPoint pixelDelta, angleDelta; // wheel only
    Qt::ScrollPhase phase = Qt::NoScrollPhase;
    bool inverted = false;
};

struct HeldEvent {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event; // a key, input-method text, context-menu request or drop
    std::unique_ptr<QMimeData> dropData; // what a held drop carries, read while it was offered
    PointerRecord pointer; // when event is null
};

// Qt marks the press of a double click for the window, which then passes the
// double-click event alone to the widget; a press made anew keeps the mark.
class ReplayedMouseEvent : public QMouseEvent {
public:
    explicit ReplayedMouseEvent(const PointerRecord& record)
        : QMouseEvent(record.type, record.position, record.scenePosition, record.globalPosition,
              record.button, record.buttons, record.modifiers, record.device)
    {
        m_doubleClick = record.doubleClick;
        setTimestamp(record.timestamp);
    }
};

std::deque<HeldEvent> Held;
bool (*InputMustWait)() = nullptr;
bool Delivering = false; // a held event is on its way: it and all it causes pass

bool IsPointerEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel: return true;
    default: return false;
    }
}

PointerRecord RecordOf(const QEvent* event)
{
    const auto* pointer = static_cast<const QSinglePointEvent*>(event);
    PointerRecord record;
    record.type = event->type();
    record.position = pointer->position();
    record.scenePosition = pointer->scenePosition();
    record.globalPosition = pointer->globalPosition();
    record.button = pointer->button();
    record.buttons = pointer->buttons();
    record.modifiers = pointer->modifiers();
    record.device = pointer->pointingDevice();
    record.timestamp = pointer->timestamp();
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<const QWheelEvent*>(event);
        record.pixelDelta = wheel->pixelDelta();
        record.angleDelta = wheel->angleDelta();
        record.phase = wheel->phase();
        record.inverted = wheel->inverted();
    }
    return record;
}

void DeliverPointer(QObject* receiver, const PointerRecord& record)
{
    if (record.type == QEvent::Wheel) {
        QWheelEvent wheel(record.position, record.globalPosition, record.pixelDelta, record.angleDelta,
            record.buttons, record.modifiers, record.phase, record.inverted, Qt::MouseEventNotSynthesized,
            record.device);
        wheel.setTimestamp(record.timestamp);
        QCoreApplication::sendEvent(receiver, &wheel);
        return;
    }
    ReplayedMouseEvent mouse(record);
    QCoreApplication::sendEvent(receiver, &mouse);
}

// The platform wants the answer to a drop at once, and its data goes with the
// drag: a held drop is accepted for a widget that takes dropped text, and what it
// carries is copied now.
void HoldDrop(QWindow* window, QDropEvent* drop)
{
    HeldEvent held;
    held.receiver = window;
    held.dropData = std::make_unique<QMimeData>();
    if (const QMimeData* data = drop->mimeData())
        for (const QString& format : data->formats())
            held.dropData->setData(format, data->data(format));
    held.event = std::make_unique<QDropEvent>(
        drop->position(), drop->possibleActions(), held.dropData.get(), drop->buttons(), drop->modifiers());
    static_cast<QDropEvent*>(held.event.get())->setDropAction(drop->proposedAction());
    const QWidget* target = QApplication::widgetAt(window->mapToGlobal(drop->position().toPoint()));
    if (target && target->acceptDrops() && held.dropData->hasText())
        drop->acceptProposedAction();
    else
        drop->ignore();
    Held.push_back(std::move(held));
}

// Which events are the user's input, by the object they are sent to: the
// window-system events come to a window, input-method text to the focus widget.
bool IsUserInput(const QObject* receiver, const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::Drop: return receiver->isWindowType();
    case QEvent::InputMethod: return receiver->isWidgetType();
    default: return false;
    }
}

class InputHolder : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const bool shortcutCheck = event->type() == QEvent::ShortcutOverride;
        if (Delivering || !(shortcutCheck || IsUserInput(receiver, event))
            || !(InputHeld() || InputMustWait()))
            return false;
        // The window system has a key checked for shortcuts as it comes, asking
        // the focus widget of that moment whether it takes the key itself, before
        // the key reaches the window. A key that is held is checked again when it
        // is delivered, since it no longer comes from the window system, and then
        // against the focus of that moment, which is the one that counts. So the
        // first check is answered here, as a widget that takes the key would
        // answer, and the key goes on to be held.
        if (shortcutCheck) {
            event->accept();
            return true;
        }
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            // Sent right after the press it belongs to, which is held already.
            for (auto held = Held.rbegin(); held != Held.rend(); ++held)
                if (!held->event && held->pointer.type == QEvent::MouseButtonPress) {
                    held->pointer.doubleClick = true;
                    break;
                }
            break;
        case QEvent::Drop:
            HoldDrop(static_cast<QWindow*>(receiver), static_cast<QDropEvent*>(event));
            return true;
        default: break;
        }
        HeldEvent held;
        held.receiver = receiver;
        if (IsPointerEvent(event->type()))
            held.pointer = RecordOf(event);
        else
            held.event.reset(event->clone());
        Held.push_back(std::move(held));
        return true;
    }
};

InputHolder Holder;

} // namespace

void StartHoldingInput(bool (*inputMustWait)())
{
    InputMustWait = inputMustWait;
    QCoreApplication::instance()->installEventFilter(&Holder);
}

void StopHoldingInput()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(&Holder);
    Held.clear();
}

bool InputHeld()
{
    return !Held.empty();
}

void DeliverHeldInput()
{
    if (Held.empty())
        return;
    HeldEvent held = std::move(Held.front());
    Held.pop_front();
    if (!held.receiver)
        return; // its window or widget is gone
    Delivering = true;
    if (held.event)
        QCoreApplication::sendEvent(held.receiver, held.event.get());
    else
        DeliverPointer(held.receiver, held.pointer);
    Delivering = false;
}
