#!/usr/bin/env python3
"""Draws the nineteen bitmaps of the main window's frame.

Writes resources/bmp_*.bmp (24 bits per pixel, bottom-up) and
resources/frame_bitmaps.rc, which names them as BITMAP resources. The
output is committed beside this script; run it again after changing it.
With --check it writes nothing and fails when a committed file differs.
"""

import math
import struct
import sys
from pathlib import Path

RESOURCES = Path(__file__).resolve().parent.parent / "resources"


def rgb(value):
    return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)


def mix(a, b, amount):
    """Colour a moved `amount` (0..1) of the way towards colour b."""
    amount = max(0.0, min(1.0, amount))
    return tuple(round(x + (y - x) * amount) for x, y in zip(a, b))


WHITE = (255, 255, 255)

# The caption bar, top to bottom: a light edge fading within six rows into
# flat dark teal, and a dark bottom line.
BAR_ROWS = [rgb(c) for c in (0x86AFBB, 0x488C9E, 0x43889B, 0x3E8599, 0x307C91, 0x27768C,
                             0x1C6F86)] + [rgb(0x1B6F86)] * 19 + [rgb(0x073A5C)]
FRAME_COLUMNS = [rgb(c) for c in (0x7C9DB1, 0x094A74, 0x073A5C, 0x073A5C)]
FRAME_BOTTOM_ROWS = [rgb(c) for c in (0x15384C, 0x073A5C, 0x15384C, 0x15384C)]

HEIGHT = 27
FACE_TOP, FACE_BOTTOM = 1, 18  # the face rows, which are also the hit rows


class Look:
    """How a face is painted: a border, a two-part gloss, a bevel, a glow."""

    def __init__(self, border, top, bottom, bevel_light=None, bevel_dark=None, glow=None,
                 glow_strength=0.0, outline=0x0B3442, glyph=0xFFFFFF, pressed=False):
        self.border = rgb(border)
        self.top = tuple(rgb(c) for c in top)        # rows of the upper half, from, to
        self.bottom = tuple(rgb(c) for c in bottom)  # rows of the lower half, from, to
        self.bevel_light = rgb(bevel_light) if bevel_light is not None else None
        self.bevel_dark = rgb(bevel_dark) if bevel_dark is not None else None
        self.glow = rgb(glow) if glow is not None else None
        self.glow_strength = glow_strength
        self.outline = rgb(outline)
        self.glyph = rgb(glyph)
        self.pressed = pressed


LOOKS = {
    # Resting in the foreground: teal with a light bevel.
    "NORM": Look(border=0x0E4A5E, top=(0x9FD0DC, 0x5CA4B7), bottom=(0x2A8199, 0x3B93A9),
                 bevel_light=0xD4EDF3, bevel_dark=0x1A6478),
    # Resting, window inactive: a flatter teal.
    "DEAC": Look(border=0x2A6D80, top=(0x4C93A6, 0x4590A3), bottom=(0x3F899C, 0x3C8699),
                 bevel_light=0x62A2B3, outline=0x245F70, glyph=0xF2F6F7),
    # Pointer over it: glossy bright blue.
    "FOCUS": Look(border=0x0B3C8C, top=(0xA8DAFF, 0x5CB1FF), bottom=(0x1C7CF2, 0x3FA0FF),
                  bevel_light=0xE6F5FF, bevel_dark=0x1464C8, glow=0x8FE0FF,
                  glow_strength=0.35, outline=0x082A60),
    # Pressed: darker blue with a cyan glow.
    "PUSH": Look(border=0x061E4A, top=(0x23528F, 0x1C4681), bottom=(0x123870, 0x143C76),
                 bevel_dark=0x0A2654, glow=0x3FF2FF, glow_strength=0.95, outline=0x061E4A,
                 pressed=True),
}

CLOSE_LOOKS = {
    # Resting in the foreground: glossy red.
    "NORM": Look(border=0x5A0E08, top=(0xF6A493, 0xE2543F), bottom=(0xB82819, 0xD2432D),
                 bevel_light=0xFFD8CE, bevel_dark=0x8E1C10, outline=0x4A0A04),
    # Inactive: teal like the other buttons, not red.
    "DEAC": LOOKS["DEAC"],
    # Pointer over it: bright red-orange with a yellow glow at the bottom.
    "FOCUS": Look(border=0x7A2A08, top=(0xFFB890, 0xFF7C48), bottom=(0xF45A22, 0xF46428),
                  bevel_light=0xFFE2CC, glow=0xFFE84A, glow_strength=1.0, outline=0x5A1E04),
    # Pressed: dark red-brown with an orange glow.
    "PUSH": Look(border=0x2E0A04, top=(0x7A3222, 0x672819), bottom=(0x501A10, 0x521C12),
                 bevel_dark=0x240802, glow=0xFF9A2A, glow_strength=0.9, outline=0x2A0802,
                 pressed=True),
}


# --- Glyphs: sets of (x, y) pixels on a face of a given width. ---

def outlined_box(left, top, right, bottom, thick_top):
    """A window outline from (left, top) to (right, bottom), both included."""
    pixels = set()
    for x in range(left, right + 1):
        for y in range(top, top + thick_top):
            pixels.add((x, y))
        pixels.add((x, bottom))
    for y in range(top, bottom + 1):
        pixels.add((left, y))
        pixels.add((right, y))
    return pixels


