// SPDX-License-Identifier: MIT
// Measures the cost of one handled event, from the input to the finished repaint.
//
// The editor runs its real RunEditor loop; the floor is the bare window doing the
// same work straight in its event handlers. Both get the same synthetic input
// through their window, as a real pointer's or keyboard's would arrive. A sample
// runs from just before the input to the end of the first dispatch that repainted
// the widget showing the result (the canvas, or for a right click the field),
// backing-store flush included, once the input has been handled. The next input
// is sent only then, so nothing overlaps. Run under the offscreen platform.
//
// Usage: event_bench [--events N] [--rounds N] [--unlimited-pastes N] [--qt-version]
// --events is the number of samples of each kind of input, taken in --rounds
// rounds; each round also times one paste. Prints markdown table rows;
// --qt-version prints the Qt version in use.
#include "bare_window.h"
#include "canvas_view.h"
#include "editor.h"
#include "editor_driver.h"
#include "toolkit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct Action {
    std::function<void()> input;
    QWidget* watched; // the widget whose repaint ends the step; null: go on at once
    std::vector<double>* samples; // microseconds; null for an untimed step
};

std::deque<Action> Actions;
Action CurrentAction;
std::function<void()> WhenDone;
Clock::time_point Started;
bool Awaiting = false, WatchedPainted = false;
int Depth = 0;
int Missed = 0; // inputs whose repaint never came
QTimer* Watchdog = nullptr;

void NextAction();

// Sees every event the application dispatches: a sample ends when the outermost
// dispatch that painted the watched widget returns.
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        // A paint counts once the editor's loop has taken every report of the
        // input, and so handled it: the loop paints only when it waits again.
        // Before that the paint shows an older state.
        if (Awaiting && event->type() == QEvent::Paint && receiver == CurrentAction.watched
            && !EventWaiting())
            WatchedPainted = true;
        ++Depth;
        const bool result = QApplication::notify(receiver, event);
        --Depth;
        if (Depth == 0 && Awaiting && WatchedPainted) {
            const double elapsed = MicrosecondsSince(Started);
            Awaiting = false;
            if (CurrentAction.samples)
                CurrentAction.samples->push_back(elapsed);
            QTimer::singleShot(0, NextAction);
        }
        return result;
    }
};

void NextAction()
{
    if (Actions.empty()) {
        Watchdog->stop();
        WhenDone();
        return;
    }
    CurrentAction = std::move(Actions.front());
    Actions.pop_front();
    if (!CurrentAction.watched) {
        CurrentAction.input();
        QTimer::singleShot(0, NextAction);
        return;
    }
    WatchedPainted = false;
    Awaiting = true;
    Watchdog->start();
    Started = Clock::now();
    CurrentAction.input();
}

// A repaint that never comes would stall the bench; the input is counted as
// missed and the bench goes on.
void WatchdogFired()
{
    if (!Awaiting)
        return;
    ++Missed;
    Awaiting = false;
    NextAction();
}

void Queue(std::function<void()> input, QWidget* watched, std::vector<double>* samples = nullptr)
{
    Actions.push_back({ std::move(input), watched, samples });
}

struct Samples {
    std::vector<double> leftClick, typed, rightClick, doubleClick, burst, paste, clickAfterPaste, paintOnly;
    qsizetype pastedLength = 0; // what the field held after a paste
};

// Pointer and keys enter through the window, as a real device's would.
QPoint InWindow(QWidget* widget, QPoint at)
{
    return widget->mapTo(widget->window(), at);
}

void Click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(widget->window()->windowHandle(), button, {}, InWindow(widget, at));
}

void DoubleClick(QWidget* widget, QPoint at)
{
    QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, {}, InWindow(widget, at));
}

void TypeCharacter(QWidget* window, char character)
{
    QTest::keyClick(window->windowHandle(), character);
}

void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

QPoint CellCentre(int cell)
{
    return { 20 * (cell % 6) + 10, 20 * (cell / 6 % 8) + 10 };
}

const char Digits[] = "0123456789abcdefABCDEF";

