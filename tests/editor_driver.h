// SPDX-License-Identifier: MIT
// Drives the real editor inside a test: RunEditor runs its own loop, and the
// test's steps run one at a time from that loop whenever it waits with nothing
// left to handle, so each step sees the effect of everything before it.
#pragma once

#include "program.h"

#include <QEvent>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <QtGui/qrgb.h>

#include <cstddef>
#include <functional>
#include <limits>
#include <source_location>
#include <vector>

class QAction;

using EditorStep = std::function<void()>;

// How a run must end: the exit status, and how many of its steps run (all of
// them unless the test says otherwise, as when a step ends the program).
struct ExpectedEnd {
    int status = 0;
    std::size_t stepsRun = std::numeric_limits<std::size_t>::max();
};

// Runs the editor, then each step in turn, then closes the window. A step that
// fails skips the rest. The test fails, at the caller's line, when the run
// ends before every step has run or with another status than expected: a check
// in a step that never ran passes nothing. Returns RunEditor's exit status.
int RunEditorWith(const std::vector<EditorStep>& steps, ExpectedEnd expected = {},
    std::source_location caller = std::source_location::current());

// The widgets are found by the numbers the program gives them, WindowNumber,
// CanvasOf(glyph) and FieldOf(glyph) of program.h; where they lie is written out
// apart, in layout_reference.h.

QWidget* EditorWidget(int number); // the window (1), a canvas (2-9) or a field (10-17)
int WidgetNumber(const QObject* widget); // N of the toolkit's object name "widget-N"; 0 for
                                         // any other object, and for none
QWindow* EditorWindowHandle(); // where synthetic input enters, as a real pointer's would
QImage CanvasPixels(int glyph); // what the glyph's canvas shows, one pixel per canvas pixel
QString FieldString(int glyph); // the text in the glyph's field
QWidget* FocusedWidget(); // null when no widget has the keyboard focus
QPoint InWindow(int widget, QPoint at); // a point in a widget's own pixels, in the window's

// Pointer input as a window system sends it: events stamped with its times and
// delivered through the window, so that capture and double-click timing behave
// as a real pointer's do. Each event is at a point in the window's own pixels,
// fractional ones too (a real pointer's at a fractional scale factor); the
// window system gives it in device pixels, which Qt turns back into these.
enum class PointerDelivery {
    AtOnce, // each event handled before SendPointer returns
    Queued, // queued in the window system, handled when the event loop next runs
};
struct PointerEvent {
    QEvent::Type type; // MouseButtonPress, MouseButtonRelease or MouseMove
    QPointF inWindow;
    Qt::MouseButton button = Qt::LeftButton; // pressed, released, or held while moving (NoButton: none)
    ulong after = 1; // milliseconds after the event before it
};
// The events in turn. Every pointer event the tests make is stamped from one
// clock, testlib's, as its own mouse functions stamp theirs: the first event
// here comes more than the double-click time after the last one stamped, so it
// pairs with no press before it, and the clock moves as far on after the last,
// so that no press made later pairs with one of these.
void SendPointer(const std::vector<PointerEvent>& events, PointerDelivery delivery = PointerDelivery::AtOnce);
ulong NextInputTime(); // a time on that clock later than any given before, for other input

// Pointer input at a point in a widget's own pixels, through testlib's functions.
void PressAt(int widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void ReleaseAt(int widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void MoveTo(int widget, QPoint at);
void ClickAt(int widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
// Two clicks in one place, the second within the double-click time: its events
// carry times set here, as QuickDoubleClick's do.
void DoubleClickAt(int widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);

// A point in a widget's own pixels.
struct WidgetPoint {
    int widget;
    QPoint at;
};
// A user's quick double click with the left button: a click at `first`, then,
// within the double-click time, a press at `second` and its release at
// `secondRelease` (the pointer moving there while held). The events carry the
// window system's times, set here, so that every Qt release sees the same timing.
void QuickDoubleClick(WidgetPoint first, WidgetPoint second, WidgetPoint secondRelease);
void QuickDoubleClick(WidgetPoint first, WidgetPoint second);
// How many double-click events Qt has delivered to a widget since the run began:
// whether Qt took two presses for a double click, whatever the widget made of it.
int DoubleClicksDelivered(int widget);

// Keyboard input to the window's focused widget, and text as a user types it.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void TypeText(const QString& text);

// Text as a user pastes it: put on the clipboard, then the paste keys (Ctrl+V
// unless others are given) to the focused widget.
void PasteByKeys(
    const QString& text, Qt::Key key = Qt::Key_V, Qt::KeyboardModifiers modifiers = Qt::ControlModifier);

// Text dragged from another program and dropped at a point in a widget's own
// pixels, as the platform brings a drag to the window: enter, a move, the drop,
// each through the window and the editor's holding of input. True when the
// drop was taken.
bool DropText(int widget, QPoint at, const QString& text, Qt::DropActions actions = Qt::CopyAction);

// The open context menu: its entries (separators left out), an entry's text
// without its accelerator mark and shortcut, the entry of that text (null when
// there is no menu or no such entry), and a click on an entry.
QList<QAction*> MenuEntries();
QString PlainText(const QAction* entry);
QAction* MenuEntry(const QString& plainText);
void ClickMenuEntry(QAction* entry);

// Cells as the tests write them, expected or seen: '#' set, '.' clear, one row of
// six per line, top row first.
constexpr qsizetype CellIndex(int column, int row) // where cell (column, row) is in such a text
{
    return row * 7 + column;
}
QString ClearCells(); // all 48 clear
QString CellsWith(const QList<QPoint>& set); // the (column, row) cells given set, the others clear
QString WithCellToggled(QString cells, int column, int row);
QString InvertedCells(QString cells);
bool IsSet(const QString& cells, int column, int row);
QString HexFormOf(const QString& cells); // the code of those cells, "&H" and six bytes
QRgb ExpectedPixel(const QString& cells, int x, int y); // a canvas pixel, as layout_reference.h has it

// The cells a canvas shows, read from its pixels. Empty if any square is not a
// single exact colour.
QString ShownCells(int glyph);
// Compares every pixel of the glyph's canvas with what the cells must look like:
// empty when all match, else where the first one differs.
QString CanvasMismatch(int glyph, const QString& cells);
// The same as a check: the test fails, at the caller's line, where a pixel differs.
void VerifyCanvas(
    int glyph, const QString& cells, std::source_location caller = std::source_location::current());