def glyph_minimise(width):
    left = width // 2 - 4
    return {(x, y) for x in range(left, left + 8) for y in (12, 13)}


def glyph_maximise(width):
    left = width // 2 - 5
    return outlined_box(left, 5, left + 9, 13, thick_top=2)


def glyph_restore(width):
    left = width // 2 - 5
    back = outlined_box(left + 2, 4, left + 9, 10, thick_top=2)
    front_box = (left, 7, left + 7, 13)
    hidden = {(x, y) for x in range(front_box[0], front_box[2] + 1)
              for y in range(front_box[1], front_box[3] + 1)}
    return (back - hidden) | outlined_box(*front_box, thick_top=2)


def glyph_close(width):
    left = width // 2 - 5
    pixels = set()
    for i in range(9):
        y = 5 + i
        for x in (left + i, left + i + 1, left + 9 - i, left + 8 - i):
            pixels.add((x, y))
    return pixels


# --- Pictures ---

def bar_background(width):
    return [[BAR_ROWS[y]] * width for y in range(HEIGHT)]


def paint_face(picture, width, look, glyph):
    right = width - 1
    for y in range(FACE_TOP, FACE_BOTTOM + 1):
        for x in range(width):
            corner = x in (0, right) and y in (FACE_TOP, FACE_BOTTOM)
            if corner:
                continue  # rounded corners: the bar shows through
            if x in (0, right) or y in (FACE_TOP, FACE_BOTTOM):
                picture[y][x] = look.border
            else:
                picture[y][x] = face_colour(x, y, width, look)

    if look.pressed:
        glyph = {(x + 1, y + 1) for x, y in glyph}  # pressed in: the glyph sinks
    inside = {(x, y) for x in range(1, right) for y in range(FACE_TOP + 1, FACE_BOTTOM)}
    outline = {(x + dx, y + dy) for x, y in glyph for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
    for x, y in (outline - glyph) & inside:
        picture[y][x] = look.outline
    for x, y in glyph & inside:
        picture[y][x] = look.glyph


def face_colour(x, y, width, look):
    first, last = FACE_TOP + 1, FACE_BOTTOM - 1  # rows 2..17
    middle = (first + last + 1) // 2             # the gloss line between halves
    if y < middle:
        colour = mix(look.top[0], look.top[1], (y - first) / max(1, middle - 1 - first))
    else:
        colour = mix(look.bottom[0], look.bottom[1], (y - middle) / max(1, last - middle))

    if look.glow is not None:
        dx = (x - (width - 1) / 2) / (width * 0.45)
        dy = (y - last) / 8.0
        distance = math.hypot(dx, dy)
        colour = mix(colour, look.glow, max(0.0, 1.0 - distance) ** 1.2 * look.glow_strength)

    if look.bevel_light is not None and (y == first or x == 1):
        colour = mix(colour, look.bevel_light, 0.7 if y == first else 0.4)
    if look.bevel_dark is not None and (y == last or x == width - 2):
        colour = mix(colour, look.bevel_dark, 0.6)
    if look.pressed and look.bevel_dark is not None and (y == first or x == 1):
        colour = mix(colour, look.bevel_dark, 0.7)  # pressed in: the shadow falls inside
    return colour


def button_picture(width, look, glyph):
    picture = bar_background(width)
    paint_face(picture, width, look, glyph)
    return picture


# --- Files ---

def bmp_bytes(picture):
    height, width = len(picture), len(picture[0])
    row_size = (width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(picture):  # bottom-up
        line = bytearray()
        for red, green, blue in row:
            line += bytes((blue, green, red))
        line += bytes(row_size - len(line))
        pixels += line
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + bytes(pixels)


def all_pictures():
    pictures = {
        "BMP_BAR_ACTIVE": [[colour] for colour in BAR_ROWS],
        "BMP_FRAME": [list(FRAME_COLUMNS)],
        "BMP_FRAME_BOTTOM": [[colour] for colour in FRAME_BOTTOM_ROWS],
    }
    buttons = (("MIN", 26, glyph_minimise, LOOKS), ("MAX", 26, glyph_maximise, LOOKS),
               ("RES", 26, glyph_restore, LOOKS), ("EXIT", 44, glyph_close, CLOSE_LOOKS))
    for name, width, glyph, looks in buttons:
        for state in ("NORM", "DEAC", "FOCUS", "PUSH"):
            pictures[f"BMP_{name}_{state}"] = button_picture(width, looks[state], glyph(width))
    return pictures


def rc_text(names):
    lines = ["// Bitmaps of the custom window frame, written by scripts/make_frame_bitmaps.py.\n"]
    lines += [f'{name} BITMAP "{name.lower()}.bmp"\n' for name in names]
    return "".join(lines).encode()


def main():
    check = "--check" in sys.argv[1:]
    pictures = all_pictures()
    outputs = {f"{name.lower()}.bmp": bmp_bytes(picture) for name, picture in pictures.items()}
    outputs["frame_bitmaps.rc"] = rc_text(pictures)
    stale = []
    for file_name, content in outputs.items():
        path = RESOURCES / file_name
        if check:
            if not path.exists() or path.read_bytes() != content:
                stale.append(file_name)
        else:
            path.write_bytes(content)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
