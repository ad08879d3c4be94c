#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Follows a window's _NET_WM_STATE, and what the window asks of it.

  watch_states.py WINDOW     the window's id

Prints the window's state once it follows the window, then a line for each
event, as it comes:

  state ATOM...             the window manager changed the window's state; the
                            atoms are the state as read just after, which a
                            quick change back may already have undone
  asked to leave ATOM...    the window asked the window manager to take it out
                            of these states

A window asks to leave a state only when it has seen itself put in it, so the
second kind of line tells what the first may miss. Runs until it is killed or
the window is gone.
"""
import sys

from Xlib import X, display, error

REMOVE = 0


def names(dpy, atoms):
    return " ".join(dpy.get_atom_name(atom) for atom in atoms if atom != X.NONE)


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    dpy = display.Display()
    window = dpy.create_resource_object("window", int(argv[1], 0))
    net_state = dpy.intern_atom("_NET_WM_STATE")
    # A window's state requests go to the root window, to the clients that follow
    # the root itself or its children: toolkits differ in which.
    dpy.screen().root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
    caught = error.CatchError(error.BadWindow)
    window.change_attributes(event_mask=X.PropertyChangeMask | X.StructureNotifyMask, onerror=caught)
    dpy.sync()
    if caught.get_error():
        print("watch_states.py: no window " + argv[1], file=sys.stderr)
        return 1

    def state():
        value = window.get_full_property(net_state, X.AnyPropertyType)
        return names(dpy, value.value if value else [])

    # Followed first and read after, so that no change falls in between.
    print("state " + state(), flush=True)
    while True:
        ev = dpy.next_event()
        if ev.type == X.PropertyNotify and ev.window == window and ev.atom == net_state:
            try:
                print("state " + state(), flush=True)
            except error.BadWindow:
                return 0
        elif ev.type == X.ClientMessage and ev.window == window and ev.client_type == net_state:
            action, first, second = ev.data[1][:3]
            if action == REMOVE:
                print("asked to leave " + names(dpy, [first, second]), flush=True)
        elif ev.type == X.DestroyNotify and ev.window == window:
            return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
