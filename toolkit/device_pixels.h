// SPDX-License-Identifier: MIT
// A canvas on the device pixels of a fractional scale factor: each canvas
// begins on a whole device pixel, and its pixel edges lie on the device pixels
// nearest to them from there. Every canvas then has the same cells, lines and
// squares, each of one size wherever a cell of 20 pixels is a whole number of
// device pixels, and within one device pixel of one size everywhere else; and
// the hit test reads the device pixel under the pointer as the drawing put it.
#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSize>

#include <vector>

struct DevicePlacement {
    qreal scale = 1;
    QPointF offset; // the canvas's top-left corner in device pixels, as Qt places it
    QPoint origin; // the device pixel that the canvas's pixel (0, 0) begins at
    QSize canvasSize; // in the canvas's own pixels
    QSize size; // the device pixels it covers, up to where a canvas beside it begins
    std::vector<int> columns, rows; // the canvas pixel that each device column and row shows
};

DevicePlacement PlaceOnDevicePixels(qreal scale, QPointF offset, QSize canvasSize);
// The canvas's image on the placement's device pixels, made into device.
void MakeDeviceImage(const QImage& canvas, const DevicePlacement& placement, QImage& device);
// The canvas pixel that the device pixel at position shows; outside the canvas
// (-1, or its width or height) where no pixel of it is shown.
QPoint CanvasPixelAt(const DevicePlacement& placement, QPointF position);
