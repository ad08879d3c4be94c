// SPDX-License-Identifier: MIT
// The real toolkit, handed the messages with which Qt's Wayland platform ends a
// program whose compositor has gone or has broken the connection for a protocol
// error, before or after the window has opened. The bad-environment checks run
// it where no Wayland compositor is at hand.
//
//   display_loss_probe open|closed warning|fatal MESSAGE
//
// It ends with status 1 and the toolkit's one line when the toolkit takes the
// message for a lost display, with 3 when the message goes by, with 2 on misuse.
#include "toolkit.h"

#include <QtGlobal>

#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const bool opened = std::strcmp(argv[1], "open") == 0;
    const bool fatal = std::strcmp(argv[2], "fatal") == 0;
    StartToolkit("dotwright", "org.dotwright.Dotwright");
    if (opened && !OpenWindow(1, 505, 410, "Dotwright"))
        return 2;
    // Older releases of the platform make it a fatal message, newer ones a
    // warning followed by an immediate exit.
    if (fatal)
        qFatal("%s", argv[3]);
    qWarning("%s", argv[3]);
    EndToolkit();
    return 3;
}
