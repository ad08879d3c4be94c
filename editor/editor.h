// SPDX-License-Identifier: MIT
// The editor: its window, its widgets and the one event loop.
#pragma once

int RunEditor(); // runs until the window is closed; the process's exit status
void StartEditorToolkit(); // RunEditor's first step, the toolkit's start; a test main's too
