// SPDX-License-Identifier: MIT
// The test driver of the real editor.
#include "editor_driver.h"

#include "editor.h"
#include "layout_reference.h"
#include "toolkit.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <map>
#include <memory>

namespace {

// The toolkit names each widget "widget-N", N its number.
const QLatin1String WidgetNamePrefix("widget-");

// Counts the double-click events that reach each numbered widget of the window.
// It watches each widget itself rather than the application, so that an event
// the program holds back while busy counts once, when the widget receives it.
class DoubleClickWatcher : public QObject {
public:
    // Keyed by address alone, so an entry means something only while that widget lives. A widget
    // has no entry until its first double click.
    std::map<const QObject*, int> seen;

protected:
    // Returning false lets the event go on to the widget, so watching changes nothing the editor
    // does.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            ++seen[watched];
        return false;
    }
};
DoubleClickWatcher DoubleClicks;

// Starts a run's counts at zero and puts the filter on the numbered widgets that exist at this
// moment. A widget created later in the run is not watched. Qt keeps one installation per filter
// and object, so a repeated call does not count an event twice.
void WatchDoubleClicks()
{
    DoubleClicks.seen.clear();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (WidgetNumber(top) > 0)
            top->installEventFilter(&DoubleClicks);
        for (QWidget* child : top->findChildren<QWidget*>())
            if (WidgetNumber(child) > 0)
                child->installEventFilter(&DoubleClicks);
    }
}

// One run's steps. The pending timers belong to its context object, so none of
// them fires once the run is over, however it ended.
struct Run {
    // Borrowed from the caller of RunEditorWith, which blocks until the editor has ended, so the
    // vector outlives its use here.
    const std::vector<EditorStep>* steps = nullptr;
    // Steps started, not steps finished: a step that itself ends the editor is included.
    std::size_t ran = 0;
    QObject context;
};

// Runs at most one step per call, then queues itself for the following one, so the editor's loop
// turns between steps. With no step left, or after a failure, it closes the window instead.
void RunStepsFrom(Run* run, std::size_t next)
{
    // Only once the loop has handled every report is the next step due.
    if (EventWaiting()) {
        // Tries again with the same index. The code below is therefore reached once per step, and
        // the watching starts once per run.
        QTimer::singleShot(0, &run->context, [run, next] { RunStepsFrom(run, next); });
        return;
    }
    if (next == 0)
        WatchDoubleClicks(); // the window is up once the loop first waits
    if (next < run->steps->size() && !QTest::currentTestFailed()) {
        // Counted before the call, since the step may end the editor. The next step is queued only
        // after this one returns, so two steps never overlap, even if one runs an event loop of
        // its own.
        run->ran = next + 1;
        (*run->steps)[next]();
        QTimer::singleShot(0, &run->context, [run, next] { RunStepsFrom(run, next + 1); });
        return;
    }
    // The last step may have closed the window already, in which case there is nothing left to
    // close.
    if (QWidget* window = EditorWidget(WindowNumber))
        window->close();
}

// Records the failure under the test's own file and line rather than the driver's. It does not
// make the calling test function return.
void FailAt(const QString& message, const std::source_location& caller)
{
    QTest::qFail(qPrintable(message), caller.file_name(), static_cast<int>(caller.line()));
}

// The double-click time: no two presses further apart than this pair.
ulong DoubleClickTime()
{
    return static_cast<ulong>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

// One event as the window system gives it: in device pixels, the window's own
// pixels scaled by the factor Qt applies on top of the platform's.
void SendPointerEvent(ulong time, const PointerEvent& event, PointerDelivery delivery)
{
    // The window must be up: both it and its platform handle are used unchecked.
    QWindow* window = EditorWindowHandle();
    // The window's ratio is the platform's times Qt's own factor, so the division leaves Qt's.
    // With a total of 3 on a platform ratio of 1.5 the factor is 2, and the point (10, 20) is sent
    // as (20, 40).
    const qreal factor = window->devicePixelRatio() / window->handle()->devicePixelRatio();
    const QPointF local = event.inWindow * factor;
    const QPointF global = window->mapToGlobal(event.inWindow) * factor;
    // The held buttons are the state after the event: a release leaves none, while a move with a
    // button set is a drag. The button that caused the event is separate, and a move has none.
    const Qt::MouseButtons held
        = event.type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(event.button);
    const Qt::MouseButton button = event.type == QEvent::MouseMove ? Qt::NoButton : event.button;
    // A queued event waits for the event loop to take it up; a synchronous one has been handled
    // when the call returns.
    if (delivery == PointerDelivery::Queued)
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, time, local, global, held, button, event.type);
    else
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, time, local, global, held, button, event.type);
}

} // namespace

