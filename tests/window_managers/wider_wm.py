#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A window manager that never gives a window the size it asks for: it answers
every resize request with the height asked for and a width one pixel more than
the window has, so that each answer is a new size. It maps windows where they
ask, gives the newest one the focus, and closes the active window on Alt+F4.

  wider_wm.py LOG

Each resize request is written to LOG as a line "WINDOW WIDTHxHEIGHT", the
window's id in hexadecimal and the size asked for, before it is answered.
"""
import sys

from Xlib import X, XK, Xatom, display, error
from Xlib.protocol import event


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    log = open(argv[1], "a", buffering=1)
    dpy = display.Display()
    root = dpy.screen().root
    caught = error.CatchError(error.BadAccess)
    root.change_attributes(
        event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask, onerror=caught
    )
    dpy.sync()
    if caught.get_error():
        print("wider_wm.py: another window manager runs", file=sys.stderr)
        return 1
    atom = dpy.intern_atom
    # The supporting window tells the tests that a window manager is there.
    check = root.create_window(-1, -1, 1, 1, 0, X.CopyFromParent)
    for where in (root, check):
        where.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
    check.change_property(atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, b"wider")
    root.change_property(atom("_NET_SUPPORTED"), Xatom.ATOM, 32, [atom("_NET_ACTIVE_WINDOW")])
    f4 = dpy.keysym_to_keycode(XK.string_to_keysym("F4"))
    for extra in (0, X.LockMask, X.Mod2Mask, X.LockMask | X.Mod2Mask):
        root.grab_key(f4, X.Mod1Mask | extra, True, X.GrabModeAsync, X.GrabModeAsync)
    active = None

    def activate(window):
        nonlocal active
        active = window
        root.change_property(atom("_NET_ACTIVE_WINDOW"), Xatom.WINDOW, 32, [window.id])
        window.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)

    while True:
        ev = dpy.next_event()
        if ev.type == X.MapRequest:
            ev.window.map()
            activate(ev.window)
        elif ev.type == X.ConfigureRequest:
            values = {}
            if ev.value_mask & X.CWX:
                values["x"] = ev.x
            if ev.value_mask & X.CWY:
                values["y"] = ev.y
            if ev.value_mask & (X.CWWidth | X.CWHeight):
                log.write(f"{ev.window.id:#x} {ev.width}x{ev.height}\n")
                values["width"] = ev.window.get_geometry().width + 1
                values["height"] = ev.height
            if values:
                ev.window.configure(**values)
        elif ev.type == X.ClientMessage and ev.client_type == atom("_NET_ACTIVE_WINDOW"):
            activate(ev.window)
        elif ev.type == X.KeyPress and active is not None:
            protocols = atom("WM_PROTOCOLS")
            message = event.ClientMessage(
                window=active, client_type=protocols, data=(32, [atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])
            )
            active.send_event(message)
        elif ev.type == X.DestroyNotify and active is not None and ev.window.id == active.id:
            active = None
        dpy.flush()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
