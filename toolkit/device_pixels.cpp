// SPDX-License-Identifier: MIT
// A canvas laid on whole device pixels at a fractional scale factor.
#include "device_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr QRgb White = 0xffffffff; // the canvas's colour where nothing is drawn

// The device pixel nearest to an exact device position.
int Nearest(qreal position)
{
    return static_cast<int>(std::floor(position + 0.5));
}

// The first device pixel at or after an exact device position. The painter's
// scale factor is rounded to 16 bits of fraction, which can put a position on
// a device pixel's edge a few thousandths of a pixel off it.
int FirstFrom(qreal position)
{
    constexpr qreal Rounding = 1.0 / 64;
    return static_cast<int>(std::ceil(position - Rounding));
}

// The canvas pixel that each of the device pixels from start to end shows,
// from `first` on (before it none: -1), pixel edge e lying at device pixel
// first + Nearest(e x scale). The last canvas pixel reaches to the end.
std::vector<int> PixelsShown(int start, int first, int end, int canvasPixels, qreal scale)
{
    std::vector<int> shown(static_cast<std::size_t>(std::max(end - start, 0)), -1);
    int pixel = 0;
    for (int device = std::max(first, start); device < end; ++device) {
        while (pixel + 1 < canvasPixels && first + Nearest((pixel + 1) * scale) <= device)
            ++pixel;
        shown[static_cast<std::size_t>(device - start)] = pixel;
    }
    return shown;
}

// The canvas pixel that device pixel `device` of a row or column shows, or
// outside it (-1 or `canvasPixels`) where none does.
int PixelAt(const std::vector<int>& shown, int device, int canvasPixels)
{
    if (device < 0)
        return -1;
    if (device >= static_cast<int>(shown.size()))
        return canvasPixels;
    return shown[static_cast<std::size_t>(device)]; // -1 before the canvas's first pixel
}

} // namespace

DevicePlacement PlaceOnDevicePixels(qreal scale, QPointF offset, QSize canvasSize)
{
    DevicePlacement placement;
    placement.scale = scale;
    placement.offset = offset;
    placement.canvasSize = canvasSize;
    placement.origin = QPoint(Nearest(offset.x()), Nearest(offset.y()));
    const QPoint end(
        Nearest(offset.x() + canvasSize.width() * scale), Nearest(offset.y() + canvasSize.height() * scale));
    placement.size = QSize(end.x() - placement.origin.x(), end.y() - placement.origin.y());
    placement.columns
        = PixelsShown(placement.origin.x(), FirstFrom(offset.x()), end.x(), canvasSize.width(), scale);
    placement.rows
        = PixelsShown(placement.origin.y(), FirstFrom(offset.y()), end.y(), canvasSize.height(), scale);
    return placement;
}

void MakeDeviceImage(const QImage& canvas, const DevicePlacement& placement, QImage& device)
{
    if (device.size() != placement.size || device.format() != canvas.format())
        device = QImage(placement.size, canvas.format());
    if (device.isNull())
        return;
    const auto width = static_cast<std::size_t>(placement.size.width());
    for (int row = 0; row < placement.size.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(device.scanLine(row));
        const int shown = placement.rows[static_cast<std::size_t>(row)];
        // Device rows that show the same canvas row are copies of the first.
        if (row > 0 && placement.rows[static_cast<std::size_t>(row - 1)] == shown) {
            std::memcpy(line, device.constScanLine(row - 1), width * sizeof(QRgb));
            continue;
        }
        if (shown < 0) {
            std::fill(line, line + width, White);
            continue;
        }
        const auto* source = reinterpret_cast<const QRgb*>(canvas.constScanLine(shown));
        for (std::size_t column = 0; column < width; ++column) {
            const int pixel = placement.columns[column];
            line[column] = pixel < 0 ? White : source[pixel];
        }
    }
}

QPoint CanvasPixelAt(const DevicePlacement& placement, QPointF position)
{
    // A pointer that the window system puts on a device pixel comes back from
    // Qt's logical position a rounding error away from it; it still means that pixel.
    constexpr qreal Slack = 1e-6;
    const int column = static_cast<int>(std::floor(position.x() + Slack)) - placement.origin.x();
    const int row = static_cast<int>(std::floor(position.y() + Slack)) - placement.origin.y();
    return { PixelAt(placement.columns, column, placement.canvasSize.width()),
        PixelAt(placement.rows, row, placement.canvasSize.height()) };
}