// Queues the first step, blocks in RunEditor until the editor ends, then checks the outcome. At
// most one complaint is added: a failure inside a step silences the rest, and a wrong step count
// is reported ahead of a wrong status.
int RunEditorWith(const std::vector<EditorStep>& steps, ExpectedEnd expected, std::source_location caller)
{
    // Freed on every return path, and its context with it, which cancels a timer still pending.
    auto run = std::make_unique<Run>();
    run->steps = &steps;
    QTimer::singleShot(0, &run->context, [run = run.get()] { RunStepsFrom(run, 0); });
    const int status = RunEditor();
    // A stepsRun beyond the list stands for all steps: with 3 steps, 100 gives 3, while 2 demands
    // that the third never starts.
    const std::size_t due = std::min(expected.stepsRun, steps.size());
    // A failing step has said why already, and skipped the rest on purpose.
    if (QTest::currentTestFailed())
        return status;
    if (run->ran < due)
        FailAt(QStringLiteral("the editor ended after %1 of the %2 steps it was to run; the rest never ran")
                   .arg(run->ran)
                   .arg(due),
            caller);
    else if (run->ran > due)
        FailAt(QStringLiteral("%1 steps ran, but the editor was to end after %2").arg(run->ran).arg(due),
            caller);
    else if (status != expected.status)
        FailAt(QStringLiteral("the editor ended with status %1, not %2").arg(status).arg(expected.status),
            caller);
    return status;
}

// Without such a widget the point comes back unchanged.
QPoint InWindow(int widget, QPoint at)
{
    QWidget* target = EditorWidget(widget);
    return target ? target->mapTo(target->window(), at) : at;
}

// Names are compared whole, so number 1 does not find "widget-12". Each top-level widget is tested
// itself, because findChild looks only at descendants. Null when no widget has the number.
QWidget* EditorWidget(int number)
{
    const QString name = WidgetNamePrefix + QString::number(number);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name)
            return top;
        if (auto* found = top->findChild<QWidget*>(name))
            return found;
    }
    return nullptr;
}

// The reverse of EditorWidget, with 0 for anything unnumbered: "widget-12" gives 12, while
// "widget-", "widget-x" and "widget--3" give 0.
int WidgetNumber(const QObject* widget)
{
    if (!widget || !widget->objectName().startsWith(WidgetNamePrefix))
        return 0;
    bool isNumber = false;
    const int number = widget->objectName().mid(WidgetNamePrefix.size()).toInt(&isNumber);
    return isNumber && number > 0 ? number : 0;
}

QWindow* EditorWindowHandle()
{
    QWidget* window = EditorWidget(WindowNumber);
    return window ? window->windowHandle() : nullptr;
}