// The widgets a battery works on: glyph 0's canvas and field, and glyph 1's for
// the paste.
struct Subject {
    QWidget* window;
    QWidget* canvas;
    QWidget* field;
    QWidget* pasteCanvas;
    QLineEdit* pasteField;
};

// Queues 25 clicks and 25 digits with the window system, delivered together when
// the event loop next runs, a second apart on the window system's clock.
void QueueBurst(const Subject& s, int first)
{
    using Queued = QWindowSystemInterface::AsynchronousDelivery;
    QWindow* window = s.window->windowHandle();
    // The window system gives positions in device pixels: the window's own
    // pixels times the scale Qt applies on top of the platform's.
    const qreal factor = window->devicePixelRatio() / window->handle()->devicePixelRatio();
    for (int k = 0; k < 25; ++k) {
        const QPointF inWindow = InWindow(s.canvas, CellCentre(first + k));
        const QPointF at = inWindow * factor;
        const QPointF global = window->mapToGlobal(inWindow) * factor;
        int& time = QTest::lastMouseTimestamp; // shared with the single inputs, so no two make a double click
        time += 1000;
        QWindowSystemInterface::handleMouseEvent<Queued>(
            window, ulong(time++), at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent<Queued>(
            window, ulong(time++), at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
        const char digit = Digits[(first + k) % 22];
        for (const auto type : { QEvent::KeyPress, QEvent::KeyRelease })
            QWindowSystemInterface::handleKeyEvent<Queued>(window, ulong(time++), type,
                QChar::toUpper(char16_t(digit)), Qt::NoModifier, QString(QChar(digit)));
    }
}

// How much one round asks of a subject.
struct Plan {
    int events; // timed inputs of each kind
    int warmup; // untimed inputs of each kind before them
    bool warmPaste; // one untimed paste first
};

// The same inputs for either subject.
void QueueBattery(const Subject& s, const Plan& plan, Samples& samples)
{
    const int warmup = plan.warmup, total = plan.warmup + plan.events;
    auto timed = [warmup](int i, std::vector<double>& into) { return i < warmup ? nullptr : &into; };

    // Left clicks, every cell in turn: toggle, field rewrite, repaint.
    for (int i = 0; i < total; ++i)
        Queue([=] { Click(s.canvas, CellCentre(i)); }, s.canvas, timed(i, samples.leftClick));

    // Right clicks switch the field between its two notations; the field repaints.
    for (int i = 0; i < total; ++i)
        Queue(
            [=] { Click(s.canvas, CellCentre(i), Qt::RightButton); }, s.field, timed(i, samples.rightClick));

    // Left double clicks: click, double click, click, then one repaint.
    for (int i = 0; i < total; ++i)
        Queue([=] { DoubleClick(s.canvas, CellCentre(i)); }, s.canvas, timed(i, samples.doubleClick));

    // Typing into the focused field: rounds of twelve hex digits, upper and lower
    // case, each decoded and painted, then twelve backspaces (untimed) to keep
    // the text short.
    Queue([=] { Click(s.field, { 60, 12 }); }, s.field);
    for (int typed = 0, round = 0; typed < total; ++round) {
        for (int k = 0; k < 12 && typed < total; ++k, ++typed) {
            const char digit = Digits[(round * 5 + k * 7) % 22];
            Queue([=] { TypeCharacter(s.window, digit); }, s.canvas, timed(typed, samples.typed));
        }
        for (int k = 0; k < 12; ++k)
            Queue([=] { PressKey(s.window, Qt::Key_Backspace); }, s.canvas);
    }

    // Bursts of 50 inputs queued at once, as they pile up while a program cannot
    // run: 25 times a click on a cell and a digit typed into the focused field.
    // The editor delivers them one report at a time; the floor as they come.
    // Timed to the canvas's repaint once all of them are handled.
    const int bursts = std::max(1, total / 50);
    for (int i = 0; i < bursts; ++i)
        Queue([=] { QueueBurst(s, i); }, s.canvas, i < std::max(1, warmup / 50) ? nullptr : &samples.burst);

    // 1 MiB pasted with Ctrl+V into another field, then one click on that glyph's
    // canvas, whose code replaces the whole text.
    Queue([=] { Click(s.pasteField, { 60, 12 }); }, s.pasteField);
    for (int i = plan.warmPaste ? 0 : 1; i < 2; ++i) {
        Queue([=] { PressKey(s.window, Qt::Key_V, Qt::ControlModifier); }, s.pasteCanvas,
            i == 0 ? nullptr : &samples.paste);
        Queue([=, &samples] { samples.pastedLength = s.pasteField->text().size(); }, nullptr);
        Queue([=] { Click(s.pasteCanvas, CellCentre(i)); }, s.pasteCanvas,
            i == 0 ? nullptr : &samples.clickAfterPaste);
    }
}

QString MegabyteOfText()
{
    QString text = QStringLiteral("&H0123456789ab ");
    const QString filler = QStringLiteral("0123456789abcdef 00000123 &HFEDCBA987654 ");
    while (text.size() < (1 << 20))
        text += filler;
    text.truncate(1 << 20);
    return text;
}

// The editor, through its own loop.
void BenchEditor(const Plan& plan, Samples& samples)
{
    QTimer::singleShot(0, [&] {
        QWidget* window = EditorWidget(1);
        const Subject subject { window, EditorWidget(2), EditorWidget(10), EditorWidget(3),
            qobject_cast<QLineEdit*>(EditorWidget(11)) };
        QueueBattery(subject, plan, samples);
        // The repaint of the 48 squares alone, called straight, for comparison.
        Queue(
            [&samples] {
                for (int i = 0; i < 200; ++i) {
                    const auto start = Clock::now();
                    PaintCells(0);
                    samples.paintOnly.push_back(MicrosecondsSince(start));
                }
            },
            nullptr);
        WhenDone = [window] { window->close(); };
        NextAction();
    });
    RunEditor();
}

// The floor: the same work done straight in the bare window's event handlers,
// in the most direct way Qt offers.
class FloorWork : public QObject {
public:
    explicit FloorWork(const BareWindow& bare)
        : bare(bare)
    {
        for (int glyph = 0; glyph < 8; ++glyph) {
            bare.canvases[glyph]->installEventFilter(this);
            QObject::connect(
                bare.fields[glyph], &QLineEdit::textEdited, this, [this, glyph](const QString& text) {
                    Decode(glyph, text);
                    Paint(glyph);
                });
        }
    }

    // 48 squares into the image, then one update of the canvas.
    void Paint(int glyph)
    {
        QImage& image = bare.canvases[glyph]->image;
        uchar* const bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 8; ++row) {
                const QRgb rgb = cells[glyph] >> (column * 8 + row) & 1 ? 0xff000000 : 0xffffffff;
                for (int y = 20 * row + 1; y <= 20 * row + 18; ++y) {
                    QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
                    std::fill(line + 20 * column + 1, line + 20 * column + 19, rgb);
                }
            }
        bare.canvases[glyph]->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const int glyph = GlyphOf(watched);
        const auto type = event->type();
        if (glyph < 0 || (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick))
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            const QPoint at = mouse->position().toPoint();
            cells[glyph] ^= std::uint64_t { 1 } << (at.x() / 20 * 8 + at.y() / 20);
            Encode(glyph);
            Paint(glyph);
        } else if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
            cells[glyph] ^= 0xffffffffffff;
            Encode(glyph);
            Paint(glyph);
        } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton) {
            split[glyph] = !split[glyph];
            bare.fields[glyph]->setText(
                split[glyph] ? QStringLiteral("23456789 00000001") : QStringLiteral("&H0123456789AB"));
        }
        return false;
    }

