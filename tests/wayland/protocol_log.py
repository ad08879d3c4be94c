#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads a Wayland client's protocol log (what libwayland writes to standard
error under WAYLAND_DEBUG=1) for what the compositor was told and shown.

  protocol_log.py hints LOG [FROM]
      prints the last minimum and maximum size the client asked for, as
      "MINWxMINH MAXWxMAXH" (0x0 for none), or "none none"
  protocol_log.py decoration LOG
      prints who draws the window's title bar and borders, as the compositor
      last said through its decoration protocol: "server" or "client" (also
      when the compositor offers no such protocol, as the client then draws
      them itself)
  protocol_log.py frames LOG WIDTH HEIGHT [FROM]
      prints "LARGE MS": how many frames the client committed with a buffer
      larger than WIDTH x HEIGHT, and the milliseconds from the first of them
      to the next frame within that size (-1 when none came)

  protocol_log.py configured LOG [FROM]
      prints "WxH", the largest size the compositor configured the window to
      (xdg_toplevel.configure), or "none" when it gave none but 0 x 0
  protocol_log.py size LOG
      prints "WxH", the size of the buffer last committed on the largest of the
      client's surfaces (its window, not the pointer's cursor), or "none"
  protocol_log.py pointer LOG
      prints "EVENTS ENTERED LAST X Y" for the pointer events the client was
      sent (enter, motion, leave): how many, 1 if one was an enter (else 0),
      the last one's name ("none" before any), and the position within the
      surface that a last motion to a whole pixel gave ("- -" otherwise)
  protocol_log.py requested LOG REQUEST [FROM]
      succeeds when the client sent the window's xdg_toplevel request REQUEST
      (set_maximized, ...)

FROM, a line number, skips the lines before it.

libwayland up to 1.22 writes "[TIME]  -> wl_surface@27.commit()"; later ones
name the event queue too and mark objects with "#" instead of "@":
"[TIME] {Default Queue}  -> wl_surface#27.commit()". Both are read.
"""
import re
import sys

STAMP = re.compile(r"^\[\s*(\d+\.\d+)\]\s+(?:\{[^}]*\}\s+)?(->)?\s*(.*)$")
BUFFER = re.compile(r"create_buffer\(new id wl_buffer[@#](\d+), -?\d+, (\d+), (\d+),")
ATTACH = re.compile(r"^wl_surface[@#](\d+)\.attach\(wl_buffer[@#](\d+),")
COMMIT = re.compile(r"^wl_surface[@#](\d+)\.commit\(\)")
SIZE_HINT = re.compile(r"^xdg_toplevel[@#]\d+\.set_(min|max)_size\((-?\d+), (-?\d+)\)")
# The compositor's word on the decoration: 1 the client draws it, 2 the compositor.
CONFIGURE = re.compile(r"^xdg_toplevel[@#]\d+\.configure\((-?\d+), (-?\d+),")
DECORATION_MODE = re.compile(r"^zxdg_toplevel_decoration_v1[@#]\d+\.configure\((\d+)\)")
POINTER = re.compile(r"^wl_pointer[@#]\d+\.(enter|motion|leave)\(")
MOTION_TO_PIXEL = re.compile(r"^wl_pointer[@#]\d+\.motion\(.*, (\d+)\.0+, (\d+)\.0+\)$")
TOPLEVEL_REQUEST = re.compile(r"^xdg_toplevel[@#]\d+\.(\w+)\(")


def messages(path, start):
    """Yields (time in ms, sent, text) for each request the client sent (sent
    true) and each event it received."""
    with open(path, errors="replace") as log:
        for number, line in enumerate(log, 1):
            if number < start:
                continue
            found = STAMP.match(line.strip())
            if found:
                yield float(found.group(1)), bool(found.group(2)), found.group(3)


def requests(path, start):
    """Yields (time in ms, request text) for what the client sent."""
    for at, sent, text in messages(path, start):
        if sent:
            yield at, text


def decoration(path):
    drawn_by = "client"
    for _, sent, text in messages(path, 1):
        found = DECORATION_MODE.match(text)
        if found and not sent:
            drawn_by = "server" if found.group(1) == "2" else "client"
    return drawn_by


def hints(path, start):
    last = {"min": "none", "max": "none"}
    for _, text in requests(path, start):
        found = SIZE_HINT.match(text)
        if found:
            last[found.group(1)] = f"{found.group(2)}x{found.group(3)}"
    return f"{last['min']} {last['max']}"


def commits(path, start):
    """(time, surface, (width, height)) for each commit of a surface with a buffer attached."""
    sizes, attached = {}, {}
    for at, text in requests(path, start):
        found = BUFFER.search(text)
        if found:
            sizes[found.group(1)] = (int(found.group(2)), int(found.group(3)))
            continue
        found = ATTACH.match(text)
        if found:
            attached[found.group(1)] = found.group(2)
            continue
        found = COMMIT.match(text)
        if found and found.group(1) in attached:
            yield at, found.group(1), sizes.get(attached.pop(found.group(1)), (0, 0))


def frames(path, width, height, start):
    large, first, back = 0, None, -1.0
    for at, _, (w, h) in commits(path, start):
        if w > width or h > height:
            large += 1
            if first is None:
                first = at
        elif first is not None and back < 0:
            back = at - first
    return f"{large} {round(back)}"


def configured(path, start):
    largest = (0, 0)
    for _, sent, text in messages(path, start):
        found = CONFIGURE.match(text)
        if found and not sent:
            w, h = int(found.group(1)), int(found.group(2))
            if w * h > largest[0] * largest[1]:
                largest = (w, h)
    return f"{largest[0]}x{largest[1]}" if largest[0] * largest[1] else "none"


def size(path):
    shown = {surface: wh for _, surface, wh in commits(path, 1)}
    if not shown:
        return "none"
    w, h = max(shown.values(), key=lambda wh: wh[0] * wh[1])
    return f"{w}x{h}"


def pointer(path):
    events, entered, last, position = 0, 0, "none", "- -"
    for _, sent, text in messages(path, 1):
        found = POINTER.match(text)
        if sent or not found:
            continue
        events += 1
        last = found.group(1)
        entered |= last == "enter"
        to_pixel = MOTION_TO_PIXEL.match(text)
        position = f"{to_pixel.group(1)} {to_pixel.group(2)}" if to_pixel else "- -"
    return f"{events} {entered} {last} {position}"


def requested(path, request, start):
    return any(
        found and found.group(1) == request for found in (TOPLEVEL_REQUEST.match(text) for _, text in requests(path, start))
    )


def main(argv):
    if len(argv) in (3, 4) and argv[1] == "hints":
        print(hints(argv[2], int(argv[3]) if len(argv) == 4 else 1))
        return 0
    if len(argv) == 3 and argv[1] == "decoration":
        print(decoration(argv[2]))
        return 0
    if len(argv) in (3, 4) and argv[1] == "configured":
        print(configured(argv[2], int(argv[3]) if len(argv) == 4 else 1))
        return 0
    if len(argv) == 3 and argv[1] == "size":
        print(size(argv[2]))
        return 0
    if len(argv) in (5, 6) and argv[1] == "frames":
        print(frames(argv[2], int(argv[3]), int(argv[4]), int(argv[5]) if len(argv) == 6 else 1))
        return 0
    if len(argv) == 3 and argv[1] == "pointer":
        print(pointer(argv[2]))
        return 0
    if len(argv) in (4, 5) and argv[1] == "requested":
        return 0 if requested(argv[2], argv[3], int(argv[4]) if len(argv) == 5 else 1) else 1
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