// The fixed 32-bit format is what lets CanvasMismatch read scan lines as QRgb values. A missing
// canvas gives a null image, whose size is 0 x 0.
QImage CanvasPixels(int glyph)
{
    QWidget* canvas = EditorWidget(CanvasOf(glyph));
    return canvas ? canvas->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// An empty result can mean an empty field or no field at all.
QString FieldString(int glyph)
{
    auto* field = qobject_cast<QLineEdit*>(EditorWidget(FieldOf(glyph)));
    return field ? field->text() : QString();
}

QWidget* FocusedWidget()
{
    return QApplication::focusWidget();
}

// Pointer input goes to the window, not straight to the widget, so Qt itself picks the receiver as
// it does for a real mouse.
void PressAt(int widget, QPoint at, Qt::MouseButton button)
{
    QTest::mousePress(EditorWindowHandle(), button, {}, InWindow(widget, at));
}

void ReleaseAt(int widget, QPoint at, Qt::MouseButton button)
{
    QTest::mouseRelease(EditorWindowHandle(), button, {}, InWindow(widget, at));
}

void MoveTo(int widget, QPoint at)
{
    QTest::mouseMove(EditorWindowHandle(), InWindow(widget, at));
}

void ClickAt(int widget, QPoint at, Qt::MouseButton button)
{
    QTest::mouseClick(EditorWindowHandle(), button, {}, InWindow(widget, at));
}

// Stamps the events on QTest's own mouse clock, each `after` counted in milliseconds from the
// event before. Starting a full double-click time past the last stamp keeps the first press from
// pairing with an earlier one.
void SendPointer(const std::vector<PointerEvent>& events, PointerDelivery delivery)
{
    ulong time = static_cast<ulong>(QTest::lastMouseTimestamp) + DoubleClickTime();
    for (const PointerEvent& event : events)
        SendPointerEvent(time += event.after, event, delivery);
    // Moves the clock on so that a later press cannot pair with these. With an interval of 400 and
    // a last stamp of 1000, delays of 0, 20, 60 and 20 give 1400, 1420, 1480 and 1500, and the
    // clock is left at 1901.
    QTest::lastMouseTimestamp = static_cast<int>(time + DoubleClickTime() + 1);
}

ulong NextInputTime()
{
    return static_cast<ulong>(++QTest::lastMouseTimestamp);
}

// Qt pairs two presses into a double click by the times the window system
// stamps on them, so the presses of a double click carry times the driver sets:
// the second a few milliseconds after the first, as a user's quick one.
void DoubleClickAt(int widget, QPoint at, Qt::MouseButton button)
{
    const QPointF inWindow = InWindow(widget, at);
    // The second press comes 20 + 60 = 80 ms after the first, which must stay below the
    // double-click interval.
    SendPointer({
        { QEvent::MouseButtonPress, inWindow, button },
        { QEvent::MouseButtonRelease, inWindow, button, 20 },
        { QEvent::MouseButtonPress, inWindow, button, 60 },
        { QEvent::MouseButtonRelease, inWindow, button, 20 },
    });
}

int DoubleClicksDelivered(int widget)
{
    // A widget that is gone looks up null, which is never a key, and so counts 0.
    const auto found = DoubleClicks.seen.find(EditorWidget(widget));
    return found == DoubleClicks.seen.end() ? 0 : found->second;
}

void QuickDoubleClick(WidgetPoint first, WidgetPoint second, WidgetPoint secondRelease)
{
    // All points are mapped before anything is sent, so the second press goes to the place its
    // widget had before the first one.
    const QPointF firstAt = InWindow(first.widget, first.at);
    const QPointF releaseAt = InWindow(secondRelease.widget, secondRelease.at);
    std::vector<PointerEvent> events {
        { QEvent::MouseButtonPress, firstAt },
        { QEvent::MouseButtonRelease, firstAt, Qt::LeftButton, 20 },
        { QEvent::MouseButtonPress, InWindow(second.widget, second.at), Qt::LeftButton, 60 },
    };
    // A release elsewhere needs a move with the button held first, as in a real drag; a release on
    // the spot gets no move.
    if (secondRelease.widget != second.widget || secondRelease.at != second.at)
        events.push_back({ QEvent::MouseMove, releaseAt, Qt::LeftButton, 10 });
    events.push_back({ QEvent::MouseButtonRelease, releaseAt, Qt::LeftButton, 20 });
    SendPointer(events);
}

void QuickDoubleClick(WidgetPoint first, WidgetPoint second)
{
    QuickDoubleClick(first, second, second);
}

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(EditorWindowHandle(), key, modifiers);
}

void TypeText(const QString& text)
{
    // The text must be Latin-1, since toLatin1 turns any other character into 0. PasteByKeys has
    // no such limit.
    for (const QChar character : text)
        QTest::keyClick(EditorWindowHandle(), character.toLatin1());
}

void PasteByKeys(const QString& text, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QGuiApplication::clipboard()->setText(text);
    PressKey(key, modifiers);
}

bool DropText(int widget, QPoint at, const QString& text, Qt::DropActions actions)
{
    // May live on the stack because sendEvent delivers before it returns.
    QMimeData dragged;
    dragged.setText(text);
    QWindow* window = EditorWindowHandle();
    const QPoint inWindow = InWindow(widget, at);
    QDragEnterEvent enter(inWindow, actions, &dragged, Qt::LeftButton, {});
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(inWindow, actions, &dragged, Qt::LeftButton, {});
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(inWindow, actions, &dragged, Qt::NoButton, {});
    QCoreApplication::sendEvent(window, &drop);
    // The move and the drop are sent even if the enter was refused; success needs all three
    // accepted.
    return enter.isAccepted() && move.isAccepted() && drop.isAccepted();
}

QList<QAction*> MenuEntries()
{
    QList<QAction*> entries;
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                entries << action;
    return entries;
}

