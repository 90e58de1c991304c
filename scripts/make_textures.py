#!/usr/bin/env python3
"""Draws the on-screen joystick's artwork into content/textures/ui/ and the hostage's smile into
content/textures/enemies/.

White RGBA PNGs whose alpha carries the shape (the UI image's colour tints them), with
anti-aliased edges, written with the standard library only, so running it again gives the same
files byte for byte:
  joystick_ring.png  256 x 256: a ring with a faint filled inside, the stick's reach
  joystick_knob.png  128 x 128: a disc with a soft rim, the finger's place
  smile.png          128 x 128: a smiling face (a disc with the eyes and the grin cut out), shown
                     above a hostage as it is saved

Usage: scripts/make_textures.py [content dir]   (default: the content/ folder beside scripts/)
"""

import math
import os
import struct
import sys
import zlib


def write_png(path, size, alpha_at):
    """Writes a size x size white image whose alpha at pixel centre (x, y) is alpha_at(x, y)."""
    rows = bytearray()
    for y in range(size):
        rows.append(0)  # no filter
        for x in range(size):
            a = max(0.0, min(1.0, alpha_at(x + 0.5, y + 0.5)))
            rows += bytes((255, 255, 255, int(round(a * 255))))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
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
    faces = os.path.join(content, "textures", "enemies")
    os.makedirs(faces, exist_ok=True)
    write_png(os.path.join(faces, "smile.png"), 128, smile(128))


if __name__ == "__main__":
    main()
