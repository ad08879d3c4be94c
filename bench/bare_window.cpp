// SPDX-License-Identifier: MIT
// A bare Qt Widgets window laid out like the editor's, with no behaviour: the floor.
//
// Built twice: as the program bare_window for the start-up probe, and with
// BARE_WINDOW_EMBEDDED (no main) into the in-process event bench.
#include "bare_window.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int CanvasWidth = 122, CanvasHeight = 162;
constexpr QRgb GridRgb = 0xff7f7f7f;

// The editor's grid: lines every 20 pixels over x = 0-120 and y = 0-160, both ends drawn.
void DrawGridInto(QImage& image)
{
    for (int x = 0; x <= 120; x += 20)
        for (int y = 0; y <= 160; ++y)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = GridRgb;
    for (int y = 0; y <= 160; y += 20) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line, line + 121, GridRgb);
    }
}

} // namespace

BareCanvas::BareCanvas(QWidget* parent)
    : QWidget(parent)
    , image(CanvasWidth, CanvasHeight, QImage::Format_RGB32)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // the image covers every pixel
    image.fill(Qt::white);
    DrawGridInto(image);
}

void BareCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

BareWindow OpenBareWindow()
{
    BareWindow bare;
    bare.window = new QWidget;
    bare.window->setWindowTitle(QStringLiteral("Bare"));
    bare.window->setFixedSize(505, 410);
    for (int glyph = 0; glyph < 8; ++glyph) {
        const int x = 10 + glyph % 4 * CanvasWidth;
        auto* canvas = new BareCanvas(bare.window);
        canvas->setGeometry(x, glyph < 4 ? 10 : 172, CanvasWidth, CanvasHeight);
        bare.canvases[glyph] = canvas;
    }
    for (int glyph = 0; glyph < 8; ++glyph) {
        const int x = 10 + glyph % 4 * CanvasWidth;
        auto* field = new QLineEdit(QStringLiteral(" "), bare.window);
        field->setGeometry(x, glyph < 4 ? 345 : 380, 120, 25);
        bare.fields[glyph] = field;
    }
    bare.window->show();
    return bare;
}

#ifndef BARE_WINDOW_EMBEDDED
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const BareWindow bare = OpenBareWindow();
    const int status = QApplication::exec();
    delete bare.window;
    return status;
}
#endif
