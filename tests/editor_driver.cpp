// SPDX-License-Identifier: MIT
// The test driver of the real editor.
#include "editor_driver.h"

#include "editor.h"
#include "toolkit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

void RunStepsFrom(const std::vector<EditorStep>* steps, std::size_t next)
{
    // Only once the loop has handled every report is the next step due.
    if (EventWaiting()) {
        QTimer::singleShot(0, [steps, next] { RunStepsFrom(steps, next); });
        return;
    }
    if (next < steps->size() && !QTest::currentTestFailed()) {
        (*steps)[next]();
        QTimer::singleShot(0, [steps, next] { RunStepsFrom(steps, next + 1); });
        return;
    }
    if (QWidget* window = EditorWidget(1))
        window->close();
}

QPoint InWindow(int widget, QPoint at)
{
    QWidget* target = EditorWidget(widget);
    return target ? target->mapTo(target->window(), at) : at;
}

} // namespace

int RunEditorWith(const std::vector<EditorStep>& steps)
{
    QTimer::singleShot(0, [&steps] { RunStepsFrom(&steps, 0); });
    return RunEditor();
}

QWidget* EditorWidget(int number)
{
    const QString name = QStringLiteral("widget-%1").arg(number);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name)
            return top;
        if (auto* found = top->findChild<QWidget*>(name))
            return found;
    }
    return nullptr;
}

QWindow* EditorWindowHandle()
{
    QWidget* window = EditorWidget(1);
    return window ? window->windowHandle() : nullptr;
}

QImage CanvasPixels(int glyph)
{
    QWidget* canvas = EditorWidget(glyph + 2);
    return canvas ? canvas->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

QString FieldString(int glyph)
{
    auto* field = qobject_cast<QLineEdit*>(EditorWidget(glyph + 10));
    return field ? field->text() : QString();
}

QWidget* FocusedWidget()
{
    return QApplication::focusWidget();
}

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

void DoubleClickAt(int widget, QPoint at, Qt::MouseButton button)
{
    QTest::mouseDClick(EditorWindowHandle(), button, {}, InWindow(widget, at));
}

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(EditorWindowHandle(), key, modifiers);
}

void TypeText(const QString& text)
{
    for (const QChar character : text)
        QTest::keyClick(EditorWindowHandle(), character.toLatin1());
}

QString ShownCells(int glyph)
{
    const QImage image = CanvasPixels(glyph);
    if (image.size() != QSize(122, 162))
        return {};
    QString cells;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 6; ++column) {
            const QRgb first = image.pixel(20 * column + 1, 20 * row + 1);
            for (int y = 20 * row + 1; y <= 20 * row + 18; ++y)
                for (int x = 20 * column + 1; x <= 20 * column + 18; ++x)
                    if (image.pixel(x, y) != first)
                        return {};
            if (first == qRgb(0, 0, 0))
                cells += QLatin1Char('#');
            else if (first == qRgb(255, 255, 255))
                cells += QLatin1Char('.');
            else
                return {};
        }
        cells += QLatin1Char('\n');
    }
    return cells;
}
