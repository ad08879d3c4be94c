// SPDX-License-Identifier: MIT
// A canvas laid on whole device pixels at a fractional scale factor.
#include "device_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The device pixel nearest to an exact device position.
int Nearest(qreal position)
{
    return static_cast<int>(std::floor(position + 0.5));
}

// The canvas pixel that each of the device pixels from start to end shows,
// pixel edge e lying at device pixel start + Nearest(e x scale). The last
// canvas pixel reaches to the end, where the next canvas begins.
std::vector<int> PixelsShown(int start, int end, int canvasPixels, qreal scale)
{
    std::vector<int> shown(static_cast<std::size_t>(std::max(end - start, 0)));
    int pixel = 0;
    for (int device = 0; device < static_cast<int>(shown.size()); ++device) {
        while (pixel + 1 < canvasPixels && Nearest((pixel + 1) * scale) <= device)
            ++pixel;
        shown[static_cast<std::size_t>(device)] = pixel;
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
    return shown[static_cast<std::size_t>(device)];
}

} // namespace

DevicePlacement PlaceOnDevicePixels(qreal scale, QPointF offset, QSize canvasSize)
{
    DevicePlacement placement;
    placement.scale = scale;
    placement.offset = offset;
    placement.canvasSize = canvasSize;
    placement.origin = QPoint(Nearest(offset.x()), Nearest(offset.y()));
    // Qt gives a widget the device pixels from the nearest to its left edge to
    // the nearest to its right one, so canvases side by side neither overlap
    // nor leave a device pixel between them.
    const QPoint end(
        Nearest(offset.x() + canvasSize.width() * scale), Nearest(offset.y() + canvasSize.height() * scale));
    placement.size = QSize(end.x() - placement.origin.x(), end.y() - placement.origin.y());
    placement.columns = PixelsShown(placement.origin.x(), end.x(), canvasSize.width(), scale);
    placement.rows = PixelsShown(placement.origin.y(), end.y(), canvasSize.height(), scale);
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
        const auto* source = reinterpret_cast<const QRgb*>(canvas.constScanLine(shown));
        for (std::size_t column = 0; column < width; ++column)
            line[column] = source[placement.columns[column]];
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