private:
    int GlyphOf(QObject* object) const
    {
        for (int glyph = 0; glyph < 8; ++glyph)
            if (object == bare.canvases[glyph])
                return glyph;
        return -1;
    }

    void Encode(int glyph)
    {
        static const char Hex[] = "0123456789ABCDEF";
        QString text = QStringLiteral("&H");
        for (int column = 0; column < 6; ++column) {
            const int byte = static_cast<int>(cells[glyph] >> (8 * column) & 0xff);
            text += QLatin1Char(Hex[byte >> 4]);
            text += QLatin1Char(Hex[byte & 15]);
        }
        bare.fields[glyph]->setText(text);
    }

    void Decode(int glyph, const QString& text)
    {
        std::uint64_t value = 0;
        for (qsizetype i = 0; i < 12; ++i) {
            const char16_t c = i < text.size() ? text[i].unicode() : u'0';
            const int digit = c >= u'0' && c <= u'9' ? c - u'0'
                : c >= u'A' && c <= u'F'             ? c - u'A' + 10
                : c >= u'a' && c <= u'f'             ? c - u'a' + 10
                                                     : 0;
            value = value << 4 | static_cast<std::uint64_t>(digit);
        }
        cells[glyph] = value;
    }

    BareWindow bare;
    std::uint64_t cells[8] {};
    bool split[8] {};
};

