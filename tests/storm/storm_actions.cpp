// SPDX-License-Identifier: MIT
// The storm's actions: input on the real window as a pointer and a keyboard bring
// it, and what each action makes the model expect.
#include "storm.h"
#include "toolkit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <numeric>

namespace {

QWindow* Window()
{
    return EditorWindowHandle();
}

} // namespace

// How often each action comes, in thousandths; a storm's choices, and so a seed's
// replay, follow from the order of this table too.
struct Storm::Choice {
    int weight;
    void (Storm::*act)();
};

const Storm::Choice Storm::Choices[] = {
    { 200, &Storm::LeftClickOnCanvas },
    { 40, &Storm::LeftClickElsewhere },
    { 70, &Storm::LeftDoubleClick },
    { 60, &Storm::RightClickOnCanvas },
    { 10, &Storm::RightClickOnMargin },
    { 30, &Storm::RightDoubleClick },
    { 30, &Storm::ContextMenu },
    { 80, &Storm::Drag },
    { 20, &Storm::Chord },
    { 120, &Storm::Type },
    { 110, &Storm::EditKey },
    { 50, &Storm::PasteSomewhere },
    { 50, &Storm::ReplaceByPaste },
    { 20, &Storm::CutAll },
    { 70, &Storm::TabKey },
    { 20, &Storm::InputMethodCommit },
    { 20, &Storm::Burst },
};

Storm::Storm(int actions, quint64 seed)
    : actions(actions)
    , seed(seed)
    , pick(seed)
{
}

std::vector<EditorStep> Storm::Steps()
{
    std::vector<EditorStep> steps;
    steps.reserve(2 * std::size_t(actions) + 1);
    steps.emplace_back([this] { Begin(); });
    for (int number = 1; number <= actions; ++number) {
        steps.emplace_back([this, number] { Act(number); });
        steps.emplace_back([this] {
            const QString fault = Check();
            if (!fault.isEmpty())
                QFAIL(qPrintable(Context() + fault));
            ++done;
        });
    }
    return steps;
}

void Storm::Act(int number)
{
    current = number;
    description.clear();
    touched.fill(false);
    encoded.fill(false);
    edits.fill(0);
    exactText.reset();
    keyboard = false;
    typedBeforeTab = -1;

    // Every key on a field of a megabyte lays out its whole text anew; most
    // often the user replaces such a text soon.
    huge = model.focus >= 0 && FieldString(model.focus).size() > 20000;
    const Choice* choice = nullptr;
    if (huge && pick.Chance(700)) {
        choice = std::find_if(std::begin(Choices), std::end(Choices),
            [](const Choice& row) { return row.act == &Storm::ReplaceByPaste; });
    } else {
        static const int total = std::accumulate(std::begin(Choices), std::end(Choices), 0,
            [](int sum, const Choice& row) { return sum + row.weight; });
        int kind = pick.Between(0, total - 1);
        for (const Choice& row : Choices) {
            if (kind < row.weight) {
                choice = &row;
                break;
            }
            kind -= row.weight;
        }
    }
    (this->*choice->act)();

    history.push_back(QStringLiteral("action %1: %2").arg(number).arg(description));
    if (history.size() > 6)
        history.pop_front();
}

void Storm::LeftClickOnCanvas()
{
    LeftClick(pick.CanvasPoint(pick.Between(0, GlyphCount - 1)));
}

void Storm::LeftClickElsewhere()
{
    LeftClick(pick.Chance(500) ? pick.FieldPoint(pick.Between(0, GlyphCount - 1)) : pick.MarginPoint());
}

void Storm::LeftDoubleClick()
{
    DoubleClick(Qt::LeftButton);
}

void Storm::RightClickOnCanvas()
{
    RightClick(pick.CanvasPoint(pick.Between(0, GlyphCount - 1)));
}

void Storm::RightClickOnMargin()
{
    RightClick(pick.MarginPoint());
}

void Storm::RightDoubleClick()
{
    DoubleClick(Qt::RightButton);
}