// Cuts the shortcut after the tab and drops the mnemonic marks: "Cu&t\tCtrl+X" becomes "Cut".
QString PlainText(const QAction* entry)
{
    return entry->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

QAction* MenuEntry(const QString& plainText)
{
    for (QAction* entry : MenuEntries())
        if (PlainText(entry) == plainText)
            return entry;
    return nullptr;
}

void ClickMenuEntry(QAction* entry)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A popup menu is a window of its own, so the click goes to its handle, in the menu's
    // coordinates.
    if (menu && entry)
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

// Eight rows of six characters, top row first, each ended by a newline: 56 characters. ShownCells
// builds the same form, so the two compare directly.
QString ClearCells()
{
    return QStringLiteral("......\n......\n......\n......\n......\n......\n......\n......\n");
}

QString CellsWith(const QList<QPoint>& set)
{
    QString cells = ClearCells();
    // A point's x is the column and its y the row; a point listed twice is still just set.
    for (const QPoint cell : set)
        cells[CellIndex(cell.x(), cell.y())] = QLatin1Char('#');
    return cells;
}

QString WithCellToggled(QString cells, int column, int row)
{
    QChar& cell = cells[CellIndex(column, row)];
    cell = cell == QLatin1Char('#') ? QLatin1Char('.') : QLatin1Char('#');
    return cells;
}

QString InvertedCells(QString cells)
{
    for (QChar& cell : cells)
        if (cell != QLatin1Char('\n'))
            cell = cell == QLatin1Char('#') ? QLatin1Char('.') : QLatin1Char('#');
    return cells;
}

bool IsSet(const QString& cells, int column, int row)
{
    return cells[CellIndex(column, row)] == QLatin1Char('#');
}

// Works out the code from the picture alone, without the program's encoder, so the two can be
// checked against each other. Rows 0 and 7 set in column 0 make 1 + 128 = 0x81, hence
// "&H810000000000".
QString HexFormOf(const QString& cells)
{
    QString hex = QStringLiteral("&H");
    for (int column = 0; column < 6; ++column) {
        int byte = 0;
        for (int row = 0; row < 8; ++row)
            if (IsSet(cells, column, row))
                byte |= 1 << row;
        hex += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return hex;
}

QRgb ExpectedPixel(const QString& cells, int x, int y)
{
    return ExpectedCanvasPixel(x, y, [&cells](int column, int row) { return IsSet(cells, column, row); });
}

// Describes the first wrong pixel, row by row from the top, or returns an empty string for a
// match. The size is checked first because the loops read the full CanvasSize.
QString CanvasMismatch(int glyph, const QString& cells)
{
    const QImage image = CanvasPixels(glyph);
    if (image.size() != CanvasSize)
        return QStringLiteral("canvas %1 measures %2 x %3")
            .arg(CanvasOf(glyph))
            .arg(image.width())
            .arg(image.height());
    for (int y = 0; y < CanvasSize.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < CanvasSize.width(); ++x)
            if (line[x] != ExpectedPixel(cells, x, y))
                return QStringLiteral("canvas %1 pixel (%2, %3) is %4, expected %5")
                    .arg(CanvasOf(glyph))
                    .arg(x)
                    .arg(y)
                    .arg(line[x], 8, 16, QLatin1Char('0'))
                    .arg(ExpectedPixel(cells, x, y), 8, 16, QLatin1Char('0'));
    }
    return {};
}

void VerifyCanvas(int glyph, const QString& cells, std::source_location caller)
{
    if (const QString mismatch = CanvasMismatch(glyph, cells); !mismatch.isEmpty())
        FailAt(mismatch, caller);
}

// Reads a canvas back into cell text. A wrong size, a square of mixed colours or one neither black
// nor white gives an empty string, which equals no cell text, so a half-painted canvas cannot pass
// for a valid one.
QString ShownCells(int glyph)
{
    const QImage image = CanvasPixels(glyph);
    if (image.size() != CanvasSize)
        return {};
    QString cells;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 6; ++column) {
            const QRect square = CellSquare(column, row);
            const QRgb first = image.pixel(square.topLeft());
            for (int y = square.top(); y <= square.bottom(); ++y)
                for (int x = square.left(); x <= square.right(); ++x)
                    if (image.pixel(x, y) != first)
                        return {};
            if (first == Black)
                cells += QLatin1Char('#');
            else if (first == White)
                cells += QLatin1Char('.');
            else
                return {};
        }
        cells += QLatin1Char('\n');
    }
    return cells;
}
