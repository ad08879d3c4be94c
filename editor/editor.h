// SPDX-License-Identifier: MIT
// The editor: its window, its widgets and the one event loop.
#pragma once

int RunEditor(); // runs until the window is closed; the process's exit status