// Input, as it reaches the window from a pointer and a keyboard. Pointer input
// feeds the model: a press on a canvas while no button is down captures the
// pointer, and a release inside the capturing canvas reports a click there.
void Storm::Press(Qt::MouseButton button, QPoint at, bool secondOfDouble)
{
    at = Usable(at);
    const bool first = buttonsDown == Qt::NoButton;
    if (first) {
        capture = CanvasAt(at);
        if (const int field = FieldAt(at); field >= 0)
            model.focus = field; // a press gives a field the focus; a canvas or the window takes none
    }
    if (secondOfDouble) {
        // Qt takes this press as the second of a double click. The canvas reports a
        // double click only when the first press of the pair was on it too.
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
        if (first && capture >= 0 && capture == lastPressCanvas && button == lastPressButton
            && button == Qt::LeftButton)
            DoubleClickReport(capture);
    }
    lastPressCanvas = first ? capture : -1;
    lastPressButton = button;
    QTest::mousePress(Window(), button, {}, at);
    buttonsDown |= button;
}

void Storm::Release(Qt::MouseButton button, QPoint at)
{
    at = Usable(at);
    QTest::mouseRelease(Window(), button, {}, at);
    buttonsDown &= ~Qt::MouseButtons(button);
    if (capture >= 0) {
        const QPoint local = at - CanvasRect(capture).topLeft();
        if (local.x() >= 0 && local.y() >= 0 && local.x() < CanvasWidth && local.y() < CanvasHeight)
            ClickReport(capture, button, local);
    }
    if (buttonsDown == Qt::NoButton)
        capture = -1;
}

void Storm::Move(QPoint at)
{
    QTest::mouseMove(Window(), Usable(at));
}

void Storm::ClickReport(int glyph, Qt::MouseButton button, QPoint local)
{
    touched[glyph] = true;
    model.Click(glyph, button, local);
    if (button == Qt::LeftButton)
        encoded[glyph] = true;
    else if (button == Qt::RightButton)
        encoded[glyph] = false;
}

void Storm::DoubleClickReport(int glyph)
{
    touched[glyph] = true;
    model.DoubleClick(glyph);
    encoded[glyph] = true;
}

void Storm::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(Window(), key, modifiers);
}

void Storm::TypeCharacter(const QString& character)
{
    const QChar first = character.at(0);
    if (first.unicode() < 128 && first.isLetterOrNumber())
        QTest::keyClick(Window(), char(first.unicode()));
    else
        QTest::sendKeyEvent(QTest::Click, Window(), Qt::Key_unknown, character, Qt::NoModifier);
}

void Storm::Paste(const QString& text)
{
    if (pick.Chance(800))
        PasteByKeys(text);
    else
        PasteByKeys(text, Qt::Key_Insert, Qt::ShiftModifier);
}

void Storm::Note(const QString& text)
{
    if (!description.isEmpty())
        description += QStringLiteral("; ");
    description += text;
}

void Storm::Begin()
{
    qInfo("storm: %d actions from seed %llu; replay with: make storm N=%d SEED=%llu", actions,
        static_cast<unsigned long long>(seed), actions, static_cast<unsigned long long>(seed));
    for (int glyph = 0; glyph < GlyphCount; ++glyph) {
        auto* field = qobject_cast<QLineEdit*>(EditorWidget(FieldOf(glyph)));
        QVERIFY(field);
        QObject::connect(field, &QLineEdit::textEdited, field, [this, glyph] { ++edits[glyph]; });
    }
}

void Storm::LeftClick(QPoint at)
{
    Note(QStringLiteral("left click on ") + Where(at));
    Press(Qt::LeftButton, at);
    Release(Qt::LeftButton, at);
}

void Storm::RightClick(QPoint at)
{
    Note(QStringLiteral("right click on ") + Where(at));
    Press(Qt::RightButton, at);
    Release(Qt::RightButton, at);
}

