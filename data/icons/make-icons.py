#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Draws the Dotwright icon, a letter D in dots on a light tile, as the scalable
# SVG and as PNGs whose every edge falls on a whole pixel at each size.
#
# Run it from anywhere after changing the design; it needs rsvg-convert. The
# files it writes are kept in the source tree, so building needs no renderer.
import pathlib
import subprocess
import sys
import tempfile

APP_ID = "org.dotwright.Dotwright"
HERE = pathlib.Path(__file__).resolve().parent
THEME = HERE / "hicolor"

# The letter as the editor would show it, six columns by eight rows.
LETTER_D = [
    "####..",
    "#...#.",
    "#....#",
    "#....#",
    "#....#",
    "#....#",
    "#...#.",
    "####..",
]
# The same letter in five by seven, for sizes too small for eight rows with gaps.
LETTER_D_SMALL = [
    "####.",
    "#...#",
    "#...#",
    "#...#",
    "#...#",
    "#...#",
    "####.",
]

INK = "#1f252d"
INK_LIGHT = "#39424e"
UNSET = "#d9d4c6"
TILE_TOP = "#fdfcf8"
TILE_BOTTOM = "#ebe6d9"
TILE_EDGE = "#9c9686"
SHADOW = "#000000"

# Per size: tile inset, tile corner radius, dot pitch, dot edge, dot corner
# radius, whether the unset dots are drawn, the letter, and the letter's origin.
# Each size is laid out by hand so that tile edges and dots sit on whole pixels.
LAYOUTS = {
    16: dict(inset=0, radius=3, pitch=2, dot=2, corner=0, unset=True, letter=LETTER_D_SMALL, origin=(3, 1)),
    24: dict(inset=1, radius=4, pitch=2, dot=2, corner=0, unset=True, letter=LETTER_D, origin=(6, 4)),
    32: dict(inset=1, radius=5, pitch=3, dot=2, corner=0, unset=True, letter=LETTER_D, origin=(8, 4)),
    48: dict(inset=3, radius=7, pitch=4, dot=3, corner=0, unset=True, letter=LETTER_D, origin=(13, 8)),
    64: dict(inset=4, radius=10, pitch=5, dot=4, corner=0.5, unset=True, letter=LETTER_D, origin=(18, 12)),
    128: dict(inset=8, radius=20, pitch=10, dot=8, corner=1, unset=True, letter=LETTER_D, origin=(35, 25)),
    256: dict(inset=16, radius=40, pitch=20, dot=16, corner=2, unset=True, letter=LETTER_D, origin=(70, 50)),
}


def number(value):
    """A coordinate as SVG wants it: no trailing ".0" on whole numbers."""
    return f"{value:g}"


def icon_svg(size, inset, radius, pitch, dot, corner, unset, letter, origin):
    """The icon drawn for one pixel size; the 256 one is the scalable icon."""
    edge = max(1, size // 128)  # the tile's outline, in whole pixels
    tile = size - 2 * inset
    half = edge / 2
    shadow = size >= 48
    out = [
        "<!-- SPDX-License-Identifier: MIT -->",
        "<!-- The Dotwright icon: a letter D in dots on a light tile. -->",
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">',
        "  <title>Dotwright</title>",
        "  <defs>",
        '    <linearGradient id="paper" x1="0" y1="0" x2="0" y2="1">',
        f'      <stop offset="0" stop-color="{TILE_TOP}"/>',
        f'      <stop offset="1" stop-color="{TILE_BOTTOM}"/>',
        "    </linearGradient>",
        '    <linearGradient id="ink" x1="0" y1="0" x2="0" y2="1">',
        f'      <stop offset="0" stop-color="{INK_LIGHT}"/>',
        f'      <stop offset="1" stop-color="{INK}"/>',
        "    </linearGradient>",
        "  </defs>",
    ]
    if shadow:
        drop = size // 64
        out.append(
            f'  <rect x="{inset}" y="{inset + drop}" width="{tile}" height="{tile}" rx="{radius}"'
            f' fill="{SHADOW}" fill-opacity="0.18"/>'
        )
    out.append(
        f'  <rect x="{number(inset + half)}" y="{number(inset + half)}" width="{tile - edge}" height="{tile - edge}"'
        f' rx="{number(radius - half)}" fill="url(#paper)" stroke="{TILE_EDGE}" stroke-width="{edge}"/>'
    )
    set_dots, clear_dots = [], []
    ox, oy = origin
    for row, line in enumerate(letter):
        for column, mark in enumerate(line):
            x, y = ox + column * pitch, oy + row * pitch
            rect = f'<rect x="{x}" y="{y}" width="{dot}" height="{dot}"' + (f' rx="{number(corner)}"' if corner else "") + "/>"
            (set_dots if mark == "#" else clear_dots).append(rect)
    if unset:
        if dot == pitch:
            # Dots without gaps merge: one plate behind the letter says the same.
            rows, columns = len(letter), len(letter[0])
            out.append(
                f'  <rect x="{ox}" y="{oy}" width="{columns * pitch}" height="{rows * pitch}" fill="{UNSET}"/>'
            )
        else:
            out.append(f'  <g fill="{UNSET}">')
            out += ["    " + rect for rect in clear_dots]
            out.append("  </g>")
    out.append('  <g fill="url(#ink)">' if size >= 64 else f'  <g fill="{INK}">')
    out += ["    " + rect for rect in set_dots]
    out.append("  </g>")
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    scalable = THEME / "scalable" / "apps" / f"{APP_ID}.svg"
    scalable.parent.mkdir(parents=True, exist_ok=True)
    scalable.write_text(icon_svg(256, **LAYOUTS[256]))
    with tempfile.TemporaryDirectory() as scratch:
        for size, layout in sorted(LAYOUTS.items()):
            source = pathlib.Path(scratch) / f"{size}.svg"
            source.write_text(icon_svg(size, **layout))
            target = THEME / f"{size}x{size}" / "apps" / f"{APP_ID}.png"
            target.parent.mkdir(parents=True, exist_ok=True)
            subprocess.run(
                ["rsvg-convert", "--width", str(size), "--height", str(size), "--output", str(target), str(source)],
                check=True,
            )
            print(target.relative_to(HERE))
    print(scalable.relative_to(HERE))
    return 0


if __name__ == "__main__":
    sys.exit(main())
