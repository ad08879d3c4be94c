// SPDX-License-Identifier: MIT
// The editor at a screen scale factor: the same logical window, and canvases in exact colours on whole device
// pixels.
#include "editor_driver.h"
#include "editor_test_main.h"

#include <QPixmap>
#include <QTest>

#include <cmath>

namespace {

constexpr QRgb White = 0xffffffff;
constexpr QRgb Black = 0xff000000;
constexpr QRgb Grey = 0xff7f7f7f;
constexpr int CanvasWidth = 122;
constexpr int CanvasHeight = 162;

using Cells = QList<QPoint>; // (column, row) of each set cell

// The colour of a canvas pixel in the editor's own pixels, given the set cells.
QRgb ExpectedPixel(int x, int y, const Cells& cells)
{
    if (x <= 120 && y <= 160 && (x % 20 == 0 || y % 20 == 0))
        return Grey;
    const bool inSquare = x % 20 >= 1 && x % 20 <= 18 && y % 20 >= 1 && y % 20 <= 18;
    if (inSquare && x < 120 && y < 160 && cells.contains(QPoint(x / 20, y / 20)))
        return Black;
    return White;
}

// The scale factor the test runs under, as the environment sets it.
qreal ScaleFactor()
{
    bool ok = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 0;
}

bool IsWholeFactor(qreal factor)
{
    return factor == std::floor(factor);
}

// The logical pixels, along one axis, that device pixel d may show: the one under
// its centre, or either of two when the centre lies exactly on their boundary.
QList<int> LogicalUnder(int d, qreal factor)
{
    const qreal centre = (d + 0.5) / factor;
    const qreal nearest = std::round(centre);
    if (std::abs(centre - nearest) < 1e-9)
        return { int(nearest) - 1, int(nearest) };
    return { int(std::floor(centre)) };
}

QString Rgb(QRgb colour)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour));
}

// Checks the device pixels of one canvas, whose top-left device pixel is at
// origin in image: only the canvas's three colours occur, and each device pixel
// shows the logical pixel under it (nearest neighbour, no smoothing). At a whole
// factor every logical pixel must be an exact factor x factor block.
void VerifyScaledCanvas(
    const QImage& image, QPoint origin, qreal factor, const Cells& cells, const QString& what)
{
    const int width = qRound(CanvasWidth * factor), height = qRound(CanvasHeight * factor);
    QVERIFY2(origin.x() + width <= image.width() && origin.y() + height <= image.height(),
        qPrintable(what + QStringLiteral(" does not fit in the grabbed image")));
    for (int dy = 0; dy < height; ++dy) {
        for (int dx = 0; dx < width; ++dx) {
            const QRgb seen = image.pixel(origin.x() + dx, origin.y() + dy);
            if (seen != White && seen != Black && seen != Grey)
                QFAIL(qPrintable(QStringLiteral("%1: device pixel (%2, %3) is %4, none of the canvas colours")
                                     .arg(what)
                                     .arg(dx)
                                     .arg(dy)
                                     .arg(Rgb(seen))));
            bool matches = false;
            for (int x : LogicalUnder(dx, factor))
                for (int y : LogicalUnder(dy, factor))
                    matches = matches || (x >= 0 && y >= 0 && ExpectedPixel(x, y, cells) == seen);
            if (!matches)
                QFAIL(
                    qPrintable(QStringLiteral("%1: device pixel (%2, %3) is %4, logical pixel (%5, %6) is %7")
                                   .arg(what)
                                   .arg(dx)
                                   .arg(dy)
                                   .arg(Rgb(seen))
                                   .arg(int(dx / factor))
                                   .arg(int(dy / factor))
                                   .arg(Rgb(ExpectedPixel(int(dx / factor), int(dy / factor), cells)))));
        }
    }
    if (!IsWholeFactor(factor))
        return;
    const int block = int(factor);
    for (int y = 0; y < CanvasHeight; ++y)
        for (int x = 0; x < CanvasWidth; ++x)
            for (int by = 0; by < block; ++by)
                for (int bx = 0; bx < block; ++bx)
                    if (image.pixel(origin.x() + x * block + bx, origin.y() + y * block + by)
                        != ExpectedPixel(x, y, cells))
                        QFAIL(
                            qPrintable(QStringLiteral("%1: logical pixel (%2, %3) is not one %4 block of %5")
                                           .arg(what)
                                           .arg(x)
                                           .arg(y)
                                           .arg(QStringLiteral("%1 x %1").arg(block))
                                           .arg(Rgb(ExpectedPixel(x, y, cells)))));
}

QPoint CellCentre(QPoint cell)
{
    return { 20 * cell.x() + 10, 20 * cell.y() + 10 };
}

} // namespace

