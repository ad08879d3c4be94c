// SPDX-License-Identifier: MIT
// The window: its size, frame and place, the widgets' layout, the keyboard focus.
#include "editor_driver.h"
#include "editor_test_main.h"
#include "layout_reference.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>

namespace {

// The number of the field with the keyboard focus, 0 when no field has it.
int FocusedNumber()
{
    // Any other widget's number, a canvas's for instance, falls outside the range of the fields
    // and becomes 0, so tests can compare with 0 to mean that no field is focused.
    const int number = WidgetNumber(FocusedWidget());
    return number >= FieldOf(0) && number <= FieldOf(7) ? number : 0;
}

} // namespace

// Each test hands RunEditorWith a list of steps that act on the running editor. Input sent in one
// step is checked in the next, when the editor has had its turn to handle it. QVERIFY and QCOMPARE
// return from the enclosing function when they fail, which here is the lambda: a failure leaves
// its own step at once, but not the test function around it. A function ending in _data fills a
// table, and Qt Test runs the test of that name once for each row.
class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void windowIsFixedTitledAndCentred()
    {
        RunEditorWith({ [] {
            QWidget* window = EditorWidget(WindowNumber);
            // The null test comes first, and a failure returns from the step, so the lines below
            // can use the pointer.
            QVERIFY(window && window->isWindow() && window->isVisible());
            QCOMPARE(window->windowTitle(), QStringLiteral("Dotwright"));
            QCOMPARE(window->size(), WindowSize);
            // Equal minimum and maximum sizes are what keep the user from resizing the window.
            QCOMPARE(window->minimumSize(), WindowSize);
            QCOMPARE(window->maximumSize(), WindowSize);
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
            // frameGeometry() counts the title bar and borders that the window manager adds;
            // geometry() would leave them out and shift the expected place.
            const QRect frame = window->frameGeometry();
            // std::min keeps the margin from going negative. On a screen 1920 wide, a frame of
            // 1000 begins (1920 - 1000) / 2 = 460 from the left edge, and one of 2000 gives (1920
            // - 1920) / 2 = 0, the edge itself.
            QCOMPARE(
                frame.left(), screen.left() + (screen.width() - std::min(frame.width(), screen.width())) / 2);
            QCOMPARE(frame.top(),
                screen.top() + (screen.height() - std::min(frame.height(), screen.height())) / 2);
        } });
    }

    // The icon built into the program is the one drawn, pixel for pixel.
    void iconShowsTheDrawnPixels_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : { 16, 24, 32, 48 })
            QTest::addRow("%dx%d", size, size) << size;
    }

    void iconShowsTheDrawnPixels()
    {
        QFETCH(int, size);
        // arg() replaces both places of %1, so size 16 reads from the directory 16x16.
        const QImage drawn(
            QStringLiteral(DOTWRIGHT_ICON_DIR "/%1x%1/apps/org.dotwright.Dotwright.png").arg(size));
        // A file that is missing or unreadable gives a null image; stopping here blames the file
        // and not the window's icon.
        QVERIFY(!drawn.isNull());
        // Both go the way a window's icon goes, into a pixmap and out again.
        const QImage expected = QPixmap::fromImage(drawn).toImage();
        RunEditorWith({ [=] {
            const QIcon icon = EditorWidget(WindowNumber)->windowIcon();
            // Checked before the pixels because QIcon scales a larger image down when the size
            // asked for is absent, which would show up below only as a puzzling mismatch.
            QVERIFY(icon.availableSizes().contains(QSize(size, size)));
            QCOMPARE(icon.pixmap(QSize(size, size)).toImage(), expected);
        } });
    }

    void widgetsAreInTheirPlaces_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QRect>("geometry");
        for (int glyph = 0; glyph < 8; ++glyph) {
            QTest::addRow("canvas %d", CanvasOf(glyph)) << CanvasOf(glyph) << CanvasRect(glyph);
            QTest::addRow("field %d", FieldOf(glyph)) << FieldOf(glyph) << FieldRect(glyph);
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
            // Compares two truths: canvases, numbered below the first field, must refuse the
            // focus, and fields must accept it.
            QCOMPARE(widget->focusPolicy() == Qt::NoFocus, number < FieldOf(0));
        } });
    }

    // Tab and Shift+Tab walk the fields in order and wrap, also from no focus.
    void tabWalksTheFields_data()
    {
        QTest::addColumn<int>("start"); // 0: no field focused
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<int>("next");
        QTest::newRow("Tab from no focus") << 0 << false << FieldOf(0);
        QTest::newRow("Shift+Tab from no focus") << 0 << true << FieldOf(7);
        // The row names give widget numbers, not glyph indexes: 12 is FieldOf(2).
        QTest::newRow("Tab from 12") << FieldOf(2) << false << FieldOf(3);
        QTest::newRow("Tab from 13 to the lower line") << FieldOf(3) << false << FieldOf(4);
        QTest::newRow("Tab from 17 wraps") << FieldOf(7) << false << FieldOf(0);
        QTest::newRow("Shift+Tab from 10 wraps") << FieldOf(0) << true << FieldOf(7);
        QTest::newRow("Shift+Tab from 15") << FieldOf(5) << true << FieldOf(4);
    }

    void tabWalksTheFields()
    {
        QFETCH(int, start);
        QFETCH(bool, backwards);
        QFETCH(int, next);
        RunEditorWith({
            [] { QCOMPARE(FocusedNumber(), 0); },
            [=] {
                // With start 0 nothing is clicked, and the editor stays without a focused field as
                // the first step found it.
                if (start)
                    ClickAt(start, FieldCentre);
            },
            [=] {
                QCOMPARE(FocusedNumber(), start);
                // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier
                // still set.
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
        // A row with widget 0 presses its key and ignores the point; the other rows click and
        // ignore the key, hence Key_unknown.
        QTest::addColumn<int>("widget");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("left click on a canvas") << CanvasOf(2) << QPoint(30, 30) << Qt::Key_unknown;
        QTest::newRow("right click on a canvas") << CanvasOf(5) << QPoint(30, 30) << Qt::Key_unknown;
        QTest::newRow("click on the window background")
            << WindowNumber << QPoint(500, 407) << Qt::Key_unknown;
        QTest::newRow("Enter") << 0 << QPoint() << Qt::Key_Return;
        QTest::newRow("Escape") << 0 << QPoint() << Qt::Key_Escape;
    }

    void focusStaysInItsField()
    {
        QFETCH(int, widget);
        QFETCH(QPoint, at);
        QFETCH(Qt::Key, key);
        RunEditorWith({
            [] { ClickAt(FieldOf(2), { 60, 12 }); },
            [=] {
                QCOMPARE(FocusedNumber(), FieldOf(2));
                // The button follows from the widget number, not from a column: a row that should
                // right-click must use CanvasOf(5), and any other widget gets ClickAt's default
                // button.
                if (widget == CanvasOf(5))
                    ClickAt(widget, at, Qt::RightButton);
                else if (widget)
                    ClickAt(widget, at);
                else
                    PressKey(key);
            },
            [=] {
                QCOMPARE(FocusedNumber(), FieldOf(2));
                QVERIFY(EditorWidget(WindowNumber)->isVisible()); // Escape does not close the window
                // Only the key rows check the text: Enter and Escape must leave no character in
                // the focused field.
                if (!widget)
                    QCOMPARE(FieldString(2), QStringLiteral(" "));
            },
        });
    }

    void focusComesBackWithTheWindow()
    {
        // A QWidget can be made only while an application exists, so one must be there before
        // RunEditorWith is called. Declared out here, the widget outlives the steps that hold it
        // by reference.
        QWidget other;
        RunEditorWith({
            [] { ClickAt(FieldOf(5), { 60, 12 }); },
            [&other] {
                QCOMPARE(FocusedNumber(), FieldOf(5));
                other.show();
                other.activateWindow();
            },
            [&other] {
                // Activation is the window system's to grant and comes later than the request, so
                // the step waits for it with events still being handled.
                QVERIFY(QTest::qWaitForWindowActive(&other));
                QVERIFY(!EditorWidget(WindowNumber)->isActiveWindow());
                EditorWidget(WindowNumber)->activateWindow();
            },
            [] {
                // The focus returns to the field only as the window becomes active again; read
                // before that, it could still be missing.
                QVERIFY(QTest::qWaitForWindowActive(EditorWidget(WindowNumber)));
                QCOMPARE(FocusedNumber(), FieldOf(5));
            },
        });
    }

    void accessibleNamesSayWhichGlyph()
    {
        // The click on the last canvas gives its field a code, so that the value check below sees
        // one filled field beside seven blank ones.
        RunEditorWith({
            [] { ClickAt(CanvasOf(7), { 10, 10 }); },
            [] {
                for (int glyph = 0; glyph < 8; ++glyph) {
                    // Names count from 1 where indexes count from 0: CanvasOf(7) is "Glyph 8
                    // pattern".
                    const QString name = QStringLiteral("Glyph %1 ").arg(glyph + 1);
                    QAccessibleInterface* canvas
                        = QAccessible::queryAccessibleInterface(EditorWidget(CanvasOf(glyph)));
                    QVERIFY(canvas);
                    // The role comes from the AccessibleCanvas factory, so this also shows that
                    // the factory was installed and asked before Qt's own.
                    QCOMPARE(canvas->role(), QAccessible::Graphic);
                    QCOMPARE(canvas->text(QAccessible::Name), name + "pattern");
                    // Names are compared word for word, descriptions only for being there, so
                    // their wording can change without touching this test.
                    QVERIFY(!canvas->text(QAccessible::Description).isEmpty());
                    QVERIFY(!canvas->state().focusable);
                    QAccessibleInterface* field
                        = QAccessible::queryAccessibleInterface(EditorWidget(FieldOf(glyph)));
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
        // The close ends the loop before the next step.
        RunEditorWith({
                          [&stepsRun] {
                              // Counted before the check, so that a failing QVERIFY, which returns
                              // at once, does not lose the step.
                              ++stepsRun;
                              // The program, not the window, decides.
                              QVERIFY(EditorWidget(WindowNumber)->close() == false);
                          },
                          [&stepsRun] { ++stepsRun; },
                      },
            { .status = 0, .stepsRun = 1 });
        QCOMPARE(stepsRun, 1);
        QCOMPARE(EditorWidget(WindowNumber), nullptr); // and the window is gone
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included in that same file, after
// the class; the include below does this.
DOTWRIGHT_TEST_MAIN(TestWindow)
#include "tst_window.moc"
