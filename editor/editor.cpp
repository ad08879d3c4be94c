// SPDX-License-Identifier: MIT
// RunEditor: start-up, the event loop, and the end of the program.
//
// How an event flows: the toolkit queues one event per user action (a click on
// a canvas, an edit in a field, the close command). The loop takes the event's
// widget number once and routes it by range to a glyph: canvases are glyph + 2,
// fields glyph + 10. A cell change is followed by the glyph's new code in its
// field and then the repaint of its cells; an edit in a field by the decoding
// of its text and the repaint. Text the program writes raises no event, so
// nothing is ever decoded back.
#include "editor.h"

#include "canvas_view.h"
#include "glyph_field.h"
#include "glyph_store.h"
#include "program.h"
#include "toolkit.h"

#include <string>

namespace {

constexpr int WindowWidth = 4 * GlyphPixelWidth + 25; // 505
constexpr int WindowHeight = 2 * GlyphPixelHeight + 90; // 410
constexpr int CanvasWidth = GlyphPixelWidth + 2; // 122: one column past the last grid line
constexpr int CanvasHeight = GlyphPixelHeight + 2; // 162
constexpr int FieldHeight = 25;
constexpr char32_t FieldStartText[] = U" ";

// Glyphs 0-3 stand left to right in the upper line, 4-7 in the lower; canvases
// touch one another, and each field starts under its canvas's left edge.
int GlyphLeft(GlyphIndex glyph)
{
    return 10 + glyph % 4 * CanvasWidth;
}

int CanvasTop(GlyphIndex glyph)
{
    return glyph < 4 ? 10 : GlyphPixelHeight + 12;
}

int FieldTop(GlyphIndex glyph)
{
    return glyph < 4 ? 2 * GlyphPixelHeight + 25 : 2 * GlyphPixelHeight + 60;
}

// A translated text with its "%1" replaced by the number.
std::string WithNumber(std::string text, const std::string& number)
{
    const auto at = text.find("%1");
    return at == std::string::npos ? text : text.replace(at, 2, number);
}

void CreateWidgets()
{
    for (GlyphIndex glyph = 0; glyph < GlyphCount; ++glyph)
        CreateCanvas(CanvasOf(glyph), GlyphLeft(glyph), CanvasTop(glyph), CanvasWidth, CanvasHeight);
    for (GlyphIndex glyph = 0; glyph < GlyphCount; ++glyph)
        CreateField(FieldOf(glyph), GlyphLeft(glyph), FieldTop(glyph), GlyphPixelWidth, FieldHeight,
            FieldStartText, true);
    FitFieldFontToCodes();
    // Users count the glyphs from 1.
    for (GlyphIndex glyph = 0; glyph < GlyphCount; ++glyph) {
        const std::string number = std::to_string(glyph + 1);
        DescribeWidget(CanvasOf(glyph), WithNumber(Translate("Editor", "Glyph %1 pattern"), number),
            Translate("Editor",
                "6 by 8 dots. Click a dot to switch it, double-click to invert the glyph, "
                "right-click to switch the code between its two notations."));
        DescribeWidget(FieldOf(glyph), WithNumber(Translate("Editor", "Glyph %1 code"), number),
            Translate("Editor",
                "The glyph's code, &H and 12 hexadecimal digits. Typing or pasting a code "
                "redraws the glyph."));
    }
}

// The toggle sits inside a drawing on the clicked canvas, so a canvas that cannot
// be drawn on changes no cell; the field and the squares are refreshed regardless.
void HandleLeftClick(GlyphIndex glyph)
{
    const int canvas = CanvasOf(glyph);
    if (BeginDrawing(canvas)) {
        const CellPlace cell = CellAtPoint(PointerX(canvas), PointerY(canvas));
        ToggleCell(glyph, cell.column, cell.row);
        EndDrawing();
    }
    EncodeGlyph(glyph);
    PaintCells(glyph);
}

// A double click arrives as left click, double click, left click. With both
// releases on one cell, that cell is toggled, inverted and toggled back, so the
// whole glyph ends inverted.
void HandleDoubleClick(GlyphIndex glyph)
{
    InvertGlyph(glyph);
    EncodeGlyph(glyph);
    PaintCells(glyph);
}

void HandleCanvasEvent(GlyphIndex glyph, EventType type)
{
    switch (type) {
    case EventType::LeftClick: HandleLeftClick(glyph); break;
    case EventType::LeftDoubleClick: HandleDoubleClick(glyph); break;
    case EventType::RightClick: ToggleNotation(glyph); break;
    default: break; // a right double click comes between two right clicks and does nothing
    }
}

void HandleFieldEvent(GlyphIndex glyph, EventType type)
{
    if (type == EventType::TextChanged) {
        DecodeGlyph(glyph);
        PaintCells(glyph);
    }
}

} // namespace

void StartEditorToolkit()
{
    StartToolkit("dotwright", "org.dotwright.Dotwright");
}

int RunEditor()
{
    StartEditorToolkit();
    ClearGlyphStore();
    if (!OpenWindow(WindowNumber, WindowWidth, WindowHeight, "Dotwright")) {
        EndToolkit();
        return 1;
    }
    CreateWidgets();
    for (GlyphIndex glyph = 0; glyph < GlyphCount; ++glyph)
        DrawGrid(glyph);

    for (Event event = WaitForEvent(); event.type != EventType::Close; event = WaitForEvent()) {
        const int widget = event.widget;
        if (widget >= CanvasOf(0) && widget <= CanvasOf(GlyphCount - 1))
            HandleCanvasEvent(widget - CanvasOffset, event.type);
        else if (widget >= FieldOf(0) && widget <= FieldOf(GlyphCount - 1))
            HandleFieldEvent(widget - FieldOffset, event.type);
    }

    EndToolkit();
    return 0;
}