class TestHiDpi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(ScaleFactor() > 1, "run with QT_SCALE_FACTOR set to a factor above 1, such as 2 or 1.5");
    }

    void windowKeepsItsLogicalSize()
    {
        const int status = RunEditorWith({ [] {
            QWidget* window = EditorWidget(1);
            QVERIFY(window);
            QCOMPARE(window->devicePixelRatioF(), ScaleFactor());
            QCOMPARE(window->size(), QSize(505, 410));
            QCOMPARE(window->minimumSize(), QSize(505, 410));
            QCOMPARE(window->maximumSize(), QSize(505, 410));
            QVERIFY(EditorWindowHandle());
            QCOMPARE(EditorWindowHandle()->size(), QSize(505, 410));
            for (int canvas = 2; canvas <= 9; ++canvas) {
                QVERIFY(EditorWidget(canvas));
                QCOMPARE(EditorWidget(canvas)->size(), QSize(CanvasWidth, CanvasHeight));
            }
        } });
        QCOMPARE(status, 0);
    }

    // Cells set by clicks on one glyph's canvas (a double click first, when
    // asked, to invert the clear glyph), and the cells that are then set.
    void canvasIsCrisp_data()
    {
        QTest::addColumn<int>("glyph");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<Cells>("clicks");
        QTest::addColumn<Cells>("set");
        Cells all;
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 8; ++row)
                all << QPoint(column, row);
        Cells allButTwo = all;
        allButTwo.removeOne(QPoint(1, 1));
        allButTwo.removeOne(QPoint(4, 6));
        const Cells corners { { 0, 0 }, { 5, 0 }, { 0, 7 }, { 5, 7 } };
        const Cells diagonal { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 } };
        QTest::newRow("clear") << 0 << false << Cells {} << Cells {};
        QTest::newRow("one cell") << 3 << false << Cells { { 2, 3 } } << Cells { { 2, 3 } };
        QTest::newRow("corners") << 5 << false << corners << corners;
        QTest::newRow("diagonal") << 6 << false << diagonal << diagonal;
        QTest::newRow("inverted, two cleared") << 7 << true << Cells { { 1, 1 }, { 4, 6 } } << allButTwo;
    }

    void canvasIsCrisp()
    {
        QFETCH(int, glyph);
        QFETCH(bool, invert);
        QFETCH(Cells, clicks);
        QFETCH(Cells, set);
        const qreal factor = ScaleFactor();
        const int status = RunEditorWith({
            [=] {
                if (invert)
                    DoubleClickAt(glyph + 2, CellCentre({ 3, 3 }));
            },
            [=] {
                for (const QPoint cell : clicks)
                    ClickAt(glyph + 2, CellCentre(cell));
            },
            [=] {
                QWidget* canvas = EditorWidget(glyph + 2);
                QVERIFY(canvas);
                const QPixmap pixmap = canvas->grab();
                QCOMPARE(pixmap.devicePixelRatio(), factor);
                const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
                QCOMPARE(image.size(), QSize(qRound(CanvasWidth * factor), qRound(CanvasHeight * factor)));
                VerifyScaledCanvas(image, QPoint(0, 0), factor, set, QStringLiteral("canvas %1").arg(glyph));
            },
        });
        QCOMPARE(status, 0);
    }

    // What the window shows, canvases in place: each at its device position,
    // crisp like the canvas alone.
    void windowShowsCrispCanvases()
    {
        const qreal factor = ScaleFactor();
        const Cells set { { 0, 0 }, { 2, 3 }, { 5, 7 } };
        const int status = RunEditorWith({
            [=] {
                for (int canvas = 2; canvas <= 9; ++canvas)
                    for (const QPoint cell : set)
                        ClickAt(canvas, CellCentre(cell));
            },
            [=] {
                QWidget* window = EditorWidget(1);
                QVERIFY(window);
                const QPixmap pixmap = window->grab();
                QCOMPARE(pixmap.devicePixelRatio(), factor);
                const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
                for (int canvas = 2; canvas <= 9; ++canvas) {
                    const QPoint logical = EditorWidget(canvas)->mapTo(window, QPoint(0, 0));
                    const QPointF device = QPointF(logical) * factor;
                    QVERIFY2(device == device.toPoint(),
                        qPrintable(QStringLiteral("canvas %1 starts between device pixels").arg(canvas)));
                    VerifyScaledCanvas(image, device.toPoint(), factor, set,
                        QStringLiteral("canvas %1 in the window").arg(canvas));
                    if (QTest::currentTestFailed())
                        return;
                }
            },
        });
        QCOMPARE(status, 0);
    }
};

DOTWRIGHT_TEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
