// SPDX-License-Identifier: MIT
// Drives the real editor inside a test: RunEditor runs its own loop, and the
// test's steps run one at a time from that loop whenever it waits with nothing
// left to handle, so each step sees the effect of everything before it.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <vector>

using EditorStep = std::function<void()>;

// Runs the editor, then each step in turn, then closes the window. A step that
// fails skips the rest. Returns RunEditor's exit status.
int RunEditorWith(const std::vector<EditorStep>& steps);

QWidget* EditorWidget(int number); // the window (1), a canvas (2-9) or a field (10-17)
QWindow* EditorWindowHandle(); // where synthetic input enters, as a real pointer's would
QImage CanvasPixels(int glyph); // what the glyph's canvas shows, one pixel per canvas pixel
QString FieldString(int glyph); // the text in the glyph's field
QWidget* FocusedWidget(); // null when no widget has the keyboard focus

// Pointer input at a point in a widget's own pixels, delivered through the window
// like a real pointer's, so that capture and double-click timing behave as they do.
void PressAt(int widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void ReleaseAt(int widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void MoveTo(int widget, QPoint at);
void ClickAt(int widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void DoubleClickAt(int widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);

// Keyboard input to the window's focused widget, and text as a user types it.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void TypeText(const QString& text);

// The cells a canvas shows, read from its pixels: '#' set, '.' clear, one row of six
// per line, top row first. Empty if any square is not a single exact colour.
QString ShownCells(int glyph);
