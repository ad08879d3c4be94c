// SPDX-License-Identifier: MIT
// The floor to measure the editor against: the same window built with bare Qt Widgets.
#pragma once

#include <QImage>
#include <QLineEdit>
#include <QWidget>

#include <array>

// A widget that shows its image and does nothing else.
class BareCanvas : public QWidget {
public:
    explicit BareCanvas(QWidget* parent);
    QImage image; // 122 x 162, white, with the grey grid drawn once

protected:
    void paintEvent(QPaintEvent* event) override;
};

struct BareWindow {
    QWidget* window = nullptr;
    std::array<BareCanvas*, 8> canvases {};
    std::array<QLineEdit*, 8> fields {};
};

// The editor's layout: a fixed 505 x 410 window titled "Bare", eight canvases and
// eight fields holding " ", shown. The caller owns the window.
BareWindow OpenBareWindow();
