#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Pointer and keyboard input into a headless mutter, through its remote desktop
interface on the session bus. The session lasts as long as this process, which
reads one command a line from its standard input and answers each with "ok" on
its standard output once mutter has taken it, or with "error: " and why when
mutter did not (it then goes on with the next command):

  move DX DY        moves the pointer by DX, DY pixels (unaccelerated)
  press, release    the left button
  key KEYSYM...     presses the keys (X keysyms, such as 0xffc7 for F10) in
                    order and releases them in reverse order

Each call waits up to CALL_TIMEOUT_MS for mutter's answer: on one slow core
(arm64 and armhf under emulation) mutter has taken over 5 s to answer.
"""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

BUS_NAME = "org.gnome.Mutter.RemoteDesktop"
LEFT_BUTTON = 0x110  # BTN_LEFT
CALL_TIMEOUT_MS = 30000


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(path, interface, method, args=None):
        return bus.call_sync(BUS_NAME, path, interface, method, args, None, Gio.DBusCallFlags.NONE,
                             CALL_TIMEOUT_MS, None)

    session = call("/org/gnome/Mutter/RemoteDesktop", BUS_NAME, "CreateSession").unpack()[0]
    interface = BUS_NAME + ".Session"
    call(session, interface, "Start")
    print("ok", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            take(call, session, interface, words)
        except GLib.Error as error:
            print(f"error: {line.strip()}: {error.message}", flush=True)
            continue
        except (ValueError, IndexError) as error:
            print(f"error: {line.strip()}: {error}", flush=True)
            continue
        print("ok", flush=True)
    call(session, interface, "Stop")
    return 0


def take(call, session, interface, words):
    if words[0] == "move":
        call(session, interface, "NotifyPointerMotionRelative",
             GLib.Variant("(dd)", (float(words[1]), float(words[2]))))
    elif words[0] in ("press", "release"):
        call(session, interface, "NotifyPointerButton", GLib.Variant("(ib)", (LEFT_BUTTON, words[0] == "press")))
    elif words[0] == "key":
        keys = [int(word, 0) for word in words[1:]]
        for key in keys:
            call(session, interface, "NotifyKeyboardKeysym", GLib.Variant("(ub)", (key, True)))
        for key in reversed(keys):
            call(session, interface, "NotifyKeyboardKeysym", GLib.Variant("(ub)", (key, False)))
    else:
        raise ValueError(f"unknown command {words[0]}")


if __name__ == "__main__":
    sys.exit(main())