// Two clicks within the double-click time, the second up to two pixels from the
// first: across grid lines, seams and the borders of neighbouring widgets.
void Storm::DoubleClick(Qt::MouseButton button)
{
    const QPoint first = button == Qt::LeftButton ? pick.AnyPoint() : pick.AnyPoint(false);
    QPoint second = first;
    if (pick.Chance(400)) {
        second += QPoint(pick.Between(-2, 2), pick.Between(-2, 2));
        second = Usable(
            QPoint(std::clamp(second.x(), 0, WindowWidth - 1), std::clamp(second.y(), 0, WindowHeight - 1)));
    }
    if (button == Qt::RightButton && FieldAt(second) >= 0)
        second = first; // a right press on a field opens its menu: that is ContextMenu's
    Note(QStringLiteral("%1 double click on %2, then on %3")
            .arg(button == Qt::LeftButton ? QStringLiteral("left") : QStringLiteral("right"), Where(first),
                Where(second)));
    Press(button, first);
    Release(button, first);
    Press(button, second, true);
    Release(button, second);
}

// A press dragged about and released somewhere: on the same cell, another cell,
// another canvas, a field, or outside the window.
void Storm::Drag()
{
    const Qt::MouseButton button = pick.Chance(750) ? Qt::LeftButton : Qt::RightButton;
    const QPoint start = button == Qt::LeftButton ? pick.AnyPoint() : pick.AnyPoint(false);
    QPoint end;
    const int kind = pick.Between(0, 9);
    if (kind < 4 && CanvasAt(start) >= 0)
        end = pick.CanvasPoint(CanvasAt(start));
    else if (kind < 5)
        end = start;
    else
        end = pick.LoosePoint();
    Note(QStringLiteral("%1 press on %2")
            .arg(button == Qt::LeftButton ? QStringLiteral("left") : QStringLiteral("right"), Where(start)));
    Press(button, start);
    for (int moves = pick.Between(0, 4); moves > 0; --moves) {
        const QPoint via = pick.LoosePoint();
        Note(QStringLiteral("moved to ") + Where(via));
        Move(via);
    }
    Note(QStringLiteral("released on ") + Where(end));
    Move(end);
    Release(button, end);
}

// Both buttons: one pressed on a canvas or the window, the other pressed while
// it is down, then both released, each somewhere.
void Storm::Chord()
{
    const Qt::MouseButton first = pick.Chance(500) ? Qt::LeftButton : Qt::RightButton;
    const Qt::MouseButton second = first == Qt::LeftButton ? Qt::RightButton : Qt::LeftButton;
    const QPoint start
        = pick.Chance(850) ? pick.CanvasPoint(pick.Between(0, GlyphCount - 1)) : pick.MarginPoint();
    const QPoint middle
        = pick.Chance(500) && CanvasAt(start) >= 0 ? pick.CanvasPoint(CanvasAt(start)) : pick.LoosePoint();
    const QPoint end
        = pick.Chance(500) && CanvasAt(start) >= 0 ? pick.CanvasPoint(CanvasAt(start)) : pick.LoosePoint();
    const bool secondUpFirst = pick.Chance(500);
    const auto name = [](Qt::MouseButton button) {
        return button == Qt::LeftButton ? QStringLiteral("left") : QStringLiteral("right");
    };
    Note(QStringLiteral("%1 press on %2, %3 press at %4")
            .arg(name(first), Where(start), name(second), Where(middle)));
    Press(first, start);
    Move(middle);
    Press(second, middle);
    Move(end);
    if (secondUpFirst) {
        Note(QStringLiteral("%1 released at %2, then %3").arg(name(second), Where(end), name(first)));
        Release(second, end);
        Release(first, end);
    } else {
        Note(QStringLiteral("%1 released at %2, then %3").arg(name(first), Where(end), name(second)));
        Release(first, end);
        Release(second, end);
    }
}

