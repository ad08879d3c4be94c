// SPDX-License-Identifier: MIT
// A long seeded storm of random input on the real window, checking after each
// action what must hold.
//
// The storm keeps its own model of what the program must show (storm_model.h):
// the store's cells (spare cells included), each field's text and where the
// keyboard focus is. The model follows from the pointer and key input alone:
// which canvas captures a press and reports a click, how a click toggles the
// cell under its release point, the code rules of the fields, Tab order. A field
// edit is the one thing the model does not predict: whatever text the user's
// edit leaves, the glyph must then be that text's decoding.
//
// The actions and their input are in storm_actions.cpp, chosen by a table of
// weights; the checks after each action in storm_checks.cpp; the random points
// and texts in storm_random.h.
#pragma once

#include "editor_driver.h"
#include "storm_model.h"
#include "storm_random.h"

#include <QString>

#include <array>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

class Storm {
public:
    Storm(int actions, quint64 seed);

    // Each action is one step and its check the next, so every check sees the
    // action's reports handled by the editor's loop.
    std::vector<EditorStep> Steps();
    int Done() const { return done; } // the actions whose checks passed

private:
    struct Choice;
    static const Choice Choices[]; // the actions, each with its weight in thousandths

    // Input, as it reaches the window from a pointer and a keyboard (storm_actions.cpp)
    void Press(Qt::MouseButton button, QPoint at, bool secondOfDouble = false);
    void Release(Qt::MouseButton button, QPoint at);
    void Move(QPoint at);
    void ClickReport(int glyph, Qt::MouseButton button, QPoint local); // the model's click, and what to check
    void DoubleClickReport(int glyph);
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void TypeCharacter(const QString& character);
    void Paste(const QString& text); // Ctrl+V or Shift+Insert
    void Note(const QString& text); // a part of the action's description

    // The actions (storm_actions.cpp)
    void Begin();
    void Act(int number); // one action, chosen by its weight
    void LeftClick(QPoint at);
    void RightClick(QPoint at);
    void LeftClickOnCanvas();
    void LeftClickElsewhere(); // on a field or the window's margin
    void LeftDoubleClick();
    void RightClickOnCanvas();
    void RightClickOnMargin();
    void RightDoubleClick();
    void DoubleClick(Qt::MouseButton button);
    void Drag();
    void Chord();
    void ContextMenu();
    void Type();
    void EditKey();
    void PasteSomewhere();
    void ReplaceByPaste();
    void CutAll();
    void TabKey();
    void Burst();
    void InputMethodCommit();

    // The checks (storm_checks.cpp): empty when all holds, else the fault
    QString CheckStore() const;
    QString Check();
    QString Context() const; // the seed, the last actions and how to replay them

    const int actions;
    const quint64 seed;
    StormRandom pick;
    Model model;
    int done = 0;

    // The action at hand
    int current = 0;
    QString description;
    std::deque<QString> history;
    bool huge = false; // the focused field holds a text of a megabyte or so
    std::array<bool, GlyphCount> touched {}; // canvases that must have been repainted
    std::array<bool, GlyphCount> encoded {}; // fields that a click rewrote
    std::array<int, GlyphCount> edits {}; // edit reports of each field
    std::optional<std::pair<int, QString>> exactText;
    bool keyboard = false; // the action may edit the focused field
    int typedBeforeTab = -1; // a burst may also have typed into the field it tabbed away from
    bool menuMissing = false;

    // The pointer
    Qt::MouseButtons buttonsDown = Qt::NoButton;
    int capture = -1; // the glyph whose canvas holds the capture
    int lastPressCanvas = -1;
    Qt::MouseButton lastPressButton = Qt::NoButton;
};
