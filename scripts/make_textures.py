#!/usr/bin/env python3
"""Draws the UI artwork into content/textures/ui/ and the hostage's smile into
content/textures/enemies/.

RGBA PNGs, white where the UI image's colour is to show (it tints them) and alpha carrying the
shape, with anti-aliased edges, written with the standard library only, so running it again
gives the same files byte for byte:
  joystick_ring.png  256 x 256: a ring with a faint filled inside, the stick's reach
  joystick_knob.png  128 x 128: a disc with a soft rim, the finger's place
  heart.png          128 x 128: a heart, pure white inside (so it shows its tint exactly) with a
                     darker rim for a bold outline
  star.png           128 x 128: a five-pointed star, the won result's badge
  cross.png          128 x 128: a diagonal cross, the lost result's badge
  panel.png          410 x 380: a rounded panel for the result window (its 820 x 760 shape)
  button.png         260 x 70: a rounded button with a darker lower lip (the 520 x 140 shape)
  pill.png           256 x 64: a rounded bar (badges and bars)
  title_backdrop.png 4 x 256: the title screen's sky, deep navy at the bottom to teal at the top
                     (drawn in its own colours, tinted white)
  enemies/smile.png  128 x 128: a smiling face (a disc with the eyes and the grin cut out), shown
                     above a hostage as it is saved

Usage: scripts/make_textures.py [content dir]   (default: the content/ folder beside scripts/)
"""

import math
import os
import struct
import sys
import zlib


def channel(v):
    return int(round(max(0.0, min(1.0, v)) * 255))


def write_png(path, size, alpha_at, height=None, shade_at=None):
    """Writes a size x height (square by default) image whose alpha at pixel centre (x, y), y
    down, is alpha_at(x, y), white or the grey shade_at(x, y)."""
    height = size if height is None else height

    def rgba(x, y):
        v = 1.0 if shade_at is None else shade_at(x, y)
        return (v, v, v, alpha_at(x, y))

    write_rgba(path, size, height, rgba)


