// SPDX-License-Identifier: MIT
// The editor at a screen scale factor: the same logical window, and canvases in exact colours on whole device
// pixels.
#include "editor_driver.h"
#include "editor_test_main.h"
#include "layout_reference.h"

#include <QPixmap>
#include <QTest>

#include <cmath>

namespace {

constexpr int CanvasWidth = CanvasSize.width();
constexpr int CanvasHeight = CanvasSize.height();

using CellList = QList<QPoint>; // (column, row) of each cell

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
    const QImage& image, QPoint origin, qreal factor, const QString& cells, const QString& what)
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
                    matches = matches || (x >= 0 && y >= 0 && ExpectedPixel(cells, x, y) == seen);
            if (!matches)
                QFAIL(
                    qPrintable(QStringLiteral("%1: device pixel (%2, %3) is %4, logical pixel (%5, %6) is %7")
                            .arg(what)
                            .arg(dx)
                            .arg(dy)
                            .arg(Rgb(seen))
                            .arg(int(dx / factor))
                            .arg(int(dy / factor))
                            .arg(Rgb(ExpectedPixel(cells, int(dx / factor), int(dy / factor))))));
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
                        != ExpectedPixel(cells, x, y))
                        QFAIL(
                            qPrintable(QStringLiteral("%1: logical pixel (%2, %3) is not one %4 block of %5")
                                    .arg(what)
                                    .arg(x)
                                    .arg(y)
                                    .arg(QStringLiteral("%1 x %1").arg(block))
                                    .arg(Rgb(ExpectedPixel(cells, x, y)))));
}

QPoint CellCentre(QPoint cell)
{
    return ::CellCentre(cell.x(), cell.y());
}

// Checks the glyph's canvas at the scale factor against the set cells.
void VerifyCanvasShows(int glyph, const QString& set)
{
    const qreal factor = ScaleFactor();
    QWidget* canvas = EditorWidget(CanvasOf(glyph));
    QVERIFY(canvas);
    const QPixmap pixmap = canvas->grab();
    QCOMPARE(pixmap.devicePixelRatio(), factor);
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(qRound(CanvasWidth * factor), qRound(CanvasHeight * factor)));
    VerifyScaledCanvas(image, QPoint(0, 0), factor, set, QStringLiteral("canvas %1").arg(glyph));
}