// A right click on a field opens its menu; one of its entries is chosen, or none.
void Storm::ContextMenu()
{
    const int glyph = pick.Between(0, GlyphCount - 1);
    const QPoint at = pick.FieldPoint(glyph);
    Note(QStringLiteral("right click on ") + Where(at));
    keyboard = true;
    Press(Qt::RightButton, at);
    Release(Qt::RightButton, at);
    if (!qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        Note(QStringLiteral("no menu opened"));
        menuMissing = true;
        return;
    }
    const QList<QAction*> entries = MenuEntries();
    if (pick.Chance(800) && !entries.isEmpty()) {
        QAction* entry = entries[qsizetype(pick.Below(quint64(entries.size())))];
        if (entry->text().contains(QStringLiteral("Paste")) && pick.Chance(700)) {
            const QString text = pick.PasteText();
            Note(QStringLiteral("clipboard holds ") + Shortened(text));
            QGuiApplication::clipboard()->setText(text);
        }
        Note(QStringLiteral("chose \"%1\"%2")
                .arg(entry->text().section(QLatin1Char('\t'), 0, 0),
                    entry->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
        ClickMenuEntry(entry);
    }
    if (QApplication::activePopupWidget()) {
        Note(QStringLiteral("Escape"));
        Key(Qt::Key_Escape);
    }
}

void Storm::Type()
{
    keyboard = true;
    const QString text = pick.Chance(400) ? pick.RandomCode() : pick.RandomText(pick.Between(1, 12), true);
    Note(QStringLiteral("typed ") + Shortened(text));
    const std::u32string characters = text.toStdU32String();
    for (const char32_t character : characters)
        TypeCharacter(QString::fromUcs4(&character, 1));
}

void Storm::EditKey()
{
    struct Stroke {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    };
    static const Stroke Strokes[] = {
        { Qt::Key_Backspace, Qt::NoModifier, "Backspace" },
        { Qt::Key_Backspace, Qt::NoModifier, "Backspace" },
        { Qt::Key_Delete, Qt::NoModifier, "Delete" },
        { Qt::Key_Left, Qt::NoModifier, "Left" },
        { Qt::Key_Right, Qt::NoModifier, "Right" },
        { Qt::Key_Home, Qt::NoModifier, "Home" },
        { Qt::Key_End, Qt::NoModifier, "End" },
        { Qt::Key_Left, Qt::ShiftModifier, "Shift+Left" },
        { Qt::Key_Right, Qt::ShiftModifier, "Shift+Right" },
        { Qt::Key_Home, Qt::ShiftModifier, "Shift+Home" },
        { Qt::Key_End, Qt::ShiftModifier, "Shift+End" },
        { Qt::Key_Left, Qt::ControlModifier, "Ctrl+Left" },
        { Qt::Key_Right, Qt::ControlModifier, "Ctrl+Right" },
        { Qt::Key_Backspace, Qt::ControlModifier, "Ctrl+Backspace" },
        { Qt::Key_Delete, Qt::ControlModifier, "Ctrl+Delete" },
        { Qt::Key_A, Qt::ControlModifier, "Ctrl+A" },
        { Qt::Key_C, Qt::ControlModifier, "Ctrl+C" },
        { Qt::Key_X, Qt::ControlModifier, "Ctrl+X" },
        { Qt::Key_V, Qt::ControlModifier, "Ctrl+V" },
        { Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z" },
        { Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y" },
        { Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z" },
        { Qt::Key_Insert, Qt::ShiftModifier, "Shift+Insert" },
        { Qt::Key_Delete, Qt::ShiftModifier, "Shift+Delete" },
        { Qt::Key_Insert, Qt::ControlModifier, "Ctrl+Insert" },
        { Qt::Key_K, Qt::ControlModifier, "Ctrl+K" },
        { Qt::Key_U, Qt::ControlModifier, "Ctrl+U" },
        { Qt::Key_Return, Qt::NoModifier, "Return" },
        { Qt::Key_Enter, Qt::KeypadModifier, "Enter" },
        { Qt::Key_Escape, Qt::NoModifier, "Escape" },
        { Qt::Key_Up, Qt::NoModifier, "Up" },
        { Qt::Key_PageDown, Qt::NoModifier, "Page Down" },
        { Qt::Key_F2, Qt::NoModifier, "F2" },
        { Qt::Key_Space, Qt::NoModifier, "Space" },
    };
    keyboard = true;
    const Stroke& stroke = pick.OneOf(Strokes);
    Note(QString::fromLatin1(stroke.name));
    Key(stroke.key, stroke.modifiers);
}

void Storm::PasteSomewhere()
{
    keyboard = true;
    if (pick.Chance(300)) {
        // The cursor put somewhere by the keyboard first.
        const int steps = pick.Between(0, 20);
        Note(QStringLiteral("Home, Right x %1").arg(steps));
        Key(Qt::Key_Home);
        for (int step = 0; step < steps; ++step)
            Key(Qt::Key_Right);
    }
    const QString text = pick.PasteText();
    Note(QStringLiteral("pasted ") + Shortened(text));
    Paste(text);
}

// Select all and paste: the field must then hold exactly the pasted text, in upper case.
void Storm::ReplaceByPaste()
{
    keyboard = true;
    const QString text = huge ? pick.RandomCode() : pick.PasteText();
    Note(QStringLiteral("Ctrl+A, pasted ") + Shortened(text));
    Key(Qt::Key_A, Qt::ControlModifier);
    Paste(text);
    // Upper-cased from a const string: Qt's in-place upper-casing of a temporary
    // treats an unpaired surrogate at the very end differently.
    QString pasted = QGuiApplication::clipboard()->text();
    // A field holds one line, of at most its length limit: a paste ends at its
    // first line break, and of a longer line the field keeps the start.
    const auto lineEnd = std::find_if(pasted.cbegin(), pasted.cend(),
        [](QChar character) { return character == u'\r' || character == u'\n'; });
    pasted.truncate(lineEnd - pasted.cbegin());
    if (model.focus >= 0)
        exactText = { model.focus, pasted.toUpper().left(FieldLengthLimit) };
}

void Storm::CutAll()
{
    keyboard = true;
    Note(QStringLiteral("Ctrl+A, Ctrl+X"));
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    if (model.focus >= 0)
        exactText = { model.focus, QString() };
}

void Storm::TabKey()
{
    if (pick.Chance(500)) {
        Note(QStringLiteral("Tab"));
        Key(Qt::Key_Tab);
        model.Tab(true);
    } else {
        Note(QStringLiteral("Shift+Tab"));
        Key(pick.Chance(800) ? Qt::Key_Backtab : Qt::Key_Tab, Qt::ShiftModifier);
        model.Tab(false);
    }
}

// A click on a canvas and typing behind it, sent in one go: the keys come while
// the click's report waits, and must still land after its code. The model
// takes them in order; typed into the clicked glyph's field, they follow the
// code the click wrote, where setting a text leaves the cursor.
void Storm::Burst()
{
    const int glyph = pick.Between(0, GlyphCount - 1);
    Note(QStringLiteral("burst:"));
    if (pick.Chance(700))
        LeftClick(pick.CanvasPoint(glyph));
    else
        RightClick(pick.CanvasPoint(glyph));
    keyboard = true;
    static constexpr char Characters[] = "0123456789ABCDEFabcdef&&Hh  ";
    QString typed;
    for (int count = pick.Between(1, 6); count > 0; --count)
        typed += QLatin1Char(Characters[pick.Below(sizeof Characters - 1)]);
    Note(QStringLiteral("typed ") + Shortened(typed));
    for (const QChar character : typed)
        TypeCharacter(character);
    if (model.focus == glyph) {
        exactText = { glyph, (model.fields[glyph] + typed.toUpper()).left(FieldLengthLimit) };
        encoded[glyph] = false;
    }
    if (pick.Chance(300)) {
        typedBeforeTab = model.focus;
        TabKey();
        Note(QStringLiteral("typed 7"));
        TypeCharacter(QStringLiteral("7"));
        // Tab selects the whole text of the field it reaches, so the 7 replaces it.
        if (model.focus >= 0) {
            encoded[model.focus] = false;
            if (model.focus == glyph || !exactText)
                exactText = { model.focus, QStringLiteral("7") };
        }
    }
}

// Text committed by an input method, as a compose key or a character picker sends it.
void Storm::InputMethodCommit()
{
    keyboard = true;
    const QString text = pick.Chance(300) ? pick.RandomCode() : pick.RandomText(pick.Between(1, 6));
    Note(QStringLiteral("input method committed ") + Shortened(text));
    if (QObject* target = QGuiApplication::focusObject()) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(target, &event);
    }
}