def write_rgba(path, width, height, rgba_at):
    """Writes a width x height image whose colour at pixel centre (x, y), y down, is rgba_at(x, y)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows += bytes(channel(c) for c in rgba_at(x + 0.5, y + 0.5))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def coverage(distance_inside):
    """Anti-aliasing: how much of a pixel lies inside an edge `distance_inside` pixels away."""
    return max(0.0, min(1.0, distance_inside + 0.5))


def ring(size):
    centre = size / 2
    outer = centre - 2
    inner = outer - size * 0.06

    def alpha(x, y):
        r = math.hypot(x - centre, y - centre)
        band = min(coverage(outer - r), coverage(r - inner))
        fill = 0.18 * coverage(inner - r)
        return max(band, fill)

    return alpha


def knob(size):
    centre = size / 2
    outer = centre - 2

    def alpha(x, y):
        r = math.hypot(x - centre, y - centre)
        rim = 0.75 + 0.25 * min(1.0, max(0.0, (outer - r) / (size * 0.12)))
        return coverage(outer - r) * rim

    return alpha


def heart_distance(size):
    """Signed distance in pixels to a heart's outline (positive inside): a square standing on a
    corner with a disc on each of its two upper sides."""
    h = size * 0.29                    # half the square's side, the discs' radius
    c = size / 2
    cy = size / 2 + size * 0.04        # the square's centre (y down), so the heart sits centred
    k = math.sqrt(0.5)

    def distance(x, y):
        dx, dy = x - c, y - cy
        u, v = (dx - dy) * k, (dx + dy) * k
        square = h - max(abs(u), abs(v))
        left = h - math.hypot(dx + h * k, dy + h * k)
        right = h - math.hypot(dx - h * k, dy + h * k)
        return max(square, left, right)

    return distance


def heart(size):
    distance = heart_distance(size)
    return lambda x, y: coverage(distance(x, y))


def heart_shade(size):
    distance = heart_distance(size)
    rim = size * 0.06

    def shade(x, y):
        # White inside, a darker band along the outline.
        return 1.0 if distance(x, y) > rim else 0.62

    return shade


def star(size):
    c = size / 2
    outer = size * 0.47
    inner = outer * 0.45
    corners = []
    for k in range(10):
        radius = outer if k % 2 == 0 else inner
        angle = -math.pi / 2 + k * math.pi / 5
        corners.append((c + radius * math.cos(angle), c + size * 0.03 + radius * math.sin(angle)))

    def inside(x, y):
        # Even-odd rule over the star's outline.
        hit = False
        for i in range(len(corners)):
            (ax, ay), (bx, by) = corners[i], corners[(i + 1) % len(corners)]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit

    def alpha(x, y):
        # 4 x 4 samples a pixel for the edges.
        n = 0
        for i in range(4):
            for j in range(4):
                n += inside(x - 0.5 + (i + 0.5) / 4, y - 0.5 + (j + 0.5) / 4)
        return n / 16

    return alpha


def cross(size):
    c = size / 2
    half_length = size * 0.4
    half_width = size * 0.11

    def bar_distance(x, y, angle):
        u = (x - c) * math.cos(angle) + (y - c) * math.sin(angle)
        v = -(x - c) * math.sin(angle) + (y - c) * math.cos(angle)
        return min(half_length - abs(u), half_width - abs(v))

    return lambda x, y: coverage(max(bar_distance(x, y, math.pi / 4), bar_distance(x, y, -math.pi / 4)))


def rounded(width, height, radius):
    def distance(x, y):
        qx = abs(x - width / 2) - (width / 2 - radius - 1)
        qy = abs(y - height / 2) - (height / 2 - radius - 1)
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0)
        return radius - outside

    return distance


def panel(width, height, radius):
    distance = rounded(width, height, radius)
    return lambda x, y: coverage(distance(x, y))


def button_shade(width, height):
    lip = height * 0.14

    def shade(x, y):
        # A darker lip along the bottom edge, so the button reads as raised.
        return 0.72 if y > height - lip else 1.0

    return shade


def title_backdrop(width, height):
    bottom = (0.043, 0.063, 0.129)   # deep navy
    middle = (0.067, 0.176, 0.298)
    top = (0.086, 0.396, 0.471)      # teal

    def rgba(x, y):
        t = 1.0 - y / height         # 0 at the bottom, 1 at the top
        if t < 0.55:
            a, b, k = bottom, middle, t / 0.55
        else:
            a, b, k = middle, top, (t - 0.55) / 0.45
        return tuple(a[i] + (b[i] - a[i]) * k for i in range(3)) + (1.0,)

    return rgba


def smile(size):
    centre = size / 2
    outer = centre - 2
    eye_r = size * 0.075
    eyes = ((centre - size * 0.16, centre - size * 0.13), (centre + size * 0.16, centre - size * 0.13))
    grin_r = size * 0.26          # the grin is the lower part of a ring about the centre
    grin_half = size * 0.045

    def alpha(x, y):
        r = math.hypot(x - centre, y - centre)
        face = coverage(outer - r)
        hole = 0.0
        for ex, ey in eyes:
            hole = max(hole, coverage(eye_r - math.hypot(x - ex, y - ey)))
        if y > centre + size * 0.02:  # image rows go down, so this is the lower half
            hole = max(hole, coverage(grin_half - abs(r - grin_r)))
        return face * (1.0 - hole)

    return alpha


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
    out = os.path.join(content, "textures", "ui")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "joystick_ring.png"), 256, ring(256))
    write_png(os.path.join(out, "joystick_knob.png"), 128, knob(128))
    write_png(os.path.join(out, "heart.png"), 128, heart(128), shade_at=heart_shade(128))
    write_png(os.path.join(out, "star.png"), 128, star(128))
    write_png(os.path.join(out, "cross.png"), 128, cross(128))
    write_png(os.path.join(out, "panel.png"), 410, panel(410, 380, 30), height=380)
    write_png(os.path.join(out, "button.png"), 260, panel(260, 70, 20), height=70, shade_at=button_shade(260, 70))
    write_png(os.path.join(out, "pill.png"), 256, panel(256, 64, 31), height=64)
    write_rgba(os.path.join(out, "title_backdrop.png"), 4, 256, title_backdrop(4, 256))
    faces = os.path.join(content, "textures", "enemies")
    os.makedirs(faces, exist_ok=True)
    write_png(os.path.join(faces, "smile.png"), 128, smile(128))


if __name__ == "__main__":
    main()
