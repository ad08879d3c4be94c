// SPDX-License-Identifier: MIT
// The canvases: widgets that keep an image of their own, report clicks and
// double clicks with the pixel they happened on, and are drawn on pixel by pixel.
#include "toolkit_private.h"

#include "device_pixels.h"

#include <QAccessibleWidget>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

bool ScalesByAFraction(qreal scale)
{
    return scale != std::floor(scale);
}

// Whether a painter puts logical pixels on device pixels by a fractional scale,
// the same along both axes and with nothing turned.
bool ScalesByAFraction(const QTransform& toDevice)
{
    return toDevice.type() == QTransform::TxScale && toDevice.m22() == toDevice.m11()
        && ScalesByAFraction(toDevice.m11());
}

class CanvasWidget : public QWidget {
public:
    CanvasWidget(int number, QWidget* parent, int width, int height)
        : QWidget(parent)
        , image(width, height, QImage::Format_RGB32)
        , number(number)
    {
        setObjectName(WidgetName(number));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_OpaquePaintEvent); // the image covers every pixel
        image.fill(Qt::white);
    }

    QImage image; // what the program draws, a pixel for each of the canvas's pixels

    void ShowImage()
    {
        deviceImageStale = true;
        update(); // one repaint shows the whole image
    }

protected:
    // At a whole scale factor Qt scales the image by whole device pixels. At a
    // fractional one it would put the canvas's pixels on the device pixels that
    // their edges round to from wherever the canvas begins, and a canvas mostly
    // begins between two device pixels: cells would come out a device pixel
    // wider or narrower here and there. There the canvas is shown from an image
    // of device pixels of its own, laid on whole device pixels.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QTransform toDevice = painter.deviceTransform();
        if (!ScalesByAFraction(toDevice)) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(rect(), image);
            return;
        }
        const qreal scale = toDevice.m11();
        const QPointF offset(toDevice.dx(), toDevice.dy());
        if (placement.scale != scale || placement.offset != offset || placement.canvasSize != size()) {
            placement = PlaceOnDevicePixels(scale, offset, size());
            deviceImageStale = true;
        }
        if (deviceImageStale) {
            MakeDeviceImage(image, placement, deviceImage);
            deviceImageStale = false;
        }
        // Undoes the painter's scale and offset: the image's pixels are the
        // device's, from the device pixel that the placement begins at.
        const QPoint origin = placement.origin;
        painter.setWorldTransform(QTransform::fromTranslate(origin.x() - offset.x(), origin.y() - offset.y())
            * QTransform::fromScale(1 / scale, 1 / scale));
        painter.drawImage(QPoint(0, 0), deviceImage);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        NotePress(this, event->button());
        if (event->buttons() == event->button())
            capturing = true; // Qt delivers the release here wherever it happens
    }

    // Qt sends the second press of a double click as a double-click event alone.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        const bool secondPressHere = LastPressWas(this, event->button());
        if (secondPressHere && event->button() == Qt::LeftButton)
            Queue(EventType::LeftDoubleClick, event);
        else if (secondPressHere && event->button() == Qt::RightButton)
            Queue(EventType::RightDoubleClick, event);
        mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (capturing && rect().contains(PixelOf(event))) {
            if (event->button() == Qt::LeftButton)
                Queue(EventType::LeftClick, event);
            else if (event->button() == Qt::RightButton)
                Queue(EventType::RightClick, event);
        }
        if (event->buttons() == Qt::NoButton)
            capturing = false;
    }

private:
    // The canvas pixel under the pointer. At a fractional scale factor it is
    // the one shown on the window system's device pixel under the pointer: the
    // position in the window, in Qt's logical pixels, taken back to the device
    // by the window's own factor (the one Qt took it from, where the painter's
    // is rounded to 16 bits of fraction). Elsewhere it is the logical pixel
    // under the pointer, from the position in the window too: Qt hands a
    // widget the position rounded to whole pixels, and a pointer half a pixel
    // outside the canvas would count as on its edge.
    QPoint PixelOf(const QMouseEvent* event) const
    {
        const qreal scale = devicePixelRatioF();
        const QWindow* shown = window()->windowHandle();
        if (shown && ScalesByAFraction(scale)) {
            const QPointF offset = QPointF(mapTo(window(), QPoint(0, 0))) * scale;
            return CanvasPixelAt(PlaceOnDevicePixels(scale, offset, size()),
                event->scenePosition() * shown->devicePixelRatio());
        }
        const QPointF at = event->scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
        return { static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())) };
    }

    void Queue(EventType type, const QMouseEvent* event)
    {
        const QPoint at = PixelOf(event);
        QueueEvent({ type, number }, at.x(), at.y());
    }

    int number;
    bool capturing = false;
    DevicePlacement placement; // where the canvas was last shown at a fractional scale
    QImage deviceImage; // the image on that placement's device pixels
    bool deviceImageStale = true; // drawn on, or placed anew, since deviceImage was made
};

