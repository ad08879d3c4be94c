// SPDX-License-Identifier: MIT
// What the toolkit's files share among themselves, by the file that holds each;
// what only one or two of them share has a header of its own (held_input.h,
// device_pixels.h, upper_case_field.h, field_font.h, language.h). The program
// sees toolkit.h alone; these headers may name Qt's types.
#pragma once

#include "toolkit.h"

#include <QString>
#include <Qt>

#include <string_view>

class QAccessibleInterface;
class QLineEdit;
class QObject;
class QWidget;

// The fatal line (fatal_line.cpp)
void SetProgramName(const char* programName); // the name the line begins with
void InstallMessageFilter();
void RemoveMessageFilter();
void PrintWindowFailure(QString reason);
inline constexpr char CannotOpen[] = "cannot open the window"; // the line's first words, before the reason
void PrintFailure(const char* what, const QString& reason); // the line: program, what, reason

// The checks at start (start_up_checks.cpp): displays and settings the program
// cannot run on, each ending it with the fatal line
void EndUnlessDescriptorMarginFree(); // before anything else of the start
void EndUnlessScaleUsable(); // once the application exists
void EndAtFirstPaintUnlessDrawable(); // watches the application's first paint

// The work beside the application's constructor (start_up_work.cpp): fontconfig's
// loading and the session bus connection, each in a thread of its own
void BeginFontAndBusSetUp();
void FinishFontAndBusSetUp(); // waits for both; before the window is shown, or at the end

// The widgets (window.cpp, canvas.cpp, fields.cpp): each file keeps its own, by
// number; these find them for the others.
QWidget* OpenedWindow(); // window.cpp: null until OpenWindow succeeds, and after EndToolkit
void ShowOpenedWindow(); // window.cpp: shows the opened window, the first time it is called
void DestroyWindow(); // window.cpp: and with it every widget in it
QWidget* FindCanvas(int number); // canvas.cpp
void ForgetCanvases(); // canvas.cpp
QLineEdit* FindField(int number); // fields.cpp
void ForgetFields(); // fields.cpp

// Assistive technology (accessibility.cpp installs the factories; each is beside
// its widget): what assistive technology takes the window and a canvas for
void InstallAccessibleWidgets();
void RemoveAccessibleWidgets();
QAccessibleInterface* AccessibleWindow(const QString& key, QObject* object); // window.cpp
QAccessibleInterface* AccessibleCanvas(const QString& key, QObject* object); // canvas.cpp

// Presses, for telling a double click on a canvas from one begun elsewhere (presses.cpp)
void NotePress(const QObject* target, Qt::MouseButton button);
bool LastPressWas(const QObject* target, Qt::MouseButton button);
void NotePressesOf(QObject* widget); // one that has handlers of its own notes its presses here

// Fitting the fields' font (field_font.cpp): fields asked for before the window's
// first frame wait for it, which then comes out sooner
void FramePainted(); // told by the window at each frame it paints
bool FieldsWaitToFit(); // some field waits for its font
void FitWaitingFields(bool eventDue); // once the first frame is out, or before an event is handed out
void ForgetFieldFonts(); // nothing waits, and the next window's first frame is still to come

// Events (events.cpp)
void StartEvents(); // from now on, input is held while the program is not waiting
void EndEvents(); // held input and events still waiting are dropped
void QueueEvent(Event event, int x = 0, int y = 0); // x, y: the pointer, for a canvas's event

// The object name the tests find a widget by
inline QString WidgetName(int number)
{
    return QStringLiteral("widget-%1").arg(number);
}

// Text between the program's strings and Qt's
inline QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString FromUcs4(std::u32string_view text)
{
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}
