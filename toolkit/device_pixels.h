// SPDX-License-Identifier: MIT
// A canvas on the device pixels of a fractional scale factor: its pixel (0, 0)
// begins on the first device pixel that lies within the canvas, which is also
// the first one that Qt hands the canvas's pointer events to, and its pixel
// edges lie on the device pixels nearest to them from there. Every canvas
// then has the same cells, lines and squares, each of one size wherever a
// cell of 20 pixels is a whole number of device pixels and within one device
// pixel of one size elsewhere; and the hit test reads the device pixel under
// the pointer as the drawing put it.
#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSize>

#include <vector>

struct DevicePlacement {
    qreal scale = 1;
    QPointF offset; // the canvas's top-left corner in device pixels, as Qt places it
    QSize canvasSize; // in the canvas's own pixels
    // The device pixels that Qt lets the canvas paint: from the one nearest its
    // top-left corner to the one nearest its bottom-right corner, so that
    // canvases side by side neither overlap nor leave a device pixel between.
    QPoint origin;
    QSize size;
    // The canvas pixel that each of those device columns and rows shows; -1
    // before the first that lies within the canvas, where it shows white.
    std::vector<int> columns, rows;
};

DevicePlacement PlaceOnDevicePixels(qreal scale, QPointF offset, QSize canvasSize);
// The canvas's image on the placement's device pixels, made into device.
void MakeDeviceImage(const QImage& canvas, const DevicePlacement& placement, QImage& device);
// The canvas pixel that the device pixel at position shows; outside the canvas
// (-1, or its width or height) where no pixel of it is shown.
QPoint CanvasPixelAt(const DevicePlacement& placement, QPointF position);
