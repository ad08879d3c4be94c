// SPDX-License-Identifier: MIT
// The code fields through the real widgets: typing redraws, clicks rewrite, right clicks toggle.
#include "editor_driver.h"
#include "editor_test_main.h"
#include "layout_reference.h"
#include "toolkit.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

constexpr QPoint FieldPoint = FieldCentre;

// The glyph a canvas shows, read from its pixels and written as a hex form.
QString ShownHexForm(int glyph)
{
    const QString cells = ShownCells(glyph);
    return cells.isEmpty() ? QStringLiteral("(not a clean glyph)") : HexFormOf(cells);
}

const QString Empty = QStringLiteral("&H000000000000");

// Focuses the glyph's field and empties it, as a user selecting all and deleting.
void EmptyField(int glyph)
{
    ClickAt(FieldOf(glyph), FieldPoint);
    PressKey(Qt::Key_A, Qt::ControlModifier);
    PressKey(Qt::Key_Backspace);
}

// Pastes into the focused field of glyph 1 by one of the ways text comes in:
// Ctrl+V, a middle click (the selection), the context menu, a drop at the end.
// The context menu's Paste is chosen in the next step, once the menu is up.
void PasteBy(const QString& way, const QString& text)
{
    if (way == QLatin1String("clipboard")) {
        PasteByKeys(text);
    } else if (way == QLatin1String("selection")) {
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
        ClickAt(11, { 115, 12 }, Qt::MiddleButton);
    } else if (way == QLatin1String("context menu")) {
        QGuiApplication::clipboard()->setText(text);
        ClickAt(11, FieldPoint, Qt::RightButton);
    } else if (way == QLatin1String("drop")) {
        QVERIFY(DropText(11, { 115, 12 }, text));
    }
}

// Clicks Paste in the field's open context menu.
void ClickMenuPaste()
{
    QAction* paste = MenuEntry(QStringLiteral("Paste"));
    QVERIFY2(paste && paste->isEnabled(), "the open context menu has an enabled Paste");
    ClickMenuEntry(paste);
}

void FinishPasteBy(const QString& way)
{
    if (way == QLatin1String("context menu"))
        ClickMenuPaste();
}

} // namespace

class TestFields : public QObject {
    Q_OBJECT

private slots:
    void fieldsStartWithASpace()
    {
        RunEditorWith({ [] {
            for (int glyph = 0; glyph < 8; ++glyph)
                QCOMPARE(FieldString(glyph), QStringLiteral(" "));
        } });
    }

