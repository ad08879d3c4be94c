#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads the running program through the accessibility registry, as a screen
reader does, and types into it as a user of one would.

  read_tree.py PID WINDOW    PID: the program's process; WINDOW: its X window id

Prints one "PASS: ..." or "FAIL: ..." line per check.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PATTERN = "6 by 8 dots."  # how every canvas's description begins


def report(ok, text):
    print(("PASS: " if ok else "FAIL: ") + text, flush=True)
    return ok


def find_application(pid, seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def children(node):
    return [child for child in node if child is not None]


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def main(pid, window):
    app = find_application(pid)
    if not report(app is not None, "the registry lists the program's application"):
        return 1

    frames = [c for c in children(app) if c.getRole() == pyatspi.ROLE_FRAME]
    report(
        len(frames) == 1 and frames[0].name == "Dotwright",
        "the window is a frame named Dotwright (seen: %s)"
        % [(c.name, c.getRoleName()) for c in children(app)],
    )
    if not frames:
        return 1
    frame = frames[0]
    inside = children(frame)

    images = [c for c in inside if c.getRole() == pyatspi.ROLE_IMAGE]
    names = [c.name for c in images]
    report(
        names == ["Glyph %d pattern" % (g + 1) for g in range(8)],
        "the eight canvases are images named Glyph 1-8 pattern, in order (seen: %s)"
        % [(c.name, c.getRoleName()) for c in inside if not c.getState().contains(pyatspi.STATE_EDITABLE)],
    )
    report(
        len(images) == 8 and all(c.description.startswith(PATTERN) for c in images),
        "every canvas has its description (seen: %r)" % [c.description for c in images][:1],
    )
    report(
        len(images) == 8 and not any(c.getState().contains(pyatspi.STATE_FOCUSABLE) for c in images),
        "no canvas can take the keyboard focus",
    )

    fields = [c for c in inside if c.getState().contains(pyatspi.STATE_EDITABLE)]
    report(
        [c.name for c in fields] == ["Glyph %d code" % (g + 1) for g in range(8)]
        and all(c.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY) for c in fields),
        "the eight fields are editable texts named Glyph 1-8 code, in order (seen: %s)"
        % [(c.name, c.getRoleName()) for c in fields],
    )
    report(
        len(fields) == 8 and all(text_of(c) == " " for c in fields),
        "every field holds its start-up text, one space (seen: %r)" % [text_of(c) for c in fields],
    )
    report(len(inside) == 16, "the window holds those sixteen and nothing else (%d children)" % len(inside))
    if len(fields) != 8:
        return 1

    # Tab from no focus goes to the first field; then a code typed in lower case.
    target = fields[0]
    seen = {"focused": False, "inserted": [], "deleted": 0}

    def on_event(event):
        try:
            if event.source.name != target.name:
                return
        except Exception:
            return
        if event.type.startswith("object:state-changed:focused") and event.detail1:
            seen["focused"] = True
        elif event.type.startswith("object:text-changed:insert"):
            seen["inserted"].append(event.any_data)
        elif event.type.startswith("object:text-changed:delete"):
            seen["deleted"] += 1

    kinds = ["object:state-changed:focused", "object:text-changed:insert", "object:text-changed:delete"]
    pyatspi.Registry.registerEventListener(on_event, *kinds)

    def type_code():
        subprocess.run(["xdotool", "windowactivate", "--sync", window], timeout=10)
        subprocess.run(["xdotool", "key", "--window", window, "Tab"], timeout=10)
        time.sleep(0.3)
        subprocess.run(["xdotool", "type", "--delay", "60", "&h01"], timeout=10)
        return False

    def until_done(started=time.monotonic()):
        if text_of(target) == "&H01" and "".join(seen["inserted"]).upper().endswith("&H01"):
            pyatspi.Registry.stop()
            return False
        if time.monotonic() - started > 10:
            pyatspi.Registry.stop()
            return False
        return True

    GLib.timeout_add(300, type_code)
    GLib.timeout_add(100, until_done)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_event, *kinds)

    report(seen["focused"], "Tab gives Glyph 1 code the focus, and the reader is told")
    report(
        text_of(target) == "&H01",
        "the typed code reaches the field, in upper case (text: %r)" % text_of(target),
    )
    inserted = "".join(seen["inserted"])
    report(
        inserted.upper().endswith("&H01") and "H" in inserted,
        "typing reaches the reader as text changes: %d insertions (%r), %d deletions"
        % (len(seen["inserted"]), inserted, seen["deleted"]),
    )
    others = [text_of(c) for c in fields[1:]]
    return 0 if report(others == [" "] * 7, "typing changes no other field (seen: %r)" % others) else 1


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(int(sys.argv[1]), sys.argv[2]))
