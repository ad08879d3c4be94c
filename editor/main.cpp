// SPDX-License-Identifier: MIT
// Dotwright: an editor for 6 x 8 dot-matrix glyphs. Start reading RunEditor.
#include "editor.h"

int main()
{
    return RunEditor();
}