    // Whatever the field held before, a left click leaves the glyph's hex form in it.
    void clickWritesTheHexForm_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the start-up space") << QString() << "&H000008000000";
        QTest::newRow("typed text") << "HELLO"
                                    << "&H0E0008000000";
        QTest::newRow("a split form") << "456789AB 00000123"
                                      << "&H01234D6789AB";
    }

    void clickWritesTheHexForm()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        RunEditorWith({
            [=] {
                if (!typed.isEmpty()) {
                    EmptyField(3);
                    TypeText(typed);
                }
            },
            [] { ClickAt(CanvasOf(3), { 50, 70 }); },
            [=] {
                QCOMPARE(FieldString(3), expected);
                QCOMPARE(ShownHexForm(3), expected);
            },
        });
    }

    void clickOnTheSpareMarginStillWritesTheCode()
    {
        RunEditorWith({
            [] { ClickAt(CanvasOf(0), { 121, 30 }); },
            [] {
                QCOMPARE(FieldString(0), Empty);
                QCOMPARE(ShownHexForm(0), Empty);
            },
        });
    }

    // The double click writes the code itself: when its second release is off the
    // canvas, no click follows it to write the code again.
    void doubleClickWritesTheInvertedCode_data()
    {
        QTest::addColumn<bool>("releasedOff");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both releases on cell (1, 1)") << false << "&HFFFFFFFFFFFF";
        // The first click sets cell (1, 1), the double click inverts the glyph.
        QTest::newRow("second release on the window margin") << true << "&HFFFDFFFFFFFF";
    }

    void doubleClickWritesTheInvertedCode()
    {
        QFETCH(bool, releasedOff);
        QFETCH(QString, expected);
        RunEditorWith({
            [=] {
                const WidgetPoint cell { CanvasOf(7), { 30, 30 } };
                const WidgetPoint margin { WindowNumber, { 502, 250 } };
                QuickDoubleClick(cell, cell, releasedOff ? margin : cell);
            },
            [=] {
                QCOMPARE(DoubleClicksDelivered(CanvasOf(7)), 1);
                QCOMPARE(FieldString(7), expected);
                QCOMPARE(ShownHexForm(7), expected);
            },
        });
    }

    // Each key redraws the glyph; the field keeps the text as typed.
    void typingRedrawsAfterEveryKey_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("glyphs");
        QTest::newRow("&H012") << "&H012"
                               << QStringList { Empty, Empty, Empty, "&H010000000000", "&H012000000000" };
        QTest::newRow("lower-case letters show and decode as upper case")
            << "&hab" << QStringList { Empty, Empty, "&HA00000000000", "&HAB0000000000" };
        // Behind a hex form, the 13th to 16th digits change nothing, the 17th makes a
        // split form of 17 characters, the 18th brings the first 12 back.
        QTest::newRow("digits 13 to 18 behind a hex form")
            << "&H0123456789AB123456"
            << QStringList { Empty, Empty, Empty, "&H010000000000", "&H012000000000", "&H012300000000",
                   "&H012340000000", "&H012345000000", "&H012345600000", "&H012345670000", "&H012345678000",
                   "&H012345678900", "&H0123456789A0", "&H0123456789AB", "&H0123456789AB", "&H0123456789AB",
                   "&H0123456789AB", "&H0123456789AB", "&H234501234567", "&H0123456789AB" };
    }

    void typingRedrawsAfterEveryKey()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, glyphs);
        std::vector<EditorStep> steps { [] { EmptyField(2); } };
        for (qsizetype typed = 1; typed <= keys.size(); ++typed)
            steps.push_back([=] {
                TypeText(keys.mid(typed - 1, 1));
                // The next step runs once the loop has handled the key.
            });
        // Interleave the checks: after key n the glyph is glyphs[n - 1].
        std::vector<EditorStep> checked { steps[0] };
        for (qsizetype typed = 1; typed <= keys.size(); ++typed) {
            checked.push_back(steps[std::size_t(typed)]);
            checked.push_back([=] {
                QCOMPARE(FieldString(2), keys.left(typed).toUpper());
                QCOMPARE(ShownHexForm(2), glyphs[typed - 1]);
            });
        }
        RunEditorWith(checked);
    }

    // A paste is upper-cased, cut at its first line break, decoded, and one step of
    // the field's undo history, whichever way the text comes in. A middle click and
    // a drop insert where they point, so they replace no selection.
    void pasteIsUpperCasedDecodedAndUndoable_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("replaceAll");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<QString>("rest"); // pasted behind the text, and not taken in
        for (const char* way : { "clipboard", "selection", "context menu", "drop" }) {
            const auto row = [way](const char* name) { return &QTest::addRow("%s: %s", way, name); };
            const bool replaces = QByteArray(way) == "clipboard" || QByteArray(way) == "context menu";
            const bool pastesNothing = QByteArray(way) == "clipboard"; // the menu's Paste needs text
            *row("behind typed text") << way << false << "&H"
                                      << "&H0A0B0C"
                                      << "&H0A0B0C000000" << QString();
            *row("line end at the end") << way << false << "&H"
                                        << "&H0A0B0C"
                                        << "&H0A0B0C000000"
                                        << "\n";
            *row("line end in the middle") << way << false << "&H"
                                           << "&H0A0B0C"
                                           << "&H0A0B0C000000"
                                           << "\n0D0E0F\n";
            *row("CR LF") << way << false << "&H"
                          << "&H0A0B0C"
                          << "&H0A0B0C000000"
                          << "\r\n";
            *row("CR alone") << way << false << "&H"
                             << "&H0A"
                             << "&H0A0000000000"
                             << "\r0B";
            *row("a tab stays") << way << false << "&H"
                                << "&H0A\t0B"
                                << "&H0A00B0000000" << QString();
            if (!replaces)
                continue;
            *row("over the whole text") << way << true << " "
                                        << "&H01"
                                        << "&H010000000000" << QString();
            *row("a split form with CR LF over the whole text") << way << true << " "
                                                                << "456789AB 00000123"
                                                                << "&H0123456789AB"
                                                                << "\r\n";
            if (pastesNothing)
                *row("nothing over the whole text deletes it") << way << true << " "
                                                               << "" << Empty << QString();
            *row("only a line break over the whole text deletes it") << way << true << " "
                                                                     << "" << Empty << "\r\n";
        }
    }

    void pasteIsUpperCasedDecodedAndUndoable()
    {
        QFETCH(QString, way);
        QFETCH(bool, replaceAll);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, glyph);
        QFETCH(QString, rest);
        const QString pasted = after.mid(replaceAll ? 0 : before.size()).toLower() + rest;
        if (way == QLatin1String("selection") && !QGuiApplication::clipboard()->supportsSelection())
            QSKIP("this platform has no selection to paste from");
        RunEditorWith({
            [=] {
                ClickAt(FieldOf(1), FieldPoint);
                if (replaceAll) {
                    PressKey(Qt::Key_A, Qt::ControlModifier);
                } else {
                    EmptyField(1);
                    TypeText(before);
                }
            },
            [=] { PasteBy(way, pasted); },
            [=] { FinishPasteBy(way); },
            [=] {
                QCOMPARE(FieldString(1), after);
                QCOMPARE(ShownHexForm(1), glyph);
                PressKey(Qt::Key_Z, Qt::ControlModifier);
            },
            [=] {
                QCOMPARE(FieldString(1), before);
                QCOMPARE(ShownHexForm(1), Empty);
                PressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            },
            [=] {
                QCOMPARE(FieldString(1), after);
                QCOMPARE(ShownHexForm(1), glyph);
            },
        });
    }

    // Keys typed right after a paste are a step of their own in the undo history:
    // one undo takes back the key and leaves the paste.
    void typingAfterAPasteIsAStepOfItsOwn_data()
    {
        QTest::addColumn<QString>("way");
        for (const char* way : { "clipboard", "selection", "context menu", "drop" })
            QTest::newRow(way) << way;
    }

    void typingAfterAPasteIsAStepOfItsOwn()
    {
        QFETCH(QString, way);
        if (way == QLatin1String("selection") && !QGuiApplication::clipboard()->supportsSelection())
            QSKIP("this platform has no selection to paste from");
        RunEditorWith({
            [] {
                EmptyField(1);
                TypeText(QStringLiteral("&H"));
            },
            [=] { PasteBy(way, QStringLiteral("0a")); },
            [=] { FinishPasteBy(way); },
            [] { TypeText(QStringLiteral("b")); },
            [] {
                QCOMPARE(FieldString(1), QStringLiteral("&H0AB"));
                PressKey(Qt::Key_Z, Qt::ControlModifier);
            },
            [] {
                QCOMPARE(FieldString(1), QStringLiteral("&H0A"));
                QCOMPARE(ShownHexForm(1), QStringLiteral("&H0A0000000000"));
                PressKey(Qt::Key_Z, Qt::ControlModifier);
            },
            [] { QCOMPARE(FieldString(1), QStringLiteral("&H")); },
        });
    }

    // A field takes text up to its length limit, whichever way it comes in, and
    // not a character more: a code behind a long run of spaces still counts when
    // the whole fits, and of a longer text the field keeps its start.
    void textIsKeptUpToTheLimit_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("glyph");
        const int limit = FieldLengthLimit;
        for (const char* way : { "clipboard", "selection", "context menu", "drop" }) {
            const auto row = [way](const char* name) { return &QTest::addRow("%s: %s", way, name); };
            const QString spaced = QString(limit - 4, QLatin1Char(' ')) + QStringLiteral("&h01");
            *row("a code behind spaces, as long as the limit")
                << way << spaced << spaced.toUpper() << "&H010000000000";
            *row("a code and a long line behind it")
                << way << QStringLiteral("&h01") + QString(2 * limit, QLatin1Char('f'))
                << QStringLiteral("&H01") + QString(limit - 4, QLatin1Char('F')) << "&H01FFFFFFFFFF";
            *row("a line end past the limit")
                << way << QString(limit + 10, QLatin1Char('a')) + QStringLiteral("\nsecond line")
                << QString(limit, QLatin1Char('A')) << "&HAAAAAAAAAAAA";
        }
    }

    void textIsKeptUpToTheLimit()
    {
        QFETCH(QString, way);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QFETCH(QString, glyph);
        if (way == QLatin1String("selection") && !QGuiApplication::clipboard()->supportsSelection())
            QSKIP("this platform has no selection to paste from");
        RunEditorWith({
            [] { EmptyField(1); },
            [=] { PasteBy(way, text); },
            [=] { FinishPasteBy(way); },
            [=] {
                QCOMPARE(FieldString(1).size(), kept.size());
                QVERIFY(FieldString(1) == kept);
                QCOMPARE(ShownHexForm(1), glyph);
            },
        });
    }

    // A full field takes no typed key, and of a text the program writes into it
    // (the split form turned into a hex form, three characters longer) it keeps
    // the start.
    void fullFieldTakesNoMore_data()
    {
        QTest::addColumn<bool>("typed"); // else a right click rewrites the text
        QTest::addColumn<QString>("kept");
        const int limit = FieldLengthLimit;
        const QString full = QStringLiteral("&H") + QString(limit - 2, QLatin1Char('1'));
        QTest::newRow("a key typed at the end") << true << full;
        // The hex form's digits from the fifth on, " 0000", then its first four digits.
        QTest::newRow("the notation toggled")
            << false
            << (QString(limit - 6, QLatin1Char('1')) + QStringLiteral(" 0000") + QStringLiteral("1111"))
                   .left(limit);
    }

    void fullFieldTakesNoMore()
    {
        QFETCH(bool, typed);
        QFETCH(QString, kept);
        const QString full = QStringLiteral("&h") + QString(FieldLengthLimit - 2, QLatin1Char('1'));
        RunEditorWith({
            [] { EmptyField(1); },
            [=] { PasteBy(QStringLiteral("clipboard"), full); },
            [=] {
                QCOMPARE(FieldString(1).size(), qsizetype(FieldLengthLimit));
                if (typed) {
                    PressKey(Qt::Key_End);
                    TypeText(QStringLiteral("2"));
                } else {
                    ClickAt(CanvasOf(1), { 30, 30 }, Qt::RightButton);
                }
            },
            [=] {
                QCOMPARE(FieldString(1).size(), kept.size());
                QVERIFY(FieldString(1) == kept);
                QCOMPARE(ShownHexForm(1), QStringLiteral("&H111111111111"));
            },
        });
    }

    // A paste into a field near its limit takes what fits in the room left: the
    // limit less the text that stays, the selection it replaces given back. It
    // goes in at the cursor, upper-cased, the rest of the text unchanged.
    void pasteKeepsToTheRoomLeft_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("cursor"); // where the cursor is put, from the start; -1: the end
        QTest::addColumn<int>("selected"); // how many characters it selects to its left; -1: all
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        const int limit = FieldLengthLimit;
        // Eight characters short of the limit.
        const QString ones = QString(limit - 10, QLatin1Char('1'));
        const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        for (const char* way : { "clipboard", "context menu" }) {
            const auto row = [way](const char* name) { return &QTest::addRow("%s: %s", way, name); };
            *row("over the last four characters")
                << way << -1 << 4 << letters
                << QStringLiteral("&H") + ones.left(ones.size() - 4) + QStringLiteral("ABCDEFGHIJKL");
            *row("over the whole text") << way << -1 << -1 << QStringLiteral("&h") + ones + letters
                                        << QStringLiteral("&H") + ones + letters.left(8).toUpper();
            *row("at the cursor, nothing selected")
                << way << 2 << 0 << letters << QStringLiteral("&HABCDEFGH") + ones;
            *row("over a selection, a letter whose upper case is longer")
                << way << 6 << 4 << QString(10, QChar(0xdf))
                << QStringLiteral("&H") + QString(12, QLatin1Char('S')) + ones.mid(4);
            *row("at the end, more than the room")
                << way << -1 << 0 << letters + letters
                << QStringLiteral("&H") + ones + QStringLiteral("ABCDEFGH");
        }
    }

    void pasteKeepsToTheRoomLeft()
    {
        QFETCH(QString, way);
        QFETCH(int, cursor);
        QFETCH(int, selected);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        const QString start = QStringLiteral("&h") + QString(FieldLengthLimit - 10, QLatin1Char('1'));
        RunEditorWith({
            [] { EmptyField(1); },
            [=] { PasteBy(QStringLiteral("clipboard"), start); },
            [=] {
                QCOMPARE(FieldString(1).size(), qsizetype(FieldLengthLimit - 8));
                PressKey(cursor < 0 ? Qt::Key_End : Qt::Key_Home);
                for (int k = 0; k < cursor; ++k)
                    PressKey(Qt::Key_Right);
                if (selected < 0)
                    PressKey(Qt::Key_Home, Qt::ShiftModifier);
                for (int k = 0; k < selected; ++k)
                    PressKey(Qt::Key_Left, Qt::ShiftModifier);
            },
            [=] { PasteBy(way, text); },
            [=] { FinishPasteBy(way); },
            [=] {
                QCOMPARE(FieldString(1).size(), kept.size());
                QVERIFY(FieldString(1) == kept);
            },
        });
    }

    void rightClicksToggleTheNotation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("the start-up space")
            << QString() << QStringList { "&H", " 0000", "&H0000", " 00000000", "&H00000000" };
        QTest::newRow("a hex form") << "&H0123456789AB"
                                    << QStringList { "456789AB 00000123", "&H0123456789AB" };
        // The toggled text would decode to another glyph; it is not decoded.
        QTest::newRow("too few digits") << "&H0123" << QStringList { " 00000123", "&H00000123" };
    }

    void rightClicksToggleTheNotation()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, texts);
        std::vector<EditorStep> steps;
        QString glyph = Empty;
        if (!typed.isEmpty()) {
            steps.push_back([=] {
                EmptyField(4);
                TypeText(typed);
            });
        }
        steps.push_back([&glyph] { glyph = ShownHexForm(4); });
        for (const QString& text : texts) {
            steps.push_back([] { ClickAt(CanvasOf(4), { 30, 30 }, Qt::RightButton); });
            steps.push_back([=, &glyph] {
                QCOMPARE(FieldString(4), text);
                QCOMPARE(ShownHexForm(4), glyph);
            });
        }
        RunEditorWith(steps);
    }

    void rightDoubleClickLeavesTheText()
    {
        RunEditorWith({
            [] { ClickAt(CanvasOf(2), { 10, 10 }); },
            [] { DoubleClickAt(CanvasOf(2), { 30, 30 }, Qt::RightButton); },
            [] {
                QCOMPARE(DoubleClicksDelivered(CanvasOf(2)), 1);
                QCOMPARE(FieldString(2), QStringLiteral("&H010000000000"));
                QCOMPARE(ShownHexForm(2), QStringLiteral("&H010000000000"));
            },
        });
    }

    void leftClickAfterASplitFormBringsTheHexFormBack()
    {
        RunEditorWith({
            [] { ClickAt(CanvasOf(1), { 10, 10 }); },
            [] { ClickAt(CanvasOf(1), { 10, 10 }, Qt::RightButton); },
            [] { QCOMPARE(FieldString(1), QStringLiteral("00000000 00000100")); },
            [] { ClickAt(CanvasOf(1), { 110, 150 }); },
            [] {
                QCOMPARE(FieldString(1), QStringLiteral("&H010000000080"));
                QCOMPARE(ShownHexForm(1), QStringLiteral("&H010000000080"));
            },
        });
    }

    // Text dropped on a field is upper-cased like typed or pasted text. The drag
    // comes to the window as the platform would bring it: enter, a move, the drop.
    void dropIsUpperCased()
    {
        RunEditorWith({
            [] { EmptyField(3); },
            [] {
                QVERIFY(DropText(
                    FieldOf(3), FieldPoint, QStringLiteral("&h01"), Qt::CopyAction | Qt::MoveAction));
            },
            [] {
                QCOMPARE(FieldString(3), QStringLiteral("&H01"));
                QCOMPARE(ShownHexForm(3), QStringLiteral("&H010000000000"));
            },
        });
    }

    // Edits of two fields made before the loop runs again wait in the queue
    // together; each field's text is decoded into its own glyph.
    void editsOfTwoFieldsWaitingTogether()
    {
        RunEditorWith({
            [] { EmptyField(0); },
            [] { EmptyField(5); },
            [] {
                // Keys straight to each field, as Qt delivers them to the focused one.
                QTest::keyClicks(EditorWidget(FieldOf(0)), QStringLiteral("&H0F"));
                QTest::keyClicks(EditorWidget(FieldOf(5)), QStringLiteral("&H3"));
                QTest::keyClicks(EditorWidget(FieldOf(0)), QStringLiteral("1"));
                // Both fields show their text, and neither glyph has been redrawn yet.
                QCOMPARE(FieldString(0), QStringLiteral("&H0F1"));
                QCOMPARE(FieldString(5), QStringLiteral("&H3"));
                QCOMPARE(ShownHexForm(0), Empty);
                QCOMPARE(ShownHexForm(5), Empty);
            },
            [] {
                QCOMPARE(ShownHexForm(0), QStringLiteral("&H0F1000000000"));
                QCOMPARE(ShownHexForm(5), QStringLiteral("&H300000000000"));
            },
        });
    }

    void otherGlyphsStayAsTheyWere()
    {
        RunEditorWith({
            [] {
                EmptyField(6);
                TypeText(QStringLiteral("&HFFFFFFFFFFFF"));
            },
            [] {
                for (int glyph = 0; glyph < 8; ++glyph) {
                    QCOMPARE(ShownHexForm(glyph), glyph == 6 ? QStringLiteral("&HFFFFFFFFFFFF") : Empty);
                    QCOMPARE(FieldString(glyph), glyph == 6 ? QStringLiteral("&HFFFFFFFFFFFF") : " ");
                }
            },
        });
    }
};

DOTWRIGHT_TEST_MAIN(TestFields)
#include "tst_fields.moc"
