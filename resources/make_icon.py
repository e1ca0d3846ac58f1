#!/usr/bin/env python3
"""Draws the program icon "ID3ICON": a price tag with a pair of music notes.

Writes id3icon.ico beside this script: one 48 by 48 image, 32 bits per pixel
(BGRA with alpha, plus the 1-bit mask that older readers expect). Uses only
the standard library; run it again after changing the drawing and commit
the output.
"""
import math
import os
import struct

SIZE = 48
SAMPLES = 4  # per pixel and axis, for smooth edges

TAG = [(3.0, 24.0), (15.0, 7.0), (42.0, 7.0), (45.0, 10.0),
       (45.0, 38.0), (42.0, 41.0), (15.0, 41.0)]
HOLE = (11.5, 24.0, 2.8)
OUTLINE_WIDTH = 1.3
TAG_TOP = (64, 140, 214)
TAG_BOTTOM = (22, 84, 150)
OUTLINE = (12, 44, 84)
NOTE = (255, 255, 255)
BEAM = [(26.2, 15.0), (39.8, 11.0), (39.8, 14.6), (26.2, 18.6)]
STEMS = [(26.2, 15.0, 27.9, 32.5), (38.1, 11.0, 39.8, 29.5)]
HEADS = [(23.6, 32.8), (35.5, 29.8)]
HEAD_RADII = (4.0, 2.9)
HEAD_TILT = math.radians(-22)


def inside_polygon(x, y, points):
    inside = False
    count = len(points)
    for i in range(count):
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % count]
        if (y1 > y) != (y2 > y):
            cross = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
            if x < cross:
                inside = not inside
    return inside


def distance_to_edges(x, y, points):
    best = float("inf")
    count = len(points)
    for i in range(count):
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % count]
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - (x1 + t * dx), y - (y1 + t * dy)))
    return best


def in_note(x, y):
    if inside_polygon(x, y, BEAM):
        return True
    for left, top, right, bottom in STEMS:
        if left <= x <= right and top <= y <= bottom:
            return True
    a, b = HEAD_RADII
    for cx, cy in HEADS:
        dx, dy = x - cx, y - cy
        u = dx * math.cos(HEAD_TILT) + dy * math.sin(HEAD_TILT)
        v = -dx * math.sin(HEAD_TILT) + dy * math.cos(HEAD_TILT)
        if (u / a) ** 2 + (v / b) ** 2 <= 1.0:
            return True
    return False


def sample(x, y):
    """Colour and opacity (0 or 1) of one point of the drawing."""
    hx, hy, hr = HOLE
    hole_distance = math.hypot(x - hx, y - hy)
    if not inside_polygon(x, y, TAG) or hole_distance < hr:
        return (0, 0, 0), 0.0
    if distance_to_edges(x, y, TAG) < OUTLINE_WIDTH or hole_distance < hr + OUTLINE_WIDTH:
        return OUTLINE, 1.0
    if in_note(x, y):
        return NOTE, 1.0
    t = (y - 7.0) / 34.0
    return tuple(round(top + (bottom - top) * t) for top, bottom in zip(TAG_TOP, TAG_BOTTOM)), 1.0


def render():
    """Rows of (r, g, b, a) pixels, top row first."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            red = green = blue = alpha = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour, opacity = sample(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    red += colour[0] * opacity
                    green += colour[1] * opacity
                    blue += colour[2] * opacity
                    alpha += opacity
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(red / alpha), round(green / alpha), round(blue / alpha),
                            round(255 * alpha / SAMPLES ** 2)))
        rows.append(row)
    return rows


def ico_bytes(rows):
    pixels = bytearray()
    for row in reversed(rows):  # DIBs run bottom-up
        for red, green, blue, alpha in row:
            pixels += bytes((blue, green, red, alpha))
    mask_stride = ((SIZE + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, (_, _, _, alpha) in enumerate(row):
            if alpha == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "id3icon.ico")
    with open(target, "wb") as out:
        out.write(ico_bytes(render()))


if __name__ == "__main__":
    main()
