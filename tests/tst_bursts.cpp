// SPDX-License-Identifier: MIT
// Input that comes in a burst ends exactly as the same actions one at a time:
// clicks, keys and Tab queued together before the program may handle any of them.
#include "editor_driver.h"
#include "editor_test_main.h"
#include "glyph_store.h"
#include "layout_reference.h"
#include "toolkit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace {

// One user action, at a point in a widget's own pixels.
struct Action {
    enum Kind { Click, RightClick, DoubleClick, Key } kind = Click;
    int widget = 0;
    QPoint at;
    Qt::Key key = Qt::Key_unknown;
    QString text;
};
using Actions = std::vector<Action>;

Action Pointer(Action::Kind kind, int widget, QPoint at)
{
    Action action;
    action.kind = kind;
    action.widget = widget;
    action.at = at;
    return action;
}
Action Click(int widget, QPoint at)
{
    return Pointer(Action::Click, widget, at);
}
Action RightClick(int widget, QPoint at)
{
    return Pointer(Action::RightClick, widget, at);
}
Action DoubleClick(int widget, QPoint at)
{
    return Pointer(Action::DoubleClick, widget, at);
}
Action Key(Qt::Key key, const QString& text = {})
{
    Action action;
    action.kind = Action::Key;
    action.key = key;
    action.text = text;
    return action;
}
// The keys that type a text of digits, letters and '&'.
Actions Typing(const QString& text)
{
    Actions keys;
    for (const QChar character : text) {
        const auto key
            = character == QLatin1Char('&') ? Qt::Key_Ampersand : Qt::Key(character.toUpper().unicode());
        keys.push_back(Key(key, character));
    }
    return keys;
}
Actions Joined(std::initializer_list<Actions> parts)
{
    Actions all;
    for (const Actions& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

constexpr QPoint InField = FieldCentre;

// Hands one action to the window system the way a platform does: queued, to be
// delivered when the program next lets the event loop run, or at once. The
// driver's clock keeps the actions apart, so no two clicks make a double click
// unless the action is one.
template <typename Delivery> void Perform(const Action& action)
{
    QWindow* window = EditorWindowHandle();
    QVERIFY(window);
    if (action.kind == Action::Key) {
        for (const auto type : { QEvent::KeyPress, QEvent::KeyRelease })
            QWindowSystemInterface::handleKeyEvent<Delivery>(
                window, NextInputTime(), type, action.key, Qt::NoModifier, action.text);
        return;
    }
    QVERIFY(EditorWidget(action.widget));
    const QPointF at = InWindow(action.widget, action.at);
    const Qt::MouseButton button = action.kind == Action::RightClick ? Qt::RightButton : Qt::LeftButton;
    const int clicks = action.kind == Action::DoubleClick ? 2 : 1;
    std::vector<PointerEvent> events;
    for (int click = 0; click < clicks; ++click) {
        events.push_back({ QEvent::MouseButtonPress, at, button });
        events.push_back({ QEvent::MouseButtonRelease, at, button });
    }
    SendPointer(events,
        std::is_same_v<Delivery, QWindowSystemInterface::AsynchronousDelivery> ? PointerDelivery::Queued
                                                                               : PointerDelivery::AtOnce);
}

// What a user sees at the end: every field's text, every glyph's cells, the focus.
struct Seen {
    QStringList fields, glyphs;
    QString focus;
};

Seen SeenNow()
{
    Seen seen;
    for (int glyph = 0; glyph < 8; ++glyph) {
        seen.fields << FieldString(glyph);
        seen.glyphs << ShownCells(glyph);
    }
    seen.focus = FocusedWidget() ? FocusedWidget()->objectName() : QStringLiteral("(none)");
    return seen;
}

enum class Pace {
    OneAtATime, // each action handled before the next comes
    Queued, // all queued in the window system before the loop runs
    WhileBusy, // delivered at once, one after another, while the first one's report waits
};

// Runs the set-up one action at a time, then the burst at the given pace (with
// `beforeBurst` run just ahead of it).
Seen Run(const Actions& setup, const Actions& burst, Pace pace, const EditorStep& beforeBurst = {})
{
    std::vector<EditorStep> steps;
    for (const Action& action : setup)
        steps.push_back([action] { Perform<QWindowSystemInterface::SynchronousDelivery>(action); });
    if (beforeBurst)
        steps.push_back(beforeBurst);
    switch (pace) {
    case Pace::OneAtATime:
        for (const Action& action : burst)
            steps.push_back([action] { Perform<QWindowSystemInterface::SynchronousDelivery>(action); });
        break;
    case Pace::Queued:
        steps.push_back([burst] {
            for (const Action& action : burst)
                Perform<QWindowSystemInterface::AsynchronousDelivery>(action);
        });
        break;
    case Pace::WhileBusy:
        steps.push_back([burst] {
            for (const Action& action : burst)
                Perform<QWindowSystemInterface::SynchronousDelivery>(action);
        });
        break;
    }
    Seen seen;
    steps.push_back([&seen] { seen = SeenNow(); });
    RunEditorWith(steps);
    return seen;
}

// Counts the key presses that reach the fields and the shortcut checks they are
// asked, each check a question whether the field takes the key itself.
class KeyCounter : public QObject {
public:
    int presses = 0, shortcutChecks = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        else if (event->type() == QEvent::ShortcutOverride)
            ++shortcutChecks;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Pace)

class TestBursts : public QObject {
    Q_OBJECT

private slots:
    void burstEndsAsPaced_data()
    {
        QTest::addColumn<Actions>("setup");
        QTest::addColumn<Actions>("burst");
        QTest::addColumn<int>("glyph");
        QTest::addColumn<QString>("field"); // that glyph's field at the end

        const Actions focusField1 = { Click(FieldOf(1), InField) };
        const struct {
            const char* name;
            Actions setup, burst;
            int glyph;
            const char* field;
        } rows[] = {
            { "click then key", focusField1,
                Joined({ { Click(CanvasOf(1), CellCentre(0, 0)) }, Typing("5") }), 1, "&H0100000000005" },
            { "right click then key", Joined({ { Click(CanvasOf(1), CellCentre(0, 0)) }, focusField1 }),
                Joined({ { RightClick(CanvasOf(1), CellCentre(0, 0)) }, Typing("7") }), 1,
                "00000000 000001007" },
            { "double click then key", focusField1,
                Joined({ { DoubleClick(CanvasOf(1), CellCentre(1, 1)) }, Typing("9") }), 1,
                "&HFFFFFFFFFFFF9" },
            { "field click, typing, canvas click, typing, Tab, typing", {},
                Joined(
                    { { Click(FieldOf(0), InField) }, Typing("&H8"), { Click(CanvasOf(0), CellCentre(5, 0)) },
                        Typing("3"), { Key(Qt::Key_Tab) }, Typing("42") }),
                0, "&H8000000000013" },
            { "edits of two fields around a click", { Click(FieldOf(0), InField) },
                Joined({ Typing("&H01"), { Key(Qt::Key_Tab) }, Typing("&H02"),
                    { Click(CanvasOf(0), CellCentre(0, 1)) }, { Key(Qt::Key_Backtab) }, Typing("F") }),
                0, "F" },
            // Two presses are held when the double click comes: only the last is its.
            { "click, click, double click on one glyph", {},
                { Click(CanvasOf(2), CellCentre(0, 0)), Click(CanvasOf(2), CellCentre(1, 0)),
                    DoubleClick(CanvasOf(2), CellCentre(2, 0)) },
                2, "&HFEFEFFFFFFFF" },
            { "click, the field's menu opened and closed, key", {},
                Joined({ { Click(CanvasOf(1), CellCentre(0, 0)), RightClick(FieldOf(1), InField),
                             Key(Qt::Key_Escape) },
                    Typing("5") }),
                1, "&H0100000000005" },
        };
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.setup << row.burst << row.glyph << QString::fromLatin1(row.field);
    }

    void burstEndsAsPaced()
    {
        QFETCH(Actions, setup);
        QFETCH(Actions, burst);
        QFETCH(int, glyph);
        QFETCH(QString, field);

        const Seen paced = Run(setup, burst, Pace::OneAtATime);
        QCOMPARE(paced.fields[glyph], field);
        for (const Pace pace : { Pace::Queued, Pace::WhileBusy }) {
            const Seen seen = Run(setup, burst, pace);
            const char* how = pace == Pace::Queued ? "queued" : "while busy";
            QVERIFY2(seen.fields == paced.fields,
                qPrintable(QStringLiteral("%1: fields %2, paced %3")
                        .arg(how, seen.fields.join(QLatin1Char('|')), paced.fields.join(QLatin1Char('|')))));
            QVERIFY2(seen.glyphs == paced.glyphs, how);
            QCOMPARE(seen.focus, paced.focus);
        }
    }

    // Every key is checked for shortcuts once, whether it is handled as it comes
    // or held behind a click: a held key is checked when it is delivered, against
    // the focus it then goes to. The field's text ends as paced.
    void keyIsCheckedForShortcutsOnce_data()
    {
        QTest::addColumn<Pace>("pace");
        QTest::newRow("one at a time") << Pace::OneAtATime;
        QTest::newRow("queued") << Pace::Queued;
        QTest::newRow("while busy") << Pace::WhileBusy;
    }

    void keyIsCheckedForShortcutsOnce()
    {
        QFETCH(Pace, pace);
        const Actions burst = Joined({ { Click(CanvasOf(1), CellCentre(0, 0)) }, Typing("5"),
            { Key(Qt::Key_Tab) }, Typing("&H7"), { Key(Qt::Key_Backspace) } });
        KeyCounter counter;
        const Seen seen = Run({ Click(FieldOf(1), InField) }, burst, pace, [&counter] {
            for (int glyph = 0; glyph < 8; ++glyph)
                EditorWidget(FieldOf(glyph))->installEventFilter(&counter);
        });
        QCOMPARE(seen.fields[1], QStringLiteral("&H0100000000005"));
        QCOMPARE(seen.fields[2], QStringLiteral("&H"));
        QCOMPARE(counter.presses, 6);
        QCOMPARE(counter.shortcutChecks, counter.presses);
    }

    // Text from an input method (a compose sequence, a character picker) goes to
    // the focused widget directly; it too waits behind a click still to be handled.
    void inputMethodTextWaitsBehindAClick()
    {
        QString field;
        RunEditorWith({
            [] { Perform<QWindowSystemInterface::SynchronousDelivery>(Click(FieldOf(1), InField)); },
            [] {
                Perform<QWindowSystemInterface::SynchronousDelivery>(Click(CanvasOf(1), CellCentre(0, 0)));
                QInputMethodEvent commit;
                commit.setCommitString(QStringLiteral("5"));
                QVERIFY(QGuiApplication::focusObject());
                QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
            },
            [&field] { field = FieldString(1); },
        });
        QCOMPARE(field, QStringLiteral("&H0100000000005"));
    }

    // A drop while a click waits is answered to the dragging program at once, and
    // reaches the field behind the click's code, as it does paced.
    void dropWaitsBehindAClick()
    {
        const auto dropFive = [] { QVERIFY(DropText(FieldOf(1), QPoint(110, 12), QStringLiteral("5"))); };
        const auto click = [] {
            Perform<QWindowSystemInterface::SynchronousDelivery>(Click(CanvasOf(1), CellCentre(0, 0)));
        };
        QString paced, held;
        RunEditorWith({ click, dropFive, [&paced] { paced = FieldString(1); } });
        RunEditorWith({ [&] {
                           click();
                           dropFive();
                       },
            [&held] { held = FieldString(1); } });
        QCOMPARE(paced, QStringLiteral("&H0100000000005"));
        QCOMPARE(held, paced);
    }

    // The close command does not wait behind the input that came before it.
    void closeEndsAtOnceWithInputWaiting()
    {
        RunEditorWith({ [] {
            Perform<QWindowSystemInterface::SynchronousDelivery>(Click(CanvasOf(1), CellCentre(0, 0)));
            Perform<QWindowSystemInterface::SynchronousDelivery>(Click(CanvasOf(1), CellCentre(1, 0)));
            QVERIFY(EventWaiting());
            EditorWidget(1)->close();
        } });
        QCOMPARE(GetCell(1, 0, 0), 0); // neither click was handled
        QCOMPARE(GetCell(1, 1, 0), 0);
    }
};

DOTWRIGHT_TEST_MAIN(TestBursts)
#include "tst_bursts.moc"