void BenchFloor(const Plan& plan, Samples& samples)
{
    const BareWindow bare = OpenBareWindow();
    // As in the editor, no field has the focus when the window first shows.
    bare.window->setFocus();
    FloorWork work(bare);
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
        const Subject subject { bare.window, bare.canvases[0], bare.fields[0], bare.canvases[1],
            bare.fields[1] };
        QueueBattery(subject, plan, samples);
        Queue(
            [&] {
                for (int i = 0; i < 200; ++i) {
                    const auto start = Clock::now();
                    work.Paint(0);
                    samples.paintOnly.push_back(MicrosecondsSince(start));
                }
            },
            nullptr);
        WhenDone = [&loop] { loop.quit(); };
        NextAction();
    });
    loop.exec();
    delete bare.window;
}

// What a paste of the whole megabyte costs a line edit that holds it all, rather
// than the 32767 characters that QLineEdit keeps by default.
void BenchUnlimitedPaste(int pastes, Samples& samples)
{
    const BareWindow bare = OpenBareWindow();
    bare.window->setFocus();
    FloorWork work(bare);
    bare.fields[1]->setMaxLength(std::numeric_limits<int>::max());
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
        Queue([&] { Click(bare.fields[1], { 60, 12 }); }, bare.fields[1]);
        for (int i = 0; i < pastes; ++i) {
            Queue([&] { PressKey(bare.window, Qt::Key_V, Qt::ControlModifier); }, bare.canvases[1],
                &samples.paste);
            Queue([&] { samples.pastedLength = bare.fields[1]->text().size(); }, nullptr);
            Queue([&, i] { Click(bare.canvases[1], CellCentre(i)); }, bare.canvases[1],
                &samples.clickAfterPaste);
        }
        WhenDone = [&loop] { loop.quit(); };
        NextAction();
    });
    loop.exec();
    delete bare.window;
}

struct Summary {
    double median, low, high;
};

Summary Summarise(std::vector<double> values)
{
    if (values.empty())
        return { 0, 0, 0 };
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return { median, values.front(), values.back() };
}

std::string Cell(const std::vector<double>& values, double scale, int decimals)
{
    if (values.empty())
        return "-";
    const Summary s = Summarise(values);
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, s.median * scale, decimals, s.low * scale,
        decimals, s.high * scale);
    return text;
}

