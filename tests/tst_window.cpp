// SPDX-License-Identifier: MIT
// The window: its size, frame and place, the widgets' layout, the keyboard focus.
#include "editor_driver.h"
#include "editor_test_main.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

namespace {

// The number of the field with the keyboard focus, 0 when no field has it.
int FocusedNumber()
{
    QWidget* focused = FocusedWidget();
    const int number = focused ? focused->objectName().section(QLatin1Char('-'), 1).toInt() : 0;
    return number >= 10 && number <= 17 ? number : 0;
}

} // namespace

class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void windowIsFixedTitledAndCentred()
    {
        const int status = RunEditorWith({ [] {
            QWidget* window = EditorWidget(1);
            QVERIFY(window && window->isWindow() && window->isVisible());
            QCOMPARE(window->windowTitle(), QStringLiteral("Dotwright"));
            QCOMPARE(window->size(), QSize(505, 410));
            QCOMPARE(window->minimumSize(), QSize(505, 410));
            QCOMPARE(window->maximumSize(), QSize(505, 410));
            const Qt::WindowFlags flags = window->windowFlags();
            QVERIFY(flags & Qt::WindowTitleHint);
            QVERIFY(flags & Qt::WindowSystemMenuHint);
            QVERIFY(flags & Qt::WindowMinimizeButtonHint);
            QVERIFY(flags & Qt::WindowCloseButtonHint);
            QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
            const QList<QSize> iconSizes = window->windowIcon().availableSizes();
            QVERIFY(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(48, 48)));
            // The whole frame is centred on the screen, or at its edge where larger.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            const QRect frame = window->frameGeometry();
            QCOMPARE(
                frame.left(), screen.left() + (screen.width() - std::min(frame.width(), screen.width())) / 2);
            QCOMPARE(frame.top(),
                screen.top() + (screen.height() - std::min(frame.height(), screen.height())) / 2);
        } });
        QCOMPARE(status, 0);
    }

    void widgetsAreInTheirPlaces_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QRect>("geometry");
        const int lefts[] = { 10, 132, 254, 376 };
        for (int glyph = 0; glyph < 8; ++glyph) {
            const int left = lefts[glyph % 4];
            QTest::addRow("canvas %d", glyph + 2) << glyph + 2 << QRect(left, glyph < 4 ? 10 : 172, 122, 162);
            QTest::addRow("field %d", glyph + 10)
                << glyph + 10 << QRect(left, glyph < 4 ? 345 : 380, 120, 25);
        }
    }

    void widgetsAreInTheirPlaces()
    {
        QFETCH(int, number);
        QFETCH(QRect, geometry);
        RunEditorWith({ [=] {
            QWidget* widget = EditorWidget(number);
            QVERIFY(widget && widget->isVisible());
            QCOMPARE(widget->geometry(), geometry);
            QCOMPARE(widget->focusPolicy() == Qt::NoFocus, number < 10);
        } });
    }

    // Tab and Shift+Tab walk the fields in order and wrap, also from no focus.
    void tabWalksTheFields_data()
    {
        QTest::addColumn<int>("start"); // 0: no field focused
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<int>("next");
        QTest::newRow("Tab from no focus") << 0 << false << 10;
        QTest::newRow("Shift+Tab from no focus") << 0 << true << 17;
        QTest::newRow("Tab from 12") << 12 << false << 13;
        QTest::newRow("Tab from 13 to the lower line") << 13 << false << 14;
        QTest::newRow("Tab from 17 wraps") << 17 << false << 10;
        QTest::newRow("Shift+Tab from 10 wraps") << 10 << true << 17;
        QTest::newRow("Shift+Tab from 15") << 15 << true << 14;
    }

    void tabWalksTheFields()
    {
        QFETCH(int, start);
        QFETCH(bool, backwards);
        QFETCH(int, next);
        RunEditorWith({
            [] { QCOMPARE(FocusedNumber(), 0); },
            [=] {
                if (start)
                    ClickAt(start, { 60, 12 });
            },
            [=] {
                QCOMPARE(FocusedNumber(), start);
                PressKey(backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                    backwards ? Qt::ShiftModifier : Qt::NoModifier);
            },
            [=] {
                QCOMPARE(FocusedNumber(), next);
                // Tab moves the focus and never reaches a field's text.
                for (int glyph = 0; glyph < 8; ++glyph)
                    QCOMPARE(FieldString(glyph), QStringLiteral(" "));
            },
        });
    }

    // Clicks outside the fields leave the focus where it was, and so do Enter and Escape.
    void focusStaysInItsField_data()
    {
        QTest::addColumn<int>("widget");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("left click on a canvas") << 4 << QPoint(30, 30) << Qt::Key_unknown;
        QTest::newRow("right click on a canvas") << 7 << QPoint(30, 30) << Qt::Key_unknown;
        QTest::newRow("click on the window background") << 1 << QPoint(500, 407) << Qt::Key_unknown;
        QTest::newRow("Enter") << 0 << QPoint() << Qt::Key_Return;
        QTest::newRow("Escape") << 0 << QPoint() << Qt::Key_Escape;
    }

    void focusStaysInItsField()
    {
        QFETCH(int, widget);
        QFETCH(QPoint, at);
        QFETCH(Qt::Key, key);
        RunEditorWith({
            [] {
                ClickAt(12, { 60, 12 });
            },
            [=] {
                QCOMPARE(FocusedNumber(), 12);
                if (widget == 7)
                    ClickAt(widget, at, Qt::RightButton);
                else if (widget)
                    ClickAt(widget, at);
                else
                    PressKey(key);
            },
            [=] {
                QCOMPARE(FocusedNumber(), 12);
                QVERIFY(EditorWidget(1)->isVisible()); // Escape does not close the window
                if (!widget)
                    QCOMPARE(FieldString(2), QStringLiteral(" "));
            },
        });
    }

    void focusComesBackWithTheWindow()
    {
        QWidget other;
        RunEditorWith({
            [] {
                ClickAt(15, { 60, 12 });
            },
            [&other] {
                QCOMPARE(FocusedNumber(), 15);
                other.show();
                other.activateWindow();
            },
            [&other] {
                QVERIFY(QTest::qWaitForWindowActive(&other));
                QVERIFY(!EditorWidget(1)->isActiveWindow());
                EditorWidget(1)->activateWindow();
            },
            [] {
                QVERIFY(QTest::qWaitForWindowActive(EditorWidget(1)));
                QCOMPARE(FocusedNumber(), 15);
            },
        });
    }

    void accessibleNamesSayWhichGlyph()
    {
        RunEditorWith({
            [] {
                ClickAt(9, { 10, 10 });
            },
            [] {
                for (int glyph = 0; glyph < 8; ++glyph) {
                    const QString name = QStringLiteral("Glyph %1 ").arg(glyph + 1);
                    QAccessibleInterface* canvas
                        = QAccessible::queryAccessibleInterface(EditorWidget(glyph + 2));
                    QVERIFY(canvas);
                    QCOMPARE(canvas->role(), QAccessible::Graphic);
                    QCOMPARE(canvas->text(QAccessible::Name), name + "pattern");
                    QVERIFY(!canvas->text(QAccessible::Description).isEmpty());
                    QVERIFY(!canvas->state().focusable);
                    QAccessibleInterface* field
                        = QAccessible::queryAccessibleInterface(EditorWidget(glyph + 10));
                    QVERIFY(field);
                    QCOMPARE(field->role(), QAccessible::EditableText);
                    QCOMPARE(field->text(QAccessible::Name), name + "code");
                    QVERIFY(!field->text(QAccessible::Description).isEmpty());
                    QVERIFY(field->state().focusable);
                    QCOMPARE(field->text(QAccessible::Value), glyph == 7 ? "&H010000000000" : " ");
                }
            },
        });
    }

    void closingEndsWithStatusZero()
    {
        int stepsRun = 0;
        const int status = RunEditorWith({
            [&stepsRun] {
                ++stepsRun;
                QVERIFY(EditorWidget(1)->close() == false); // the program, not the window, decides
            },
            [&stepsRun] { ++stepsRun; },
        });
        QCOMPARE(status, 0);
        QCOMPARE(stepsRun, 1); // the close ended the loop before the next step
        QCOMPARE(EditorWidget(1), nullptr); // and the window is gone
    }
};

DOTWRIGHT_TEST_MAIN(TestWindow)
#include "tst_window.moc"
