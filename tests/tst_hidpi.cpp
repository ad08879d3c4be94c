// SPDX-License-Identifier: MIT
// The editor at a screen scale factor: the same logical window, and canvases in exact colours on whole device
// pixels.
#include "editor_driver.h"
#include "editor_test_main.h"
#include "layout_reference.h"

#include <QBackingStore>
#include <QPixmap>
#include <QTest>
#include <qpa/qplatformbackingstore.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <source_location>
#include <vector>

namespace {

constexpr int CanvasWidth = CanvasSize.width();
constexpr int CanvasHeight = CanvasSize.height();

using CellList = QList<QPoint>; // (column, row) of each cell

// The scale factor the test runs under, as the environment sets it, or else
// as the compositor asks for it (DOTWRIGHT_COMPOSITOR_SCALE says what it was
// told, for a run under a Wayland compositor).
qreal FactorAsSet()
{
    for (const char* setting : { "QT_SCALE_FACTOR", "DOTWRIGHT_COMPOSITOR_SCALE" }) {
        bool ok = false;
        const qreal factor = qEnvironmentVariable(setting).toDouble(&ok);
        if (ok)
            return factor;
    }
    return 0;
}

// The factor as Qt paints the window by: the one set, to within Qt's rounding
// of it to 16 bits of fraction (4/3 comes out 5 millionths less).
qreal ScaleFactor()
{
    const QWidget* window = EditorWidget(WindowNumber);
    return window ? window->devicePixelRatioF() : FactorAsSet();
}

// The factor that Qt takes the window system's device pixels to logical ones
// by, as a pointer's position: the one set, unrounded.
qreal PointerFactor()
{
    const QWindow* window = EditorWindowHandle();
    return window ? window->devicePixelRatio() : FactorAsSet();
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

// The device pixel nearest to an exact device position.
int Nearest(qreal position)
{
    return int(std::floor(position + 0.5));
}

// Where a canvas's pixels lie on device pixels: from the first device pixel
// that lies within the canvas (the painter's factor being rounded to 16 bits
// of fraction, a position a few thousandths of a pixel past an edge counts as
// on it) to the one nearest to its bottom-right corner, where the next
// canvas's device pixels begin.
QRect DeviceRect(QRect logical, qreal factor)
{
    const auto first = [](qreal position) { return int(std::ceil(position - 1.0 / 64)); };
    const QPoint from(first(logical.x() * factor), first(logical.y() * factor));
    const QPoint to(Nearest((logical.x() + logical.width()) * factor),
        Nearest((logical.y() + logical.height()) * factor));
    return { from, QSize(to.x() - from.x(), to.y() - from.y()) };
}

// The canvas pixel that a pointer at `at` in the glyph's canvas (logical
// pixels, between them too) is over: the one shown on the device pixel under
// it; none when that device pixel is not the canvas's.
std::optional<QPoint> CanvasPixelUnder(int glyph, QPointF at)
{
    const qreal factor = ScaleFactor();
    const QRect device = DeviceRect(CanvasRect(glyph), factor);
    const QPointF position = (QPointF(CanvasRect(glyph).topLeft()) + at) * PointerFactor();
    const QPoint pixel(int(std::floor(position.x())), int(std::floor(position.y())));
    if (!device.contains(pixel))
        return std::nullopt;
    const QPoint within = pixel - device.topLeft();
    return QPoint(std::min(LogicalUnder(within.x(), factor).first(), CanvasWidth - 1),
        std::min(LogicalUnder(within.y(), factor).first(), CanvasHeight - 1));
}

// Checks the device pixels of one canvas, where it lies in image (its device
// rectangle): only the canvas's three colours occur, and each device pixel
// shows the logical pixel under it, counted from the canvas's first device
// pixel (nearest neighbour, no smoothing). At a whole factor every logical
// pixel must be an exact factor x factor block.
void VerifyScaledCanvas(
    const QImage& image, QRect device, qreal factor, const QString& cells, const QString& what)
{
    const QPoint origin = device.topLeft();
    const int width = device.width(), height = device.height();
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
            // The last column and row reach to where the next canvas begins.
            for (int x : LogicalUnder(dx, factor))
                for (int y : LogicalUnder(dy, factor))
                    matches = matches
                        || (x >= 0 && y >= 0
                            && ExpectedPixel(
                                   cells, std::min(x, CanvasWidth - 1), std::min(y, CanvasHeight - 1))
                                == seen);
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
    const QRect device = DeviceRect(QRect(QPoint(0, 0), CanvasSize), factor);
    QCOMPARE(image.size(), device.size());
    VerifyScaledCanvas(image, device, factor, set, QStringLiteral("canvas %1").arg(glyph));
}

// The window's own buffer, as the program last painted it, a pixel for each
// device pixel.
QImage WindowBuffer()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QWidget* window = EditorWidget(WindowNumber);
    QBackingStore* store = window ? window->backingStore() : nullptr;
    return store ? store->handle()->toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

constexpr int CellPitch = 20; // a cell with its grid line, in logical pixels

struct Run {
    QRgb colour;
    int length;
};

// The runs of one colour along count pixels of image, from start by step.
QList<Run> RunsAlong(const QImage& image, QPoint start, QPoint step, int count)
{
    QList<Run> runs;
    for (QPoint at = start; count-- > 0; at += step) {
        const QRgb colour = image.pixel(at);
        if (!runs.isEmpty() && runs.last().colour == colour)
            ++runs.last().length;
        else
            runs.append({ colour, 1 });
    }
    return runs;
}

struct RunSizes {
    QList<int> lines, squares, seams, empty;

    QString Describe() const
    {
        const auto list = [](const QList<int>& lengths) {
            QStringList texts;
            for (int length : lengths)
                if (!texts.contains(QString::number(length)))
                    texts.append(QString::number(length));
            return texts.join(QLatin1Char('/'));
        };
        return QStringLiteral("grid lines %1, black squares %2, seams %3, empty cells %4 device pixels")
            .arg(list(lines), list(squares), list(seams), list(empty));
    }
};

// Reads the runs across one cell row, or down one cell column, of a canvas
// showing a checkerboard of `cells` cells whose first is set when firstSet: a
// grid line, then each cell's black square and its seam, or its empty square
// and seam in one, a grid line after each, and the white last pixels. Where a
// canvas begins after the device pixel nearest its edge (at a factor such as
// 4/3), the one before it may have no device pixel left for its white last
// column or row. Adds the sizes read; fails where the runs are not these.
void ReadCellRuns(
    const QList<Run>& runs, int cells, bool firstSet, bool lastMayLack, RunSizes& sizes, const QString& what)
{
    QString expected = QStringLiteral("|"), seen;
    for (int cell = 0; cell < cells; ++cell)
        expected += (cell % 2 == 0) == firstSet ? QStringLiteral("#.|") : QStringLiteral(".|");
    for (const Run& run : runs)
        seen += run.colour == Grey ? QLatin1Char('|')
            : run.colour == Black  ? QLatin1Char('#')
            : run.colour == White  ? QLatin1Char('.')
                                   : QLatin1Char('?');
    if (!lastMayLack || seen.endsWith(QLatin1Char('.')))
        expected += QLatin1Char('.');
    QVERIFY2(seen == expected,
        qPrintable(QStringLiteral("%1: runs %2, not %3 (| grey, # black, . white, ? any other colour)")
                .arg(what, seen, expected)));
    const qsizetype counted = expected.endsWith(QLatin1Char('.')) ? runs.size() - 1 : runs.size();
    for (qsizetype at = 0; at < counted; ++at) {
        const int length = runs[at].length;
        if (seen[at] == QLatin1Char('|'))
            sizes.lines.append(length);
        else if (seen[at] == QLatin1Char('#'))
            sizes.squares.append(length);
        else if (seen[at - 1] == QLatin1Char('#'))
            sizes.seams.append(length);
        else
            sizes.empty.append(length);
    }
}

// The black square that contains device pixel `inside`, or an invalid
// rectangle when that pixel is not black.
QRect BlackSquareAround(const QImage& image, QPoint inside)
{
    if (!image.valid(inside) || image.pixel(inside) != Black)
        return {};
    QRect square(inside, inside);
    while (image.valid(square.left() - 1, inside.y()) && image.pixel(square.left() - 1, inside.y()) == Black)
        square.setLeft(square.left() - 1);
    while (
        image.valid(square.right() + 1, inside.y()) && image.pixel(square.right() + 1, inside.y()) == Black)
        square.setRight(square.right() + 1);
    while (image.valid(inside.x(), square.top() - 1) && image.pixel(inside.x(), square.top() - 1) == Black)
        square.setTop(square.top() - 1);
    while (
        image.valid(inside.x(), square.bottom() + 1) && image.pixel(inside.x(), square.bottom() + 1) == Black)
        square.setBottom(square.bottom() + 1);
    return square;
}

// The first grey pixel from `from` on, by step.
QPoint NextGridLine(const QImage& image, QPoint from, QPoint step)
{
    QPoint at = from;
    while (image.valid(at) && image.pixel(at) != Grey)
        at += step;
    return at;
}

// A left click on a device pixel of the window, brought to the window as a real
// pointer's: Qt takes it to logical pixels, between them at a fractional factor.
void ClickOnDevicePixel(QPointF device)
{
    const QPointF inWindow = device / PointerFactor();
    SendPointer({ { QEvent::MouseMove, inWindow, Qt::NoButton }, { QEvent::MouseButtonPress, inWindow },
        { QEvent::MouseButtonRelease, inWindow, Qt::LeftButton, 20 } });
}

// Runs the editor with the steps once its window has the factor set: a
// compositor tells a new window its fractional scale only after it has seen
// the window, and until then Qt draws it at the next whole factor.
void RunScaled(std::vector<EditorStep> steps, std::source_location caller = std::source_location::current())
{
    steps.insert(steps.begin(), [] {
        QWidget* window = EditorWidget(WindowNumber);
        QVERIFY(window);
        QTRY_VERIFY2(std::abs(window->devicePixelRatioF() - FactorAsSet()) < 1e-4,
            qPrintable(QStringLiteral("the window's factor is %1").arg(window->devicePixelRatioF())));
    });
    RunEditorWith(steps, {}, caller);
}

} // namespace

class TestHiDpi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(FactorAsSet() > 1, "run with QT_SCALE_FACTOR set to a factor above 1, such as 2 or 1.5");
    }

    void windowKeepsItsLogicalSize()
    {
        RunScaled({ [] {
            QWidget* window = EditorWidget(WindowNumber);
            QVERIFY(window);
            QVERIFY(std::abs(window->devicePixelRatioF() - FactorAsSet()) < 1e-4);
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
        RunScaled({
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

    // What the window's own buffer holds, canvases in place: each on its device
    // pixels, crisp like the canvas alone.
    void windowShowsCrispCanvases()
    {
        const qreal factor = ScaleFactor();
        const CellList clicks { { 0, 0 }, { 2, 3 }, { 5, 7 } };
        const QString set = CellsWith(clicks);
        RunScaled({
            [=] {
                for (int glyph = 0; glyph < 8; ++glyph)
                    for (const QPoint cell : clicks)
                        ClickAt(CanvasOf(glyph), CellCentre(cell));
            },
            [=] {
                const QImage image = WindowBuffer();
                QCOMPARE(image.size(),
                    QSize(Nearest(WindowSize.width() * factor), Nearest(WindowSize.height() * factor)));
                for (int glyph = 0; glyph < 8; ++glyph) {
                    VerifyScaledCanvas(image, DeviceRect(CanvasRect(glyph), factor), factor, set,
                        QStringLiteral("canvas %1 in the window").arg(CanvasOf(glyph)));
                    if (QTest::currentTestFailed())
                        return;
                }
            },
        });
    }

    // A checkerboard typed into every field, and the window's buffer read run by
    // run across the first two cell rows and down the first two cell columns of
    // every canvas: every grid line of one width, every black square of one
    // size, every seam and every empty cell likewise. Where a cell is no whole
    // number of device pixels, the sizes may differ by one device pixel.
    void cellsAreOfOneSize()
    {
        const qreal factor = ScaleFactor();
        const qreal cell = CellPitch * factor;
        const bool whole = std::abs(cell - std::round(cell)) < 1e-9;
        RunScaled({
            [] {
                for (int glyph = 0; glyph < 8; ++glyph) {
                    ClickAt(FieldOf(glyph), FieldCentre);
                    TypeText(QStringLiteral("&H55AA55AA55AA"));
                }
            },
            [=] {
                const QImage image = WindowBuffer();
                RunSizes sizes;
                for (int glyph = 0; glyph < 8; ++glyph) {
                    const QRect device = DeviceRect(CanvasRect(glyph), factor);
                    for (int line = 0; line < 2; ++line) {
                        const int across = device.y() + Nearest((CellPitch * line + 10) * factor);
                        const int down = device.x() + Nearest((CellPitch * line + 10) * factor);
                        const QString what
                            = QStringLiteral("canvas %1, cell %2 %3").arg(CanvasOf(glyph)).arg(line);
                        const bool firstSet = line % 2 == 0;
                        ReadCellRuns(RunsAlong(image, { device.x(), across }, { 1, 0 }, device.width()), 6,
                            firstSet, !whole, sizes, what.arg(QStringLiteral("row")));
                        ReadCellRuns(RunsAlong(image, { down, device.y() }, { 0, 1 }, device.height()), 8,
                            firstSet, !whole, sizes, what.arg(QStringLiteral("column")));
                        if (QTest::currentTestFailed())
                            return;
                    }
                }
                const QString seen = sizes.Describe();
                for (const QList<int>* lengths :
                    { &sizes.lines, &sizes.squares, &sizes.seams, &sizes.empty }) {
                    const auto [fewest, most] = std::minmax_element(lengths->begin(), lengths->end());
                    QVERIFY2(*most - *fewest <= (whole ? 0 : 1), qPrintable(seen));
                }
                if (whole)
                    QVERIFY2(sizes.lines.first() + sizes.empty.first() == qRound(cell), qPrintable(seen));
            },
        });
    }

    // A click on any device pixel of a black square toggles that square's cell,
    // on its edges too; so does one on the grid line left of it or above it and
    // on the seam right of it or below it, while one on the next grid line
    // toggles the next cell. The pointer comes at each device pixel's corner, as
    // an X server gives it, and at its centre.
    void squareEdgesToggleTheirCell_data()
    {
        QTest::addColumn<int>("glyph");
        QTest::addColumn<QPoint>("cell");
        QTest::newRow("glyph 0, top left cell") << 0 << QPoint(0, 0);
        QTest::newRow("glyph 2, cell (2, 3)") << 2 << QPoint(2, 3);
        QTest::newRow("glyph 3, bottom right cell") << 3 << QPoint(5, 7);
        QTest::newRow("glyph 5, cell (4, 6)") << 5 << QPoint(4, 6);
    }

    void squareEdgesToggleTheirCell()
    {
        QFETCH(int, glyph);
        QFETCH(QPoint, cell);
        const qreal factor = ScaleFactor();
        struct Probe {
            QPoint device; // in the window's buffer
            QPoint cell; // the cell a click there toggles
        };
        struct State {
            QList<Probe> probes;
            QString cells = ClearCells();
        };
        auto state = std::make_shared<State>();
        std::vector<EditorStep> steps {
            [=] { ClickAt(CanvasOf(glyph), CellCentre(cell)); },
            [=] {
                state->cells = WithCellToggled(state->cells, cell.x(), cell.y());
                const QImage image = WindowBuffer();
                const QRect device = DeviceRect(CanvasRect(glyph), factor);
                const QPoint centre = device.topLeft()
                    + QPoint(Nearest(CellCentre(cell).x() * factor), Nearest(CellCentre(cell).y() * factor));
                const QRect square = BlackSquareAround(image, centre);
                QVERIFY2(square.isValid(), "no black square drawn under the cell's centre");
                const QPoint middle = square.center();
                const QPoint next = cell + QPoint(1, 0), below = cell + QPoint(0, 1);
                state->probes = {
                    { square.topLeft(), cell },
                    { square.topRight(), cell },
                    { square.bottomLeft(), cell },
                    { square.bottomRight(), cell },
                    { { square.left(), middle.y() }, cell },
                    { { square.right(), middle.y() }, cell },
                    { { middle.x(), square.top() }, cell },
                    { { middle.x(), square.bottom() }, cell },
                    { { square.left() - 1, middle.y() }, cell }, // the grid line left of it
                    { { middle.x(), square.top() - 1 }, cell }, // the grid line above it
                    { { square.right() + 1, middle.y() }, cell }, // the seam right of it
                    { { middle.x(), square.bottom() + 1 }, cell }, // the seam below it
                    { NextGridLine(image, { square.right() + 1, middle.y() }, { 1, 0 }), next },
                    { NextGridLine(image, { middle.x(), square.bottom() + 1 }, { 0, 1 }), below },
                };
            },
        };
        for (int probe = 0; probe < 14; ++probe) {
            for (const qreal within : { 0.0, 0.5 }) {
                steps.push_back([=] {
                    const Probe& at = state->probes[probe];
                    ClickOnDevicePixel(QPointF(at.device) + QPointF(within, within));
                    // A spare cell, right of or below the glyph, shows nowhere.
                    if (at.cell.x() < 6 && at.cell.y() < 8)
                        state->cells = WithCellToggled(state->cells, at.cell.x(), at.cell.y());
                });
                steps.push_back([=] {
                    const Probe& at = state->probes[probe];
                    QVERIFY2(FieldString(glyph) == HexFormOf(state->cells),
                        qPrintable(QStringLiteral(
                            "a click at device pixel (%1, %2)%3 did not toggle cell (%4, %5) alone: "
                            "the field holds %6, not %7")
                                .arg(at.device.x())
                                .arg(at.device.y())
                                .arg(within == 0 ? QString() : QStringLiteral(", its centre"))
                                .arg(at.cell.x())
                                .arg(at.cell.y())
                                .arg(FieldString(glyph), HexFormOf(state->cells))));
                });
            }
        }
        RunScaled(steps);
    }

    // A press on cell (1, 1) of glyph 0 and its release, both between logical
    // pixels. The release lands on the canvas pixel that the device pixel under
    // it shows, so half a pixel left of or above the canvas is outside it, and
    // where the canvas begins between two device pixels, a quarter of a pixel
    // inside it may be too.
    void releaseBetweenPixels_data()
    {
        QTest::addColumn<QPointF>("release");
        QTest::newRow("x -0.5") << QPointF(-0.5, 30.5);
        QTest::newRow("y -0.5") << QPointF(30.5, -0.5);
        QTest::newRow("x -0.25") << QPointF(-0.25, 30.25);
        QTest::newRow("x 0.5") << QPointF(0.5, 30.5);
        QTest::newRow("y 0.25") << QPointF(30.25, 0.25);
        QTest::newRow("x 19.75") << QPointF(19.75, 30.5);
        QTest::newRow("x 20.25") << QPointF(20.25, 30.5);
        QTest::newRow("x 121.5") << QPointF(121.5, 30.5);
        QTest::newRow("x 122.25") << QPointF(122.25, 30.5);
    }

    void releaseBetweenPixels()
    {
        QFETCH(QPointF, release);
        RunScaled({
            [=] {
                // Between logical pixels, as a real pointer's at a fractional factor.
                const QPointF canvas(InWindow(CanvasOf(0), QPoint()));
                const QPointF press = canvas + QPointF(30.5, 30.5);
                SendPointer({ { QEvent::MouseMove, press, Qt::NoButton },
                    { QEvent::MouseButtonPress, press, Qt::LeftButton, 20 },
                    { QEvent::MouseMove, canvas + release, Qt::LeftButton, 20 },
                    { QEvent::MouseButtonRelease, canvas + release, Qt::LeftButton, 20 } });
            },
            [=] {
                // The field holds " " when no click came, the code of the
                // toggled cell when one did, and no set cell for a spare one.
                const std::optional<QPoint> pixel = CanvasPixelUnder(0, release);
                const QPoint cell = pixel ? CellAt(*pixel) : QPoint();
                const QString set
                    = pixel && cell.x() < 6 && cell.y() < 8 ? CellsWith({ cell }) : ClearCells();
                VerifyCanvasShows(0, set);
                QCOMPARE(FieldString(0), pixel ? HexFormOf(set) : QStringLiteral(" "));
            },
        });
    }
};

DOTWRIGHT_TEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
