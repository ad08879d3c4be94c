// SPDX-License-Identifier: MIT
// The windowing toolkit: one window, canvases and text fields, all known by the
// number the program gives them, and a blocking wait for the next event.
//
// This is the only part of the program that knows the underlying GUI library;
// nothing here exposes one of its types. Widgets live until EndToolkit. A call
// that names a widget that does not exist does nothing (and reads as empty).
// Each widget's Qt object name is "widget-N", its number: the tests find the
// widgets by these names. Each section below names the files that hold it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Colour {
    int red, green, blue; // 0-255 each
};

// Start and end (application.cpp). StartToolkit makes the application unless one
// exists; a second start before the first one's end only counts. A display or a
// setting the program cannot run on (start_up_checks.cpp), or a display that goes
// away under the window, ends the process with status 1 and one line on stderr
// saying why (fatal_line.cpp). Two waits of every Qt start run beside the
// application's constructor (start_up_work.cpp).
void StartToolkit(const char* programName, const char* applicationId);
void EndToolkit(); // destroys the window and every widget, and at the last end the application

// The user's language (language.cpp): the text in it, as UTF-8, from the
// catalogues that StartToolkit loads; the text itself where no catalogue has it.
std::string Translate(const char* context, const char* text);

// The window (window.cpp; its icon's pixels written out at build time by icon_pixels.cpp)
bool OpenWindow(int number, int clientWidth, int clientHeight,
    std::string_view title); // shown, centred, fixed size; false (and one line on stderr) on failure

// Assistive technology (accessibility.cpp)
void DescribeWidget(int number, std::string_view name,
    std::string_view description); // a canvas's or field's name for assistive technology

// Canvases (canvas.cpp): borderless, never focused, each retaining a true-colour
// image that is white at creation and shown whenever the window system asks for it.
// At a fractional scale the image is laid on whole device pixels (device_pixels.cpp);
// a double click counts only when its first press was on the same canvas (presses.cpp).
bool CreateCanvas(int number, int x, int y, int width, int height);

// Drawing (canvas.cpp). Every BeginDrawing that succeeds is matched by one
// EndDrawing, and drawings never nest. Drawing writes the image only; EndDrawing
// shows it whole.
bool BeginDrawing(int canvas); // false when there is no such canvas
void DrawLine(int x1, int y1, int x2, int y2, Colour colour); // both end points drawn
void FillRectangle(int x, int y, int width, int height, Colour colour); // clipped to the image
void EndDrawing();

// Text fields (fields.cpp; upper-casing in upper_case_field.cpp): a single line of
// at most FieldLengthLimit characters (UTF-16 code units), whichever way the text
// comes in: typed, pasted, dropped or set here; what goes beyond is not taken in.
// Text set here raises no event.
// The limit is Qt's own default for a line edit: far above any code and room for
// a long line of notes, while a text of megabytes that another program offers on
// the clipboard would cost the field seconds and hundreds of megabytes a paste.
constexpr int FieldLengthLimit = 32767;
bool CreateField(int number, int x, int y, int width, int height, std::u32string_view text, bool upperCase);
std::u32string FieldText(int field);
void SetFieldText(int field, std::u32string_view text);

// Fitting a field's font (field_font.cpp): an upper-case field's font is the
// user's, made smaller and then narrower until every one of the texts shows
// whole, never below a readable size (digits 7 pixels high); fitted anew when
// the desktop font changes. Fields asked before the window's first frame are
// fitted right after it, before any event is handed out.
void FitFieldFont(int field, const std::vector<std::u32string>& texts);

// Events (events.cpp)
enum class EventType {
    LeftClick, // left button released on the canvas that it was pressed on
    LeftDoubleClick, // second left press within the double-click time, between two left clicks
    RightClick,
    RightDoubleClick,
    TextChanged, // the user edited a field; edits still waiting for one field merge into one
    Close, // the window's close command; the window stays open until EndToolkit
};
struct Event {
    EventType type;
    int widget; // the number of the widget that reported it; 0 for Close
};
// Blocks until the next event; the close command comes ahead of any still waiting.
// User input that comes while the program handles an event waits, and reaches the
// widgets in the order it came, one event at a time (held_input.cpp).
Event WaitForEvent();
bool EventWaiting(); // an event, held input or a field's fitting waits for WaitForEvent
int PointerX(int canvas); // where the press or release behind the event at hand happened,
int PointerY(int canvas); // in that canvas's own pixels
