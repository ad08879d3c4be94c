#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A window manager of a few lines, for what real ones do not do on request.

  stand_in_wm.py exact LOG   grants every resize request as asked
  stand_in_wm.py wider LOG   never gives a window the size it asks for: it answers
                             every resize request with the height asked for and a
                             width one pixel more than the window has, so that
                             each answer is a new size

Either way it maps windows where they ask, gives the newest one the focus, closes
the active window on Alt+F4, and follows _NET_WM_STATE requests for full screen
and maximised: entering one, the window gets the whole screen, and it keeps the
state, whatever its size, until it is asked to leave it. Each resize request is
written to LOG as a line "WINDOW WIDTHxHEIGHT", the window's id in hexadecimal and
the size asked for, before it is answered; each change of state as a line
"WINDOW state ATOM...", the states the window is in since.

  stand_in_wm.py ask WINDOW STATE...
                             asks the window manager, as a pager would, to put the
                             window (its id) in the states named, such as
                             FULLSCREEN or MAXIMIZED_VERT MAXIMIZED_HORZ
"""
import sys

from Xlib import X, XK, Xatom, display, error
from Xlib.protocol import event

LARGE = ("_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ")
REMOVE, ADD, TOGGLE = 0, 1, 2


def ask(window_id, names):
    dpy = display.Display()
    root = dpy.screen().root
    atoms = [dpy.intern_atom("_NET_WM_STATE_" + name) for name in names] + [X.NONE]
    message = event.ClientMessage(
        window=dpy.create_resource_object("window", window_id),
        client_type=dpy.intern_atom("_NET_WM_STATE"),
        data=(32, [ADD, atoms[0], atoms[1], 1, 0]),
    )
    root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    dpy.sync()  # the server has taken the request once it answers
    dpy.close()
    return 0


def main(argv):
    if len(argv) >= 4 and argv[1] == "ask":
        return ask(int(argv[2], 0), argv[3:5])
    if len(argv) != 3 or argv[1] not in ("exact", "wider"):
        print(__doc__)
        return 2
    wider = argv[1] == "wider"
    log = open(argv[2], "a", buffering=1)
    dpy = display.Display()
    screen = dpy.screen()
    root = screen.root
    caught = error.CatchError(error.BadAccess)
    root.change_attributes(event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask, onerror=caught)
    dpy.sync()
    if caught.get_error():
        print("stand_in_wm.py: another window manager runs", file=sys.stderr)
        return 1
    atom = dpy.intern_atom
    net_state = atom("_NET_WM_STATE")
    large = {atom(name) for name in LARGE}
    # The supporting window tells the tests that a window manager is there.
    check = root.create_window(-1, -1, 1, 1, 0, X.CopyFromParent)
    for where in (root, check):
        where.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
    check.change_property(atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, b"stand-in")
    supported = [atom("_NET_ACTIVE_WINDOW"), net_state] + sorted(large)
    root.change_property(atom("_NET_SUPPORTED"), Xatom.ATOM, 32, supported)
    f4 = dpy.keysym_to_keycode(XK.string_to_keysym("F4"))
    for extra in (0, X.LockMask, X.Mod2Mask, X.LockMask | X.Mod2Mask):
        root.grab_key(f4, X.Mod1Mask | extra, True, X.GrabModeAsync, X.GrabModeAsync)
    active = None
    states = {}  # window id: the set of state atoms it is in

    def activate(window):
        nonlocal active
        active = window
        root.change_property(atom("_NET_ACTIVE_WINDOW"), Xatom.WINDOW, 32, [window.id])
        window.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)

    def change_state(window, action, names):
        now = states.setdefault(window.id, set())
        was_large = bool(now & large)
        for name in names:
            if name == X.NONE:
                continue
            if action == ADD or (action == TOGGLE and name not in now):
                now.add(name)
            else:
                now.discard(name)
        window.change_property(net_state, Xatom.ATOM, 32, sorted(now))
        log.write(f"{window.id:#x} state {' '.join(dpy.get_atom_name(name) for name in sorted(now))}\n")
        if now & large and not was_large:
            window.configure(x=0, y=0, width=screen.width_in_pixels, height=screen.height_in_pixels)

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
                values["width"] = ev.window.get_geometry().width + 1 if wider else ev.width
                values["height"] = ev.height
            if values:
                ev.window.configure(**values)
        elif ev.type == X.ClientMessage and ev.client_type == atom("_NET_ACTIVE_WINDOW"):
            activate(ev.window)
        elif ev.type == X.ClientMessage and ev.client_type == net_state:
            action, first, second = ev.data[1][:3]
            change_state(ev.window, action, (first, second))
        elif ev.type == X.KeyPress and active is not None:
            protocols = atom("WM_PROTOCOLS")
            message = event.ClientMessage(
                window=active, client_type=protocols, data=(32, [atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])
            )
            active.send_event(message)
        elif ev.type == X.DestroyNotify:
            states.pop(ev.window.id, None)
            if active is not None and ev.window.id == active.id:
                active = None
        dpy.flush()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
