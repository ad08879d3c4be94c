// SPDX-License-Identifier: MIT
// A long seeded storm of random input on the real window, checking after each action what must hold.
//
// The storm keeps its own model of what the program must show: the store's cells
// (spare cells included), each field's text and where the keyboard focus is. The
// model follows from the pointer and key input alone, by the rules of the editor
// written out afresh here: which canvas captures a press and reports a click, how a
// click toggles the cell under its release point, the code rules of the fields, Tab
// order. A field edit is the one thing the model does not predict: whatever text the
// user's edit leaves, the glyph must then be that text's decoding.
//
// DOTWRIGHT_STORM_ACTIONS (default 20000) sets the number of actions and
// DOTWRIGHT_STORM_SEED the seed; a failure names both and the action, so that
// `make storm N=<action> SEED=<seed>` replays the run up to it.
#include "editor_driver.h"
#include "editor_test_main.h"
#include "glyph_code.h"
#include "glyph_store.h"
#include "layout_reference.h"
#include "reference_code.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <random>
#include <string>

namespace {

constexpr int Glyphs = 8;
constexpr int CanvasWidth = CanvasSize.width(), CanvasHeight = CanvasSize.height();
constexpr int WindowWidth = WindowSize.width(), WindowHeight = WindowSize.height();
constexpr int DefaultActions = 20000;
constexpr quint64 DefaultSeed = 20261220;
constexpr int FullCheckEvery = 50; // actions between two pixel checks of all eight canvases

int CanvasAt(QPoint at)
{
    for (int glyph = 0; glyph < Glyphs; ++glyph)
        if (CanvasRect(glyph).contains(at))
            return glyph;
    return -1;
}

int FieldAt(QPoint at)
{
    for (int glyph = 0; glyph < Glyphs; ++glyph)
        if (FieldRect(glyph).contains(at))
            return glyph;
    return -1;
}

// QTest takes the point (0, 0) for the middle of the window; the pixel beside it serves.
QPoint Usable(QPoint at)
{
    return at.isNull() ? QPoint(1, 0) : at;
}

QString Where(QPoint at)
{
    const QString point = QStringLiteral("(%1, %2)");
    if (const int glyph = CanvasAt(at); glyph >= 0) {
        const QPoint local = at - CanvasRect(glyph).topLeft();
        return QStringLiteral("canvas %1 at ").arg(CanvasOf(glyph)) + point.arg(local.x()).arg(local.y());
    }
    if (const int glyph = FieldAt(at); glyph >= 0) {
        const QPoint local = at - FieldRect(glyph).topLeft();
        return QStringLiteral("field %1 at ").arg(FieldOf(glyph)) + point.arg(local.x()).arg(local.y());
    }
    return QStringLiteral("window at ") + point.arg(at.x()).arg(at.y());
}

// The code rules, from their description (reference_code.h), on the fields' text.
std::array<int, 6> DecodedBytes(const QString& text)
{
    return reference_code::DecodedBytes(text.toStdU32String());
}

QString Toggled(const QString& text)
{
    return QString::fromStdU32String(reference_code::Toggled(text.toStdU32String()));
}

// A text as a failure shows it: at most 32 UTF-16 units, the invisible characters
// (controls, characters beyond 16 bits, unpaired surrogates) as escapes.
QString Shortened(const QString& text)
{
    QString shown;
    const qsizetype end = std::min<qsizetype>(text.size(), 32);
    for (qsizetype at = 0; at < end; ++at) {
        char32_t character = text[at].unicode();
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            character = QChar::surrogateToUcs4(text[at], text[at + 1]), ++at;
        if (character < 32 || character == 127 || character > 0xFFFF
            || (character >= 0xD800 && character <= 0xDFFF))
            shown += QStringLiteral("\\u{%1}").arg(uint(character), 0, 16);
        else
            shown += QChar(char16_t(character));
    }
    if (text.size() > 32)
        shown += QStringLiteral("...(%1 UTF-16 units in all)").arg(text.size());
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// What the program must hold and show.
struct Model {
    Cell cells[StoreGlyphs][StoreColumns][StoreRows] {}; // the whole store, spare cells included
    QString fields[Glyphs];
    int focus = -1; // the glyph whose field has the keyboard focus; -1 for none

    Model()
    {
        for (QString& field : fields)
            field = QStringLiteral(" ");
    }

    int Byte(int glyph, int column) const
    {
        int byte = 0;
        for (int row = 0; row < GlyphRows; ++row)
            byte |= cells[glyph][column][row] << row;
        return byte;
    }

    QString HexForm(int glyph) const
    {
        QString text = QStringLiteral("&H");
        for (int column = 0; column < GlyphColumns; ++column)
            text += QStringLiteral("%1").arg(Byte(glyph, column), 2, 16, QLatin1Char('0')).toUpper();
        return text;
    }

    void SetBytes(int glyph, const std::array<int, 6>& bytes)
    {
        for (int column = 0; column < GlyphColumns; ++column)
            for (int row = 0; row < GlyphRows; ++row)
                cells[glyph][column][row] = (bytes[column] >> row) & 1;
    }

    QRgb Pixel(int glyph, int x, int y) const
    {
        return ExpectedCanvasPixel(x, y, [&](int column, int row) { return cells[glyph][column][row] == 1; });
    }
};

class Storm {
public:
    Storm(int actions, quint64 seed)
        : actions(actions)
        , seed(seed)
        , random(seed)
    {
    }

    // Each action is one step and its check the next, so every check sees the
    // action's reports handled by the editor's loop.
    std::vector<EditorStep> Steps()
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

    int Done() const { return done; }

private:
    // Random choices
    quint64 Below(quint64 bound) { return random() % bound; }
    int Between(int low, int high) { return low + int(Below(quint64(high - low + 1))); } // both included
    bool Chance(int perMille) { return int(Below(1000)) < perMille; }
    template <typename T, std::size_t N> const T& OneOf(const T (&items)[N]) { return items[Below(N)]; }

    // A point on a canvas, often on its grid lines, seams and the spare margin.
    QPoint CanvasPoint(int glyph)
    {
        static constexpr int Edges[] = { 0, 1, 18, 19, 20, 21, 39, 40, 41, 119, 120, 121 };
        int x = Between(0, CanvasWidth - 1), y = Between(0, CanvasHeight - 1);
        const int kind = Between(0, 9);
        if (kind == 0)
            x = OneOf(Edges);
        else if (kind == 1)
            y = OneOf(Edges) + 40 * Between(0, 1);
        else if (kind == 2)
            x = Between(120, 121);
        else if (kind == 3)
            y = Between(160, 161);
        return CanvasRect(glyph).topLeft() + QPoint(x, y);
    }

    QPoint FieldPoint(int glyph)
    {
        return FieldRect(glyph).topLeft() + QPoint(Between(0, 119), Between(0, 24));
    }

    QPoint MarginPoint()
    {
        for (;;) {
            const QPoint at(Between(0, WindowWidth - 1), Between(0, WindowHeight - 1));
            if (CanvasAt(at) < 0 && FieldAt(at) < 0 && !at.isNull()) // QTest takes (0, 0) for the middle
                return at;
        }
    }

    QPoint AnyPoint(bool fields = true)
    {
        const int kind = Between(0, 9);
        if (kind < 7)
            return CanvasPoint(Between(0, Glyphs - 1));
        if (kind < 9 && fields)
            return FieldPoint(Between(0, Glyphs - 1));
        return MarginPoint();
    }

    // Where a dragged pointer may end up: anywhere, beyond the window's top and left too.
    QPoint LoosePoint()
    {
        if (Chance(100))
            return Usable({ Between(-40, WindowWidth - 1), Between(-40, -1) });
        if (Chance(50))
            return Usable({ Between(-40, -1), Between(-40, WindowHeight - 1) });
        return AnyPoint();
    }

    // Text with the characters a code holds and many it should not.
    char32_t RandomCharacter(bool typed)
    {
        static constexpr char32_t Odd[] = { 0xA0, 0xB5, 0xDF, 0xE9, 0xFF, 0x100, 0x149, 0x3B1, 0x3C9, 0x430,
            0x5D0, 0x627, 0x301, 0x200B, 0x200D, 0x200E, 0x202E, 0x2028, 0x3042, 0x4E00, 0xFB01, 0xFEFF,
            0xFF21, 0xFF41, 0xFFFD, 0x10428, 0x1D400, 0x1F600, 0x10FFFD };
        const int kind = Between(0, 99);
        if (kind < 30)
            return U"0123456789ABCDEF"[Below(16)];
        if (kind < 38)
            return U"abcdef"[Below(6)];
        if (kind < 45)
            return U'&';
        if (kind < 52)
            return Chance(700) ? U'H' : U'h';
        if (kind < 62)
            return U' ';
        if (kind < 72)
            return char32_t(Between(33, 126));
        if (kind < 80)
            return char32_t(Between(0xA0, 0xFF));
        if (kind < 88)
            return OneOf(Odd);
        if (kind < 92)
            return char32_t(Between(0x10000, 0x10FFFF));
        if (typed)
            return U"0123456789ABCDEF"[Below(16)];
        if (kind < 96)
            return U'\t';
        if (kind < 99)
            return char32_t(Chance(900) ? Between(1, 31) : 127);
        return Chance(500) ? U'\0' : char32_t(Between(0xD800, 0xDFFF)); // a lone surrogate
    }

    QString Append(QString text, char32_t character)
    {
        if (character >= 0xD800 && character <= 0xDFFF)
            return text + QChar(char16_t(character));
        return text + QString::fromUcs4(&character, 1);
    }

    QString RandomText(int length, bool typed = false)
    {
        QString text;
        text.reserve(length);
        for (int count = 0; count < length; ++count)
            text = Append(std::move(text), RandomCharacter(typed));
        return text;
    }

    // A code in one of its notations, often bent: lower case, spaces, "&H" twice.
    QString RandomCode()
    {
        QString hex;
        for (int column = 0; column < GlyphColumns; ++column)
            hex += QStringLiteral("%1").arg(Between(0, 255), 2, 16, QLatin1Char('0'));
        if (Chance(600))
            hex = hex.toUpper();
        QString text;
        switch (Between(0, 4)) {
        case 0: text = QStringLiteral("&H") + hex; break;
        case 1: text = Toggled(QStringLiteral("&H") + hex); break;
        case 2: text = QStringLiteral("&H") + Toggled(QStringLiteral("&H") + hex); break;
        case 3: text = hex.left(Between(0, 12)); break;
        default: text = QStringLiteral("&H") + hex + RandomText(Between(1, 6)); break;
        }
        if (Chance(200))
            text.insert(Between(0, int(text.size())), QStringLiteral("&H"));
        if (Chance(200))
            text = QString(Between(1, 3), QLatin1Char(' ')) + text + QString(Between(0, 3), QLatin1Char(' '));
        if (Chance(100))
            text.insert(Between(0, int(text.size())), RandomText(1));
        return text;
    }

    QString PasteText()
    {
        const int kind = Between(0, 999);
        if (kind < 400)
            return RandomCode();
        if (kind < 850)
            return RandomText(Between(0, 24));
        if (kind < 990)
            return RandomText(Between(25, 3000));
        // Long texts, up to a megabyte, mostly spaces and digits so that trimming
        // and the 17-character rule still matter at their ends.
        const int length = Between(30000, 1 << 20);
        QString text = RandomCode() + RandomText(Between(0, 20));
        text += QString(length - text.size(), QLatin1Char(Chance(500) ? ' ' : '7'));
        if (Chance(500))
            text.append(RandomCode());
        return text;
    }

    // Input, as it reaches the window from a pointer and a keyboard. Pointer input
    // feeds the model: a press on a canvas while no button is down captures the
    // pointer, and a release inside the capturing canvas reports a click there.
    QWindow* Window() const { return EditorWindowHandle(); }

    void Press(Qt::MouseButton button, QPoint at, bool secondOfDouble = false)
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

    void Release(Qt::MouseButton button, QPoint at)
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

    void Move(QPoint at) { QTest::mouseMove(Window(), Usable(at)); }

    void ClickReport(int glyph, Qt::MouseButton button, QPoint local)
    {
        touched[glyph] = true;
        if (button == Qt::LeftButton) {
            Cell& cell = model.cells[glyph][local.x() / 20][local.y() / 20];
            cell = 1 - cell;
            model.fields[glyph] = model.HexForm(glyph);
            encoded[glyph] = true;
        } else if (button == Qt::RightButton) {
            model.fields[glyph] = Toggled(model.fields[glyph]);
            encoded[glyph] = false;
        }
    }

    void DoubleClickReport(int glyph)
    {
        touched[glyph] = true;
        for (int column = 0; column < GlyphColumns; ++column)
            for (int row = 0; row < GlyphRows; ++row)
                model.cells[glyph][column][row] = 1 - model.cells[glyph][column][row];
        model.fields[glyph] = model.HexForm(glyph);
        encoded[glyph] = true;
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Window(), key, modifiers);
    }

    void TypeCharacter(const QString& character)
    {
        const QChar first = character.at(0);
        if (first.unicode() < 128 && first.isLetterOrNumber())
            QTest::keyClick(Window(), char(first.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, Window(), Qt::Key_unknown, character, Qt::NoModifier);
    }

    void Paste(const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        if (Chance(800))
            Key(Qt::Key_V, Qt::ControlModifier);
        else
            Key(Qt::Key_Insert, Qt::ShiftModifier);
    }

    void Note(const QString& text)
    {
        if (!description.isEmpty())
            description += QStringLiteral("; ");
        description += text;
    }

    // The actions
    void Begin()
    {
        qInfo("storm: %d actions from seed %llu; replay with: make storm N=%d SEED=%llu", actions,
            static_cast<unsigned long long>(seed), actions, static_cast<unsigned long long>(seed));
        for (int glyph = 0; glyph < Glyphs; ++glyph) {
            auto* field = qobject_cast<QLineEdit*>(EditorWidget(FieldOf(glyph)));
            QVERIFY(field);
            QObject::connect(field, &QLineEdit::textEdited, field, [this, glyph] { ++edits[glyph]; });
        }
    }

    void Act(int number)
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
        const bool huge = model.focus >= 0 && FieldString(model.focus).size() > 20000;
        const int kind = huge && Chance(700) ? 850 : Between(0, 999);
        if (kind < 200)
            LeftClick(CanvasPoint(Between(0, Glyphs - 1)));
        else if (kind < 240)
            LeftClick(Chance(500) ? FieldPoint(Between(0, Glyphs - 1)) : MarginPoint());
        else if (kind < 310)
            DoubleClick(Qt::LeftButton);
        else if (kind < 370)
            RightClick(CanvasPoint(Between(0, Glyphs - 1)));
        else if (kind < 380)
            RightClick(MarginPoint());
        else if (kind < 410)
            DoubleClick(Qt::RightButton);
        else if (kind < 440)
            ContextMenu();
        else if (kind < 520)
            Drag();
        else if (kind < 540)
            Chord();
        else if (kind < 660)
            Type();
        else if (kind < 770)
            EditKey();
        else if (kind < 820)
            PasteSomewhere();
        else if (kind < 870)
            ReplaceByPaste(huge);
        else if (kind < 890)
            CutAll();
        else if (kind < 960)
            TabKey();
        else if (kind < 980)
            InputMethodCommit();
        else
            Burst();

        history.push_back(QStringLiteral("action %1: %2").arg(number).arg(description));
        if (history.size() > 6)
            history.pop_front();
    }

    void LeftClick(QPoint at)
    {
        Note(QStringLiteral("left click on ") + Where(at));
        Press(Qt::LeftButton, at);
        Release(Qt::LeftButton, at);
    }

    void RightClick(QPoint at)
    {
        Note(QStringLiteral("right click on ") + Where(at));
        Press(Qt::RightButton, at);
        Release(Qt::RightButton, at);
    }

    // Two clicks within the double-click time, the second up to two pixels from the
    // first: across grid lines, seams and the borders of neighbouring widgets.
    void DoubleClick(Qt::MouseButton button)
    {
        const QPoint first = button == Qt::LeftButton ? AnyPoint() : AnyPoint(false);
        QPoint second = first;
        if (Chance(400)) {
            second += QPoint(Between(-2, 2), Between(-2, 2));
            second = Usable(QPoint(
                std::clamp(second.x(), 0, WindowWidth - 1), std::clamp(second.y(), 0, WindowHeight - 1)));
        }
        if (button == Qt::RightButton && FieldAt(second) >= 0)
            second = first; // a right press on a field opens its menu: that is ContextMenu's
        Note(QStringLiteral("%1 double click on %2, then on %3")
                .arg(button == Qt::LeftButton ? QStringLiteral("left") : QStringLiteral("right"),
                    Where(first), Where(second)));
        Press(button, first);
        Release(button, first);
        Press(button, second, true);
        Release(button, second);
    }

    // A press dragged about and released somewhere: on the same cell, another cell,
    // another canvas, a field, or outside the window.
    void Drag()
    {
        const Qt::MouseButton button = Chance(750) ? Qt::LeftButton : Qt::RightButton;
        const QPoint start = button == Qt::LeftButton ? AnyPoint() : AnyPoint(false);
        QPoint end;
        const int kind = Between(0, 9);
        if (kind < 4 && CanvasAt(start) >= 0)
            end = CanvasPoint(CanvasAt(start));
        else if (kind < 5)
            end = start;
        else
            end = LoosePoint();
        Note(QStringLiteral("%1 press on %2")
                .arg(button == Qt::LeftButton ? QStringLiteral("left") : QStringLiteral("right"),
                    Where(start)));
        Press(button, start);
        for (int moves = Between(0, 4); moves > 0; --moves) {
            const QPoint via = LoosePoint();
            Note(QStringLiteral("moved to ") + Where(via));
            Move(via);
        }
        Note(QStringLiteral("released on ") + Where(end));
        Move(end);
        Release(button, end);
    }

    // Both buttons: one pressed on a canvas or the window, the other pressed while
    // it is down, then both released, each somewhere.
    void Chord()
    {
        const Qt::MouseButton first = Chance(500) ? Qt::LeftButton : Qt::RightButton;
        const Qt::MouseButton second = first == Qt::LeftButton ? Qt::RightButton : Qt::LeftButton;
        const QPoint start = Chance(850) ? CanvasPoint(Between(0, Glyphs - 1)) : MarginPoint();
        const QPoint middle
            = Chance(500) && CanvasAt(start) >= 0 ? CanvasPoint(CanvasAt(start)) : LoosePoint();
        const QPoint end = Chance(500) && CanvasAt(start) >= 0 ? CanvasPoint(CanvasAt(start)) : LoosePoint();
        const bool secondUpFirst = Chance(500);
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
    void ContextMenu()
    {
        const int glyph = Between(0, Glyphs - 1);
        const QPoint at = FieldPoint(glyph);
        Note(QStringLiteral("right click on ") + Where(at));
        keyboard = true;
        Press(Qt::RightButton, at);
        Release(Qt::RightButton, at);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            Note(QStringLiteral("no menu opened"));
            menuMissing = true;
            return;
        }
        QList<QAction*> entries;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                entries << action;
        if (Chance(800) && !entries.isEmpty()) {
            QAction* entry = entries[qsizetype(Below(quint64(entries.size())))];
            if (entry->text().contains(QStringLiteral("Paste")) && Chance(700)) {
                const QString text = PasteText();
                Note(QStringLiteral("clipboard holds ") + Shortened(text));
                QGuiApplication::clipboard()->setText(text);
            }
            Note(QStringLiteral("chose \"%1\"%2")
                    .arg(entry->text().section(QLatin1Char('\t'), 0, 0),
                        entry->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        }
        if (QApplication::activePopupWidget()) {
            Note(QStringLiteral("Escape"));
            Key(Qt::Key_Escape);
        }
    }

    void Type()
    {
        keyboard = true;
        const QString text = Chance(400) ? RandomCode() : RandomText(Between(1, 12), true);
        Note(QStringLiteral("typed ") + Shortened(text));
        const std::u32string characters = text.toStdU32String();
        for (const char32_t character : characters)
            TypeCharacter(QString::fromUcs4(&character, 1));
    }

    void EditKey()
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
        const Stroke& stroke = OneOf(Strokes);
        Note(QString::fromLatin1(stroke.name));
        Key(stroke.key, stroke.modifiers);
    }

    void PasteSomewhere()
    {
        keyboard = true;
        if (Chance(300)) {
            // The cursor put somewhere by the keyboard first.
            const int steps = Between(0, 20);
            Note(QStringLiteral("Home, Right x %1").arg(steps));
            Key(Qt::Key_Home);
            for (int step = 0; step < steps; ++step)
                Key(Qt::Key_Right);
        }
        const QString text = PasteText();
        Note(QStringLiteral("pasted ") + Shortened(text));
        Paste(text);
    }

    // Select all and paste: the field must then hold exactly the pasted text, in upper case.
    void ReplaceByPaste(bool shortText = false)
    {
        keyboard = true;
        const QString text = shortText ? RandomCode() : PasteText();
        Note(QStringLiteral("Ctrl+A, pasted ") + Shortened(text));
        Key(Qt::Key_A, Qt::ControlModifier);
        Paste(text);
        // Upper-cased from a const string: Qt's in-place upper-casing of a temporary
        // treats an unpaired surrogate at the very end differently.
        QString pasted = QGuiApplication::clipboard()->text();
        // A field holds one line: a paste ends at its first line break.
        const auto lineEnd = std::find_if(pasted.cbegin(), pasted.cend(),
            [](QChar character) { return character == u'\r' || character == u'\n'; });
        pasted.truncate(lineEnd - pasted.cbegin());
        if (model.focus >= 0)
            exactText = { model.focus, pasted.toUpper() };
    }

    void CutAll()
    {
        keyboard = true;
        Note(QStringLiteral("Ctrl+A, Ctrl+X"));
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Qt::Key_X, Qt::ControlModifier);
        if (model.focus >= 0)
            exactText = { model.focus, QString() };
    }

    void TabKey()
    {
        if (Chance(500)) {
            Note(QStringLiteral("Tab"));
            Key(Qt::Key_Tab);
            model.focus = model.focus < 0 ? 0 : (model.focus + 1) % Glyphs;
        } else {
            Note(QStringLiteral("Shift+Tab"));
            Key(Chance(800) ? Qt::Key_Backtab : Qt::Key_Tab, Qt::ShiftModifier);
            model.focus = model.focus < 0 ? Glyphs - 1 : (model.focus + Glyphs - 1) % Glyphs;
        }
    }

    // A click on a canvas and typing behind it, sent in one go: the keys come while
    // the click's report waits, and must still land after its code. The model
    // takes them in order; typed into the clicked glyph's field, they follow the
    // code the click wrote, where setting a text leaves the cursor.
    void Burst()
    {
        const int glyph = Between(0, Glyphs - 1);
        Note(QStringLiteral("burst:"));
        if (Chance(700))
            LeftClick(CanvasPoint(glyph));
        else
            RightClick(CanvasPoint(glyph));
        keyboard = true;
        static constexpr char Characters[] = "0123456789ABCDEFabcdef&&Hh  ";
        QString typed;
        for (int count = Between(1, 6); count > 0; --count)
            typed += QLatin1Char(Characters[Below(sizeof Characters - 1)]);
        Note(QStringLiteral("typed ") + Shortened(typed));
        for (const QChar character : typed)
            TypeCharacter(character);
        if (model.focus == glyph) {
            exactText = { glyph, model.fields[glyph] + typed.toUpper() };
            encoded[glyph] = false;
        }
        if (Chance(300)) {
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
    void InputMethodCommit()
    {
        keyboard = true;
        const QString text = Chance(300) ? RandomCode() : RandomText(Between(1, 6));
        Note(QStringLiteral("input method committed ") + Shortened(text));
        if (QObject* target = QGuiApplication::focusObject()) {
            QInputMethodEvent event;
            event.setCommitString(text);
            QCoreApplication::sendEvent(target, &event);
        }
    }

    // The checks
    QString CheckStore() const
    {
        for (int glyph = 0; glyph < StoreGlyphs; ++glyph)
            for (int column = 0; column < StoreColumns; ++column)
                for (int row = 0; row < StoreRows; ++row) {
                    const Cell cell = GetCell(glyph, column, row);
                    if (cell != 0 && cell != 1)
                        return QStringLiteral("cell (%1, %2, %3) holds %4")
                            .arg(glyph)
                            .arg(column)
                            .arg(row)
                            .arg(cell);
                    if (cell != model.cells[glyph][column][row])
                        return QStringLiteral("cell (%1, %2, %3) is %4, expected %5")
                            .arg(glyph)
                            .arg(column)
                            .arg(row)
                            .arg(cell)
                            .arg(model.cells[glyph][column][row]);
                }
        return {};
    }

    QString CheckCanvas(int glyph) const
    {
        const QImage image = CanvasPixels(glyph);
        if (image.size() != QSize(CanvasWidth, CanvasHeight))
            return QStringLiteral("canvas %1 measures %2 x %3")
                .arg(CanvasOf(glyph))
                .arg(image.width())
                .arg(image.height());
        for (int y = 0; y < CanvasHeight; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < CanvasWidth; ++x)
                if (line[x] != model.Pixel(glyph, x, y))
                    return QStringLiteral("canvas %1 pixel (%2, %3) is %4, expected %5")
                        .arg(CanvasOf(glyph))
                        .arg(x)
                        .arg(y)
                        .arg(line[x], 8, 16, QLatin1Char('0'))
                        .arg(model.Pixel(glyph, x, y), 8, 16, QLatin1Char('0'));
        }
        return {};
    }

    QString Check()
    {
        if (menuMissing)
            return QStringLiteral("a right click on a field opened no menu");
        if (QWidget* popup = QApplication::activePopupWidget())
            return QStringLiteral("a popup is still open: ") + popup->metaObject()->className();

        // Fields: an edit makes the glyph its text's decoding; without one the text
        // is what the program last wrote, or what it held.
        for (int glyph = 0; glyph < Glyphs; ++glyph) {
            const QString text = FieldString(glyph);
            if (edits[glyph] > 0) {
                if (!keyboard || (glyph != model.focus && glyph != typedBeforeTab))
                    return QStringLiteral(
                        "field %1 reported an edit, but has not the focus or was not typed into")
                        .arg(FieldOf(glyph));
                if (text != text.toUpper())
                    return QStringLiteral("field %1 holds %2, not in upper case")
                        .arg(FieldOf(glyph))
                        .arg(Shortened(text));
                model.fields[glyph] = text;
                model.SetBytes(glyph, DecodedBytes(text));
                touched[glyph] = true;
            } else if (text != model.fields[glyph]) {
                return QStringLiteral("field %1 holds %2, expected %3")
                    .arg(FieldOf(glyph))
                    .arg(Shortened(text), Shortened(model.fields[glyph]));
            }
        }
        if (exactText && FieldString(exactText->first) != exactText->second) {
            const QString text = FieldString(exactText->first);
            qsizetype same = 0;
            while (same < text.size() && same < exactText->second.size()
                && text[same] == exactText->second[same])
                ++same;
            return QStringLiteral(
                "field %1 holds %2 after the edit, expected %3; from UTF-16 unit %4 on: %5 for %6")
                .arg(FieldOf(exactText->first))
                .arg(Shortened(text), Shortened(exactText->second))
                .arg(same)
                .arg(Shortened(text.mid(same)), Shortened(exactText->second.mid(same)));
        }
        for (int glyph = 0; glyph < Glyphs; ++glyph)
            if (encoded[glyph] && FieldString(glyph) != QString::fromStdU32String(GlyphHexForm(glyph)))
                return QStringLiteral("field %1 holds %2 after a click, not the glyph's hex form %3")
                    .arg(FieldOf(glyph))
                    .arg(Shortened(FieldString(glyph)),
                        Shortened(QString::fromStdU32String(GlyphHexForm(glyph))));

        if (QString fault = CheckStore(); !fault.isEmpty())
            return fault;

        const bool all = current % FullCheckEvery == 0 || current == actions;
        for (int glyph = 0; glyph < Glyphs; ++glyph)
            if (all || touched[glyph])
                if (QString fault = CheckCanvas(glyph); !fault.isEmpty())
                    return fault;

        // With no field focused, the window itself may hold the focus.
        QWidget* expected = model.focus < 0 ? nullptr : EditorWidget(FieldOf(model.focus));
        if (FocusedWidget() != expected && (expected || FocusedWidget() != EditorWidget(1)))
            return QStringLiteral("the focus is on %1, expected %2")
                .arg(FocusedWidget() ? FocusedWidget()->objectName() : QStringLiteral("nothing"),
                    expected ? expected->objectName() : QStringLiteral("nothing"));
        return {};
    }

    QString Context() const
    {
        QString text = QStringLiteral("storm seed %1, action %2 of %3\n").arg(seed).arg(current).arg(actions);
        for (const QString& line : history)
            text += QStringLiteral("  ") + line + QLatin1Char('\n');
        text += QStringLiteral("  replay with: make storm N=%1 SEED=%2\n  fault: ").arg(current).arg(seed);
        return text;
    }

    const int actions;
    const quint64 seed;
    std::mt19937_64 random;
    Model model;
    int done = 0;

    // The action at hand
    int current = 0;
    QString description;
    std::deque<QString> history;
    std::array<bool, Glyphs> touched {}; // canvases that must have been repainted
    std::array<bool, Glyphs> encoded {}; // fields that a click rewrote
    std::array<int, Glyphs> edits {}; // edit reports of each field
    std::optional<std::pair<int, QString>> exactText;
    bool keyboard = false; // the action may edit the focused field
    int typedBeforeTab = -1; // a burst may also have typed into the field it tabbed away from
    bool menuMissing = false;

    // The pointer
    Qt::MouseButtons buttonsDown = Qt::NoButton;
    int capture = -1; // the glyph whose canvas holds the capture
    int lastPressCanvas = -1;
    Qt::MouseButton lastPressButton = Qt::NoButton;
};

} // namespace

class TestStorm : public QObject {
    Q_OBJECT

private slots:
    void storm()
    {
        bool valid = false;
        int actions = qEnvironmentVariableIntValue("DOTWRIGHT_STORM_ACTIONS", &valid);
        if (!valid)
            actions = DefaultActions;
        quint64 seed = qgetenv("DOTWRIGHT_STORM_SEED").toULongLong(&valid);
        if (!valid)
            seed = DefaultSeed;
        QVERIFY(actions > 0);

        Storm storm(actions, seed);
        const std::vector<EditorStep> steps = storm.Steps();
        const int status = RunEditorWith(steps);
        QCOMPARE(status, 0);
        QCOMPARE(storm.Done(), actions);
    }
};

DOTWRIGHT_TEST_MAIN(TestStorm)
#include "tst_storm.moc"
