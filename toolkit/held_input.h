// SPDX-License-Identifier: MIT
// User input that comes while the program is busy, held back and delivered one
// event at a time, in the order it came, when the program next waits.
#pragma once

// Qt delivers every queued window-system event in one go. A canvas only reports
// a click, which the program handles later, but a field applies a key at once:
// without holding, a key typed after a click would reach its field before the
// click was handled, and the click's code would overwrite it. So while the
// program is busy (a report waits or is being handled), input events for the
// window (pointer buttons and motion, wheel, keys, context-menu requests, drops)
// and input-method text for a widget are held, and nothing of them reaches a
// widget; focus moves only when the press or key that moves it is delivered.
// Everything else (paint, timers, clipboard requests, the window manager's
// messages, the close command) goes on as usual.

void StartHoldingInput(bool (*inputMustWait)()); // holds input whenever inputMustWait() is true
void StopHoldingInput(); // held input is dropped
bool InputHeld(); // some input waits to be delivered
void DeliverHeldInput(); // delivers the oldest held input event, as it came