std::map<int, QPointer<CanvasWidget>> Canvases;

CanvasWidget* FindCanvasWidget(int number)
{
    const auto found = Canvases.find(number);
    return found == Canvases.end() ? nullptr : found->second.data();
}

// The open drawing: its canvas, and that canvas's pixels, taken once when the
// drawing begins so that every pixel written is a plain store.
struct Drawing {
    CanvasWidget* canvas = nullptr;
    QRgb* pixels = nullptr;
    int width = 0, height = 0;
    qsizetype stride = 0; // pixels from one row to the next
};
Drawing OpenDrawing;
} // namespace

// Assistive technology sees a canvas as a picture, not as an empty panel. The
// class has no class name of its own, so Qt's factory for its own widgets would
// take it for a plain QWidget.
QAccessibleInterface* AccessibleCanvas(const QString&, QObject* object)
{
    if (auto* canvas = dynamic_cast<CanvasWidget*>(object))
        return new QAccessibleWidget(canvas, QAccessible::Graphic);
    return nullptr;
}

QWidget* FindCanvas(int number)
{
    return FindCanvasWidget(number);
}

void ForgetCanvases()
{
    Canvases.clear();
    OpenDrawing = {};
}

bool CreateCanvas(int number, int x, int y, int width, int height)
{
    QWidget* window = OpenedWindow();
    if (!window || width <= 0 || height <= 0)
        return false;
    auto* canvas = new CanvasWidget(number, window, width, height);
    canvas->setGeometry(x, y, width, height);
    canvas->show();
    Canvases[number] = canvas;
    return true;
}

// Drawing

bool BeginDrawing(int canvas)
{
    assert(!OpenDrawing.canvas && "drawings never nest");
    CanvasWidget* widget = FindCanvasWidget(canvas);
    if (!widget || widget->image.isNull())
        return false;
    QImage& image = widget->image;
    OpenDrawing = { widget, reinterpret_cast<QRgb*>(image.bits()), image.width(), image.height(),
        image.bytesPerLine() / qsizetype(sizeof(QRgb)) };
    return true;
}

void DrawLine(int x1, int y1, int x2, int y2, Colour colour)
{
    assert(OpenDrawing.canvas && "drawing outside BeginDrawing");
    const Drawing& drawing = OpenDrawing;
    const QRgb rgb = qRgb(colour.red, colour.green, colour.blue);
    // Bresenham's line, both end points included.
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        if (x1 >= 0 && y1 >= 0 && x1 < drawing.width && y1 < drawing.height)
            drawing.pixels[y1 * drawing.stride + x1] = rgb;
        if (x1 == x2 && y1 == y2)
            break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

void FillRectangle(int x, int y, int width, int height, Colour colour)
{
    assert(OpenDrawing.canvas && "drawing outside BeginDrawing");
    const Drawing& drawing = OpenDrawing;
    const QRgb rgb = qRgb(colour.red, colour.green, colour.blue);
    const int left = std::max(x, 0), right = std::min(x + width, drawing.width);
    const int top = std::max(y, 0), bottom = std::min(y + height, drawing.height);
    if (left >= right)
        return;
    // Four pixels a step, the count worked out once: a fill of each short row
    // on its own spends more on setting up than on storing.
    const QRgb quad[4] = { rgb, rgb, rgb, rgb };
    const int quads = (right - left) / 4, rest = (right - left) % 4;
    for (int row = top; row < bottom; ++row) {
        QRgb* pixel = drawing.pixels + row * drawing.stride + left;
        for (int i = 0; i < quads; ++i, pixel += 4)
            std::memcpy(pixel, quad, sizeof quad);
        for (int i = 0; i < rest; ++i)
            pixel[i] = rgb;
    }
}

void EndDrawing()
{
    if (OpenDrawing.canvas)
        OpenDrawing.canvas->ShowImage();
    OpenDrawing = {};
}