// Pointer input at a position between logical pixels, as a real pointer's at a
// fractional scale factor: the window system gives it in device pixels, which
// Qt turns into fractional logical ones.
void PointerAt(QEvent::Type type, int widget, QPointF at, Qt::MouseButtons held)
{
    QWindow* window = EditorWindowHandle();
    const QPointF inWindow = QPointF(InWindow(widget, QPoint())) + at;
    QTest::lastMouseTimestamp += 20;
    qt_handleMouseEvent(window, inWindow, window->mapToGlobal(inWindow), held,
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, type, {}, QTest::lastMouseTimestamp);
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
        RunEditorWith({ [] {
            QWidget* window = EditorWidget(EditorWindowNumber);
            QVERIFY(window);
            QCOMPARE(window->devicePixelRatioF(), ScaleFactor());
            QCOMPARE(window->size(), WindowSize);
            QCOMPARE(window->minimumSize(), WindowSize);
            QCOMPARE(window->maximumSize(), WindowSize);
            QVERIFY(EditorWindowHandle());
            QCOMPARE(EditorWindowHandle()->size(), WindowSize);
            for (int glyph = 0; glyph < 8; ++glyph) {
                QVERIFY(EditorWidget(CanvasOf(glyph)));
                QCOMPARE(EditorWidget(CanvasOf(glyph))->size(), CanvasSize);
            }
        } });
    }

    // Cells set by clicks on one glyph's canvas (a double click first, when
    // asked, to invert the clear glyph), and the cells that are then set.
    void canvasIsCrisp_data()
    {
        QTest::addColumn<int>("glyph");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<CellList>("clicks");
        QTest::addColumn<QString>("set");
        const QString allButTwo = WithCellToggled(WithCellToggled(InvertedCells(ClearCells()), 1, 1), 4, 6);
        const CellList corners { { 0, 0 }, { 5, 0 }, { 0, 7 }, { 5, 7 } };
        const CellList diagonal { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 } };
        QTest::newRow("clear") << 0 << false << CellList {} << ClearCells();
        QTest::newRow("one cell") << 3 << false << CellList { { 2, 3 } } << CellsWith({ { 2, 3 } });
        QTest::newRow("corners") << 5 << false << corners << CellsWith(corners);
        QTest::newRow("diagonal") << 6 << false << diagonal << CellsWith(diagonal);
        QTest::newRow("inverted, two cleared") << 7 << true << CellList { { 1, 1 }, { 4, 6 } } << allButTwo;
    }

    void canvasIsCrisp()
    {
        QFETCH(int, glyph);
        QFETCH(bool, invert);
        QFETCH(CellList, clicks);
        QFETCH(QString, set);
        RunEditorWith({
            [=] {
                if (invert)
                    DoubleClickAt(CanvasOf(glyph), CellCentre({ 3, 3 }));
            },
            [=] {
                for (const QPoint cell : clicks)
                    ClickAt(CanvasOf(glyph), CellCentre(cell));
            },
            [=] { VerifyCanvasShows(glyph, set); },
        });
    }

    // What the window shows, canvases in place: each at its device position,
    // crisp like the canvas alone.
    void windowShowsCrispCanvases()
    {
        const qreal factor = ScaleFactor();
        const CellList clicks { { 0, 0 }, { 2, 3 }, { 5, 7 } };
        const QString set = CellsWith(clicks);
        RunEditorWith({
            [=] {
                for (int glyph = 0; glyph < 8; ++glyph)
                    for (const QPoint cell : clicks)
                        ClickAt(CanvasOf(glyph), CellCentre(cell));
            },
            [=] {
                QWidget* window = EditorWidget(EditorWindowNumber);
                QVERIFY(window);
                const QPixmap pixmap = window->grab();
                QCOMPARE(pixmap.devicePixelRatio(), factor);
                const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
                for (int glyph = 0; glyph < 8; ++glyph) {
                    const int canvas = CanvasOf(glyph);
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
    }

    // A press on cell (1, 1) of glyph 0 and its release, both between logical
    // pixels; a position lies in the pixel that contains it, so half a pixel
    // left of or above the canvas is outside it, not in column or row 0.
    void releaseBetweenPixels_data()
    {
        QTest::addColumn<QPointF>("release");
        QTest::addColumn<QString>("code"); // what the field then holds: " " when no click came
        QTest::addColumn<QString>("set");
        QTest::newRow("x -0.5 is outside") << QPointF(-0.5, 30.5) << " " << ClearCells();
        QTest::newRow("y -0.5 is outside") << QPointF(30.5, -0.5) << " " << ClearCells();
        QTest::newRow("x -0.25 is outside") << QPointF(-0.25, 30.25) << " " << ClearCells();
        QTest::newRow("x 0.5 is column 0")
            << QPointF(0.5, 30.5) << "&H020000000000" << CellsWith({ { 0, 1 } });
        QTest::newRow("y 0.25 is row 0")
            << QPointF(30.25, 0.25) << "&H000100000000" << CellsWith({ { 1, 0 } });
        QTest::newRow("x 19.75 is still column 0")
            << QPointF(19.75, 30.5) << "&H020000000000" << CellsWith({ { 0, 1 } });
        QTest::newRow("x 121.5 is the spare column")
            << QPointF(121.5, 30.5) << "&H000000000000" << ClearCells();
        QTest::newRow("x 122.25 is outside") << QPointF(122.25, 30.5) << " " << ClearCells();
    }

    void releaseBetweenPixels()
    {
        QFETCH(QPointF, release);
        QFETCH(QString, code);
        QFETCH(QString, set);
        RunEditorWith({
            [=] {
                const QPointF press(30.5, 30.5);
                PointerAt(QEvent::MouseMove, CanvasOf(0), press, Qt::NoButton);
                PointerAt(QEvent::MouseButtonPress, CanvasOf(0), press, Qt::LeftButton);
                PointerAt(QEvent::MouseMove, CanvasOf(0), release, Qt::LeftButton);
                PointerAt(QEvent::MouseButtonRelease, CanvasOf(0), release, Qt::NoButton);
            },
            [=] {
                VerifyCanvasShows(0, set);
                QCOMPARE(FieldString(0), code);
            },
        });
    }
};

DOTWRIGHT_TEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