// One table row. The goal is met when the editor's median is within `ratioGoal`
// of the floor's (0: no such goal) and below `limit` (0: none), in the row's unit.
void PrintRow(const std::string& what, const std::vector<double>& subject, const std::vector<double>& floor,
    bool inMs, double ratioGoal, double limit)
{
    const double scale = inMs ? 0.001 : 1.0;
    const int decimals = inMs ? 2 : 1;
    const std::vector<double>& counted = subject.empty() ? floor : subject;
    const double median = Summarise(counted).median;
    const bool hasRatio = !subject.empty() && !floor.empty();
    const double ratio = hasRatio ? median / Summarise(floor).median : 0;
    std::string goal;
    bool met = true;
    char text[64];
    if (ratioGoal > 0) {
        std::snprintf(text, sizeof text, "ratio <= %.2f", ratioGoal);
        goal = text;
        met = met && hasRatio && ratio <= ratioGoal;
    }
    if (limit > 0) {
        std::snprintf(text, sizeof text, "%s< %g %s", goal.empty() ? "" : ", ", limit, inMs ? "ms" : "us");
        goal += text;
        met = met && median * scale < limit;
    }
    std::snprintf(text, sizeof text, "%.2f", ratio);
    std::printf("| %s, %zu samples (%s) | %s | %s | %s | %s | %s |\n", what.c_str(), counted.size(),
        inMs ? "ms" : "us", Cell(subject, scale, decimals).c_str(), Cell(floor, scale, decimals).c_str(),
        hasRatio ? text : "-", goal.empty() ? "-" : goal.c_str(),
        goal.empty() ? "-"
            : met    ? "yes"
                     : "no");
}

} // namespace

int main(int argc, char** argv)
{
    int events = 4000, rounds = 10, unlimitedPastes = 5;
    bool versionOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--events" && i + 1 < argc)
            events = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--unlimited-pastes" && i + 1 < argc)
            unlimitedPastes = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--qt-version")
            versionOnly = true;
        else {
            std::fprintf(stderr,
                "usage: event_bench [--events N] [--rounds N] [--unlimited-pastes N] [--qt-version]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication application(argc, argv);
    if (versionOnly) {
        std::printf("%s\n", qVersion());
        return 0;
    }
    QGuiApplication::clipboard()->setText(MegabyteOfText());
    QTimer watchdog;
    watchdog.setSingleShot(true);
    watchdog.setInterval(2000);
    QObject::connect(&watchdog, &QTimer::timeout, WatchdogFired);
    Watchdog = &watchdog;

    // The machine's speed drifts (other work, clock changes), so the editor and the
    // floor take turns in short rounds, the order swapped every round, and their
    // samples are pooled.
    Samples editor, floor, unlimited;
    for (int round = 0; round < rounds; ++round) {
        const Plan plan { std::max(1, events / rounds), round == 0 ? std::max(50, events / 20) : 20,
            round == 0 };
        if (round % 2 == 0) {
            BenchEditor(plan, editor);
            BenchFloor(plan, floor);
        } else {
            BenchFloor(plan, floor);
            BenchEditor(plan, editor);
        }
    }
    BenchUnlimitedPaste(unlimitedPastes, unlimited);
    if (Missed > 0)
        std::fprintf(stderr, "event_bench: %d inputs were never followed by their repaint\n", Missed);

    PrintRow("left click on a cell", editor.leftClick, floor.leftClick, false, 1.05, 0);
    PrintRow("typed character in a field", editor.typed, floor.typed, false, 1.05, 100);
    PrintRow("right click (notation toggle)", editor.rightClick, floor.rightClick, false, 1.05, 0);
    PrintRow("left double click", editor.doubleClick, floor.doubleClick, false, 1.05, 0);
    PrintRow("burst of 25 clicks and 25 typed digits sent at once, to the last repaint", editor.burst,
        floor.burst, false, 1.05, 0);
    PrintRow(
        "48 squares painted, called directly (PaintCells)", editor.paintOnly, floor.paintOnly, false, 0, 0);
    PrintRow("paste of 1 MiB with Ctrl+V, the field then holds " + std::to_string(editor.pastedLength)
            + " chars (floor " + std::to_string(floor.pastedLength) + ")",
        editor.paste, floor.paste, true, 0, 20);
    PrintRow("left click right after that paste", editor.clickAfterPaste, floor.clickAfterPaste, true, 0, 20);
    PrintRow("floor only: paste of 1 MiB into a field without length limit, holds "
            + std::to_string(unlimited.pastedLength) + " chars",
        {}, unlimited.paste, true, 0, 0);
    PrintRow("floor only: left click right after that paste", {}, unlimited.clickAfterPaste, true, 0, 0);
    return Missed > 0 ? 1 : 0;
}
