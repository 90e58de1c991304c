#!/usr/bin/env python3
"""Builds the game's low-poly models into content/models/ as binary glTF 2.0 (.glb).

Every model is made here from boxes and six- to eight-sided prisms, written with the standard
library only, so running it again gives the same files byte for byte:
  Humanoid.glb  the enemy: scene roots "Body" (the skinned mesh) and "Hips" (the skeleton root),
                15 bones, clips "Idle" (loop, 2 s) and "Run" (loop, 0.7 s)
  Hostage.glb   the same rig and names in another palette, clips "Sit" (loop, sitting on the floor
                hugging the knees) and "Stand" (1.2 s, rising to its feet)
  Hand.glb      the player's right arm seen in first person: roots "Arm" (the skinned mesh) and
                "UpperArm.R" > LowerArm.R > Hand.R > Thumb.R, Index.R, Fingers.R, pointing +Z from
                the shoulder at the origin; pose clips "Pistol", "Fist" and "Grab"
  Pistol.glb    "Pistol" > "Frame", "Barrel" (the slide), "Trigger" (meshes), "Muzzle" (empty at
                the barrel's tip, pointing +Z) and "Grip" (empty where the hand holds it)
  Door.glb      an elevator door: "Door" > "Frame", "LeafLeft", "LeafRight"; clips "Closed" (loop,
                leaves shut) and "OpenTheDoor" (1 s, the leaves slide apart into the frame)

Conventions:
  - Everything is built in engine space (left-handed: +X right, +Y up, +Z forward) and mirrored in
    X when written, as glTF's +X is the engine's left: positions and normals (x, y, z) ->
    (-x, y, z), rotations (x, y, z, w) -> (x, -y, -z, w). The file therefore holds ordinary
    glTF: right-handed, counter-clockwise front faces.
  - Sizes in metres, feet (or the bottom) at y = 0, characters facing +Z.
  - Flat shading: every triangle has its own three vertices and its face normal.
  - Each body part is a separate closed piece weighted fully to one bone; a model has a small
    palette of materials and a mesh has one primitive per material.
  - Bones rest unrotated, so a bone's inverse bind matrix is a translation.
  - Clips key every bone they move with LINEAR keys at most 30 a second; a looping clip's last key
    repeats its first.

Usage:
  scripts/make_models.py [content dir]            write the models (default: content/ beside scripts/)
  scripts/make_models.py --check [content dir]    rebuild in memory, compare with the files byte for
                                                  byte and validate what the files hold; exit 1 on any
                                                  fault
  scripts/make_models.py --preview DIR [content dir]  draw each model's clips from three sides into
                                                  DIR/<model>.png (flat-shaded orthographic
                                                  projections, to look at the art)
"""

import json
import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------------------------
# Vectors and rotations (engine space; quaternions are (x, y, z, w), a * b applies b first)


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def normalize(a):
    n = length(a)
    return (a[0] / n, a[1] / n, a[2] / n)


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


IDENTITY = (0.0, 0.0, 0.0, 1.0)
X_AXIS, Y_AXIS, Z_AXIS = (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0)


def q_axis(axis, degrees):
    """A turn of `degrees` about `axis`; +90 about X takes forward to down, about Y forward to right."""
    axis = normalize(axis)
    h = math.radians(degrees) * 0.5
    s = math.sin(h)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))


def q_mul(a, b):
    return (a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
            a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
            a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2])


def q_chain(*qs):
    """q_chain(a, b, c) = a * b * c: c is applied first."""
    out = IDENTITY
    for q in qs:
        out = q_mul(out, q)
    return out


def q_conj(q):
    return (-q[0], -q[1], -q[2], q[3])


def q_normalize(q):
    n = math.sqrt(sum(c * c for c in q))
    return tuple(c / n for c in q)


def q_rotate(q, v):
    u = (q[0], q[1], q[2])
    t = scale(cross(u, v), 2.0)
    return add(add(v, scale(t, q[3])), cross(u, t))


def q_from_to(a, b):
    """The shortest turn taking direction a onto direction b."""
    a, b = normalize(a), normalize(b)
    c = dot(a, b)
    if c < -0.999999:
        axis = cross(a, X_AXIS) if abs(a[0]) < 0.9 else cross(a, Y_AXIS)
        return q_axis(axis, 180.0)
    v = cross(a, b)
    return q_normalize((v[0], v[1], v[2], 1.0 + c))


def q_slerp(a, b, t):
    d = sum(x * y for x, y in zip(a, b))
    if d < 0.0:
        b, d = tuple(-c for c in b), -d
    if d > 0.9995:
        return q_normalize(tuple(x + (y - x) * t for x, y in zip(a, b)))
    th = math.acos(d)
    sa, sb = math.sin((1.0 - t) * th) / math.sin(th), math.sin(t * th) / math.sin(th)
    return tuple(x * sa + y * sb for x, y in zip(a, b))


def smoothstep(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3.0 - 2.0 * t)


def f32(x):
    """x rounded to the nearest 32-bit float, as the file will hold it."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


# ---------------------------------------------------------------------------------------------
# Closed low-poly pieces


class Piece:
    """A closed solid: triangles (three points each, counter-clockwise seen from outside by the
    ordinary cross product, in engine space), one material, one bone (or rigid node)."""

    def __init__(self, triangles, material, bone):
        self.triangles = triangles
        self.material = material
        self.bone = bone


def ngon(rx, rz, sides, phase=None):
    """A ring's outline: `sides` points on an ellipse, counter-clockwise from the first axis."""
    if phase is None:
        phase = math.pi / sides
    return [(rx * math.cos(phase + 2 * math.pi * i / sides), rz * math.sin(phase + 2 * math.pi * i / sides)) for i in range(sides)]


def rect(hx, hz, ox=0.0, oz=0.0):
    """A ring's outline: a rectangle of half sizes hx, hz centred at (ox, oz)."""
    return [(ox - hx, oz - hz), (ox + hx, oz - hz), (ox + hx, oz + hz), (ox - hx, oz + hz)]


def shifted(outline, ox, oz):
    return [(x + ox, z + oz) for x, z in outline]


def frame_along(direction):
    """Two axes u, v across `direction` with u x v = direction, u as close to +X as it can be."""
    d = normalize(direction)
    ref = X_AXIS if abs(d[0]) < 0.9 else Y_AXIS
    u = normalize(sub(ref, scale(d, dot(ref, d))))
    v = cross(d, u)
    return u, v


def loft(start, end, sections, material, bone):
    """A prism from `start` to `end` through rings: sections are (t along the axis, outline), the
    outlines all with the same number of points, closed by a cap at each end."""
    d = sub(end, start)
    u, v = frame_along(d)
    rings = []
    for t, outline in sections:
        c = add(start, scale(d, t))
        rings.append([add(c, add(scale(u, x), scale(v, y))) for x, y in outline])
    return Piece(loft_rings(rings), material, bone)


def loft_rings(rings):
    """Triangles of a closed prism through rings of points (all going the same way round), faces
    turned outward."""
    tris = []
    n = len(rings[0])
    for lo, hi in zip(rings, rings[1:]):
        for i in range(n):
            j = (i + 1) % n
            tris.append((lo[i], lo[j], hi[j]))
            tris.append((lo[i], hi[j], hi[i]))
    first, last = rings[0], rings[-1]
    for i in range(1, n - 1):
        tris.append((last[0], last[i], last[i + 1]))
        tris.append((first[0], first[i + 1], first[i]))
    if piece_volume(tris) < 0.0:  # the rings went the other way round: turn every face outward
        tris = [(a, c, b) for a, b, c in tris]
    return tris


def box(lo, hi, material, bone, top_shrink=(0.0, 0.0, 0.0, 0.0)):
    """An upright box from corner lo to corner hi; top_shrink (left, right, back, front) pulls the
    top face in to taper it."""
    sl, sr, sb, sf = top_shrink
    bottom = [(lo[0], lo[1], hi[2]), (hi[0], lo[1], hi[2]), (hi[0], lo[1], lo[2]), (lo[0], lo[1], lo[2])]
    top = [(lo[0] + sl, hi[1], hi[2] - sf), (hi[0] - sr, hi[1], hi[2] - sf), (hi[0] - sr, hi[1], lo[2] + sb), (lo[0] + sl, hi[1], lo[2] + sb)]
    return Piece(loft_rings([bottom, top]), material, bone)


def piece_volume(tris):
    return sum(dot(a, cross(b, c)) for a, b, c in tris) / 6.0


def check_piece(piece, label):
    """A piece must be closed (every edge met once each way) and face outward."""
    edges = {}
    for a, b, c in piece.triangles:
        for p, q in ((a, b), (b, c), (c, a)):
            key = (tuple(round(x, 7) for x in p), tuple(round(x, 7) for x in q))
            edges[key] = edges.get(key, 0) + 1
    for (p, q), count in edges.items():
        if edges.get((q, p), 0) != count:
            raise SystemExit("make_models: %s: a piece on %s is not closed" % (label, piece.bone))
    if piece_volume(piece.triangles) <= 0.0:
        raise SystemExit("make_models: %s: a piece on %s faces inward" % (label, piece.bone))


# ---------------------------------------------------------------------------------------------
# Rigs and poses


class Rig:
    """Bones by name with their parent and rest position (model space); bones rest unrotated."""

    def __init__(self, bones, tips):
        self.names = [b[0] for b in bones]
        self.parent = {b[0]: b[1] for b in bones}
        self.rest = {b[0]: b[2] for b in bones}
        self.tips = tips  # bone -> rest point a bone without a child bone reaches (ankles, fingertips)
        self.index = {n: i for i, n in enumerate(self.names)}

    def local_offset(self, name):
        p = self.parent[name]
        return self.rest[name] if p is None else sub(self.rest[name], self.rest[p])

    def end_of(self, name):
        """The rest point a bone points at: its first child's head, else its tip."""
        for n in self.names:
            if self.parent[n] == name:
                return self.rest[n]
        return self.tips[name]

    def world(self, locals_, root_translation=None):
        """World (rotation, position) of every bone for local rotations and the root's translation."""
        out = {}
        for n in self.names:
            p = self.parent[n]
            q = locals_.get(n, IDENTITY)
            if p is None:
                pos = root_translation if root_translation is not None else self.rest[n]
                out[n] = (q, pos)
            else:
                pq, pp = out[p]
                out[n] = (q_mul(pq, q), add(pp, q_rotate(pq, self.local_offset(n))))
        return out


def posed_points(rig, pieces, world):
    """Every triangle of the pieces moved by its bone's pose: [(a, b, c, piece)]."""
    out = []
    for piece in pieces:
        q, pos = world[piece.bone]
        rest = rig.rest[piece.bone]
        for tri in piece.triangles:
            out.append((tuple(add(pos, q_rotate(q, sub(p, rest))) for p in tri), piece))
    return out


def lowest_point(rig, pieces, world):
    return min(p[1] for tri, _ in posed_points(rig, pieces, world) for p in tri)


def two_bone(root, upper, lower, target, hint):
    """Places a two-bone limb from `root` with the given lengths so its end reaches `target`
    (stretched straight toward it when out of reach), the middle joint bent toward `hint`.
    Returns (middle joint, end)."""
    d = sub(target, root)
    dist = max(abs(upper - lower) + 1e-4, min(upper + lower - 1e-4, length(d)))
    dn = normalize(d)
    cos_a = (upper * upper + dist * dist - lower * lower) / (2.0 * upper * dist)
    sin_a = math.sqrt(max(0.0, 1.0 - cos_a * cos_a))
    h = sub(hint, scale(dn, dot(hint, dn)))
    perp = normalize(h)
    middle = add(root, add(scale(dn, upper * cos_a), scale(perp, upper * sin_a)))
    return middle, add(root, scale(dn, dist))


class Pose:
    """One key of a character: the root's translation, local rotations, and limbs placed by
    reaching (a target for the limb's end and the way its middle joint bends)."""

    def __init__(self, root, locals_=None, reach=None):
        self.root = root
        self.locals = dict(locals_ or {})
        self.reach = dict(reach or {})  # upper bone -> (target, bend hint)

    def blend(self, other, t):
        names = set(self.locals) | set(other.locals)
        locals_ = {n: q_slerp(self.locals.get(n, IDENTITY), other.locals.get(n, IDENTITY), t) for n in sorted(names)}
        reach = {}
        for n in sorted(set(self.reach) & set(other.reach)):
            (ta, ha), (tb, hb) = self.reach[n], other.reach[n]
            reach[n] = (lerp(ta, tb, t), normalize(lerp(ha, hb, t)))
        return Pose(lerp(self.root, other.root, t), locals_, reach)

    def resolve(self, rig):
        """Local rotations of every bone, the reaching limbs solved in model space."""
        locals_ = dict(self.locals)
        for upper, (target, hint) in sorted(self.reach.items()):
            lower = next(n for n in rig.names if rig.parent[n] == upper)
            world = rig.world(locals_, self.root)
            parent_q = world[rig.parent[upper]][0]
            root = world[upper][1]
            upper_len = length(rig.local_offset(lower))
            lower_len = length(sub(rig.end_of(lower), rig.rest[lower]))
            middle, end = two_bone(root, upper_len, lower_len, target, hint)
            rest_upper = sub(rig.rest[lower], rig.rest[upper])
            upper_q = q_mul(q_from_to(q_rotate(parent_q, rest_upper), sub(middle, root)), parent_q)
            rest_lower = sub(rig.end_of(lower), rig.rest[lower])
            lower_q = q_mul(q_from_to(q_rotate(upper_q, rest_lower), sub(end, middle)), upper_q)
            locals_[upper] = q_mul(q_conj(parent_q), upper_q)
            locals_[lower] = q_mul(q_conj(upper_q), lower_q)
        return locals_


# ---------------------------------------------------------------------------------------------
# The humanoid (the enemy and, in its own palette, the hostage)

HUMAN_BONES = [
    ("Hips", None, (0.0, 0.98, 0.0)),
    ("Spine", "Hips", (0.0, 1.08, 0.0)),
    ("Chest", "Spine", (0.0, 1.26, 0.0)),
    ("Neck", "Chest", (0.0, 1.49, 0.0)),
    ("Head", "Neck", (0.0, 1.57, 0.0)),
    ("UpperArm.L", "Chest", (-0.2, 1.45, 0.0)),
    ("LowerArm.L", "UpperArm.L", (-0.22, 1.17, 0.0)),
    ("Hand.L", "LowerArm.L", (-0.235, 0.92, 0.0)),
    ("UpperArm.R", "Chest", (0.2, 1.45, 0.0)),
    ("LowerArm.R", "UpperArm.R", (0.22, 1.17, 0.0)),
    ("Hand.R", "LowerArm.R", (0.235, 0.92, 0.0)),
    ("UpperLeg.L", "Hips", (-0.095, 0.92, 0.0)),
    ("LowerLeg.L", "UpperLeg.L", (-0.095, 0.5, 0.0)),
    ("UpperLeg.R", "Hips", (0.095, 0.92, 0.0)),
    ("LowerLeg.R", "UpperLeg.R", (0.095, 0.5, 0.0)),
]
HUMAN_TIPS = {"Head": (0.0, 1.8, 0.0), "Hand.L": (-0.24, 0.76, 0.0), "Hand.R": (0.24, 0.76, 0.0),
              "LowerLeg.L": (-0.095, 0.085, 0.0), "LowerLeg.R": (0.095, 0.085, 0.0)}
HUMAN_RIG = Rig(HUMAN_BONES, HUMAN_TIPS)


def limb(rig, bone, sections, material, start_pad=0.0):
    """A prism along a bone from its head (moved back by start_pad) to where it points."""
    head, end = rig.rest[bone], rig.end_of(bone)
    d = normalize(sub(end, head))
    return loft(sub(head, scale(d, start_pad)), end, sections, material, bone)


def human_pieces(hair):
    """The body's pieces; `hair` names the material of the hair, shoes and belt."""
    r = HUMAN_RIG
    pieces = []
    # Torso: the pelvis in trousers with a belt, the belly and the chest in the shirt; wide at the
    # shoulders, narrowing to the waist.
    pieces.append(loft((0, 0.85, 0), (0, 1.08, 0), [(0.0, ngon(0.15, 0.1, 8)), (0.55, ngon(0.155, 0.102, 8)), (1.0, ngon(0.143, 0.095, 8))], "Trousers", "Hips"))
    pieces.append(loft((0, 1.02, 0), (0, 1.065, 0), [(0.0, ngon(0.155, 0.106, 8)), (1.0, ngon(0.152, 0.104, 8))], hair, "Hips"))
    pieces.append(loft((0, 1.06, 0), (0, 1.27, 0), [(0.0, ngon(0.145, 0.096, 8)), (1.0, ngon(0.165, 0.106, 8))], "Shirt", "Spine"))
    pieces.append(loft((0, 1.26, 0), (0, 1.51, 0), [(0.0, ngon(0.165, 0.106, 8)), (0.55, ngon(0.205, 0.12, 8)), (1.0, ngon(0.165, 0.095, 8))], "Shirt", "Chest"))
    # Neck and head: a faceted head with a chin, a nose and eyes, hair higher at the front.
    pieces.append(loft((0, 1.47, 0), (0, 1.6, 0), [(0.0, ngon(0.05, 0.05, 6)), (1.0, ngon(0.046, 0.046, 6))], "Skin", "Neck"))
    pieces.append(loft((0, 1.555, 0), (0, 1.8, 0), [
        (0.0, shifted(ngon(0.055, 0.06, 8), 0, 0.02)),
        (0.2, shifted(ngon(0.085, 0.095, 8), 0, 0.012)),
        (0.6, ngon(0.095, 0.105, 8)),
        (0.88, ngon(0.086, 0.096, 8)),
        (1.0, ngon(0.05, 0.06, 8))], "Skin", "Head"))
    hair_rings = []
    for y0, rx, rz, tilt in ((1.7, 0.102, 0.112, 0.045), (1.78, 0.094, 0.104, 0.01), (1.815, 0.056, 0.066, 0.0)):
        hair_rings.append([(x, y0 + tilt * z / rz, z) for x, z in shifted(ngon(rx, rz, 8), 0, -0.008)])
    pieces.append(Piece(loft_rings(hair_rings), hair, "Head"))
    pieces.append(box((-0.012, 1.63, 0.1), (0.012, 1.672, 0.126), "Skin", "Head", top_shrink=(0.002, 0.002, 0.0, 0.018)))
    for side in (-1, 1):
        x = side * 0.036
        pieces.append(box((x - 0.012, 1.678, 0.094), (x + 0.012, 1.69, 0.109), hair, "Head"))
        ear = (0.086, 0.106) if side > 0 else (-0.106, -0.086)
        pieces.append(box((ear[0], 1.65, -0.022), (ear[1], 1.712, 0.012), "Skin", "Head", top_shrink=(0.004, 0.004, 0.006, 0.0)))
    # Arms: shirt sleeves rounded at the shoulder, bare forearms, flat hands with a thumb at the front.
    for s, side in (("L", -1), ("R", 1)):
        pieces.append(limb(r, "UpperArm." + s, [(0.0, ngon(0.04, 0.045, 8)), (0.14, ngon(0.06, 0.06, 8)), (1.0, ngon(0.047, 0.047, 8))], "Shirt", start_pad=0.05))
        pieces.append(limb(r, "LowerArm." + s, [(0.0, ngon(0.046, 0.046, 8)), (1.0, ngon(0.034, 0.032, 8))], "Skin", start_pad=0.01))
        pieces.append(limb(r, "Hand." + s, [(0.0, rect(0.018, 0.042)), (0.6, rect(0.016, 0.045)), (1.0, rect(0.012, 0.036))], "Skin", start_pad=0.005))
        wrist = r.rest["Hand." + s]
        pieces.append(loft(add(wrist, (0, -0.02, 0.035)), add(wrist, (side * 0.006, -0.1, 0.052)), [(0.0, ngon(0.014, 0.014, 6)), (1.0, ngon(0.011, 0.011, 6))], "Skin", "Hand." + s))
        # Legs: trousers to the ankle, then a shoe that reaches forward.
        pieces.append(limb(r, "UpperLeg." + s, [(0.0, ngon(0.08, 0.08, 8)), (1.0, ngon(0.06, 0.062, 8))], "Trousers", start_pad=0.04))
        pieces.append(limb(r, "LowerLeg." + s, [(0.0, ngon(0.06, 0.062, 8)), (1.0, ngon(0.043, 0.045, 8))], "Trousers", start_pad=0.02))
        x = side * 0.095
        pieces.append(box((x - 0.05, 0.0, -0.065), (x + 0.05, 0.1, 0.175), hair, "LowerLeg." + s, top_shrink=(0.01, 0.01, 0.01, 0.08)))
    return pieces


def grounded(rig, pieces, pose, lift=0.0):
    """The pose with its root moved up or down so the lowest point touches y = lift."""
    locals_ = pose.resolve(rig)
    low = lowest_point(rig, pieces, rig.world(locals_, pose.root))
    root = (pose.root[0], pose.root[1] - low + lift, pose.root[2])
    return root, locals_


def idle_pose(phase):
    s = math.sin(phase)
    c = math.cos(phase)
    sway = 1.2 * s
    return Pose((0.0, 0.98, 0.0), {
        "Hips": q_axis(Z_AXIS, sway),
        "Spine": q_chain(q_axis(Z_AXIS, -sway * 0.8), q_axis(X_AXIS, 1.0 + 0.8 * c)),
        "Chest": q_axis(X_AXIS, -1.5 * c),
        "Neck": q_axis(X_AXIS, 1.5 + c),
        "Head": q_chain(q_axis(Y_AXIS, 5.0 * math.sin(phase + 0.6)), q_axis(Z_AXIS, -sway * 0.5)),
        "UpperArm.L": q_chain(q_axis(Z_AXIS, -7.0 - 1.2 * c), q_axis(X_AXIS, -3.0 - 1.5 * s)),
        "LowerArm.L": q_axis(X_AXIS, -14.0 - 2.0 * s),
        "Hand.L": q_axis(Z_AXIS, 4.0),
        "UpperArm.R": q_chain(q_axis(Z_AXIS, 7.0 + 1.2 * c), q_axis(X_AXIS, -3.0 + 1.5 * s)),
        "LowerArm.R": q_axis(X_AXIS, -14.0 + 2.0 * s),
        "Hand.R": q_axis(Z_AXIS, -4.0),
        "UpperLeg.L": q_chain(q_axis(Z_AXIS, -sway - 2.0), q_axis(X_AXIS, -3.0)),
        "LowerLeg.L": q_chain(q_axis(Z_AXIS, 2.0), q_axis(X_AXIS, 5.0)),
        "UpperLeg.R": q_chain(q_axis(Z_AXIS, -sway + 2.0), q_axis(X_AXIS, -3.0)),
        "LowerLeg.R": q_chain(q_axis(Z_AXIS, -2.0), q_axis(X_AXIS, 5.0)),
    })


def run_pose(phase):
    locals_ = {
        "Hips": q_axis(Y_AXIS, -7.0 * math.sin(phase)),
        "Spine": q_axis(X_AXIS, 9.0),
        "Chest": q_chain(q_axis(Y_AXIS, 14.0 * math.sin(phase)), q_axis(X_AXIS, 3.0)),
        "Neck": q_axis(Y_AXIS, -5.0 * math.sin(phase)),
        "Head": q_axis(X_AXIS, -8.0),
    }
    for s, side, offset in (("R", 1, 0.0), ("L", -1, math.pi)):
        p = phase + offset
        thigh = 40.0 * math.sin(p)  # forward swing of the thigh
        knee = 18.0 + 85.0 * max(0.0, math.cos(p + math.pi / 3.0)) ** 1.3
        arm = -34.0 * math.sin(p)  # the arm swings against its own side's leg
        locals_["UpperLeg." + s] = q_axis(X_AXIS, -thigh)
        locals_["LowerLeg." + s] = q_axis(X_AXIS, knee)
        locals_["UpperArm." + s] = q_chain(q_axis(Z_AXIS, side * 9.0), q_axis(X_AXIS, -arm - 6.0))
        locals_["LowerArm." + s] = q_chain(q_axis(Y_AXIS, -side * 12.0), q_axis(X_AXIS, -78.0 - 14.0 * math.sin(p)))
        locals_["Hand." + s] = q_axis(X_AXIS, -8.0)
    return Pose((0.0, 0.98, 0.0), locals_)


def sit_pose(rock):
    """Sitting on the floor, knees drawn up to the chest, forearms across the shins; rock leans
    the back a little."""
    hips = (0.0, 0.2, -0.2)
    reach = {}
    for s, side in (("R", 1), ("L", -1)):
        reach["UpperLeg." + s] = ((side * 0.12, 0.085, 0.08), (side * 0.25, 1.0, 1.0))
        reach["UpperArm." + s] = ((side * 0.05, 0.42, 0.27), (side * 1.0, 0.2, -0.1))
    locals_ = {
        "Hips": q_axis(X_AXIS, -14.0),
        "Spine": q_axis(X_AXIS, 22.0 + 2.0 * rock),
        "Chest": q_axis(X_AXIS, 20.0 + rock),
        "Neck": q_axis(X_AXIS, -12.0),
        "Head": q_chain(q_axis(Y_AXIS, 6.0 * rock), q_axis(X_AXIS, -12.0)),
        "Hand.R": q_axis(Z_AXIS, 40.0),
        "Hand.L": q_axis(Z_AXIS, -40.0),
    }
    return Pose(hips, locals_, reach)


def crouch_pose():
    """Half way up: feet under the body, leaning forward, hands pushing on the knees."""
    reach = {}
    for s, side in (("R", 1), ("L", -1)):
        reach["UpperLeg." + s] = ((side * 0.11, 0.085, 0.1), (side * 0.2, 0.3, 1.0))
        reach["UpperArm." + s] = ((side * 0.14, 0.5, 0.27), (side * 1.0, 0.0, -0.3))
    return Pose((0.0, 0.6, -0.12), {
        "Hips": q_axis(X_AXIS, 20.0),
        "Spine": q_axis(X_AXIS, 16.0),
        "Chest": q_axis(X_AXIS, 10.0),
        "Neck": q_axis(X_AXIS, -14.0),
        "Head": q_axis(X_AXIS, -10.0),
    }, reach)


def stand_pose():
    reach = {}
    for s, side in (("R", 1), ("L", -1)):
        reach["UpperLeg." + s] = ((side * 0.1, 0.085, 0.0), (0.0, 0.0, 1.0))
        reach["UpperArm." + s] = ((side * 0.25, 0.93, 0.03), (side * 0.3, 0.0, -1.0))
    return Pose((0.0, 0.98, 0.0), {"Spine": q_axis(X_AXIS, 1.0), "Neck": q_axis(X_AXIS, 2.0)}, reach)


# ---------------------------------------------------------------------------------------------
# The first-person hand

HAND_BONES = [
    ("UpperArm.R", None, (0.0, 0.0, 0.0)),
    ("LowerArm.R", "UpperArm.R", (0.0, 0.0, 0.28)),
    ("Hand.R", "LowerArm.R", (0.0, 0.0, 0.54)),
    ("Thumb.R", "Hand.R", (-0.012, 0.03, 0.565)),
    ("Index.R", "Hand.R", (0.0, 0.03, 0.632)),
    ("Fingers.R", "Hand.R", (0.0, -0.012, 0.632)),
]
HAND_TIPS = {"Thumb.R": (-0.03, 0.07, 0.625), "Index.R": (0.0, 0.03, 0.715), "Fingers.R": (0.0, -0.012, 0.71)}
HAND_RIG = Rig(HAND_BONES, HAND_TIPS)


def hand_pieces():
    """The forearm in a sleeve with a cuff, a palm standing on its edge (thumb up, palm facing
    left, toward the body's middle), a thumb, the index and the other three fingers as one."""
    r = HAND_RIG  # the three fingers are separate pieces that bend together on Fingers.R
    return [
        loft((0, 0, -0.04), (0, 0, 0.28), [(0.0, ngon(0.058, 0.058, 8)), (1.0, ngon(0.05, 0.05, 8))], "Sleeve", "UpperArm.R"),
        loft((0, 0, 0.26), (0, 0, 0.47), [(0.0, ngon(0.05, 0.05, 8)), (1.0, ngon(0.044, 0.042, 8))], "Sleeve", "LowerArm.R"),
        loft((0, 0, 0.455), (0, 0, 0.49), [(0.0, ngon(0.05, 0.048, 8)), (1.0, ngon(0.05, 0.048, 8))], "Cuff", "LowerArm.R"),
        loft((0, 0, 0.47), (0, 0, 0.55), [(0.0, ngon(0.036, 0.034, 8)), (1.0, ngon(0.028, 0.033, 8))], "Skin", "LowerArm.R"),
        loft((0, 0.0, 0.53), (0, 0.0, 0.64), [(0.0, rect(0.016, 0.036, 0.0, 0.006)), (0.5, rect(0.017, 0.044, 0.0, 0.006)), (1.0, rect(0.015, 0.043, 0.0, 0.007))], "Skin", "Hand.R"),
        limb(r, "Thumb.R", [(0.0, ngon(0.013, 0.013, 6)), (1.0, ngon(0.01, 0.01, 6))], "Skin", start_pad=0.01),
        limb(r, "Index.R", [(0.0, rect(0.012, 0.011)), (1.0, rect(0.009, 0.009))], "Skin", start_pad=0.008),
    ] + [loft((0, y, 0.622), (0, y, 0.622 + reach), [(0.0, rect(0.0115, half)), (1.0, rect(0.009, half * 0.85))], "Skin", "Fingers.R")
         for y, reach, half in ((0.008, 0.084, 0.0098), (-0.0125, 0.078, 0.0095), (-0.032, 0.064, 0.0085))]


# Where the pistol's origin sits in Hand.R's space for the Pistol pose (unturned): its grip in the
# palm under the curled fingers, the index through the guard onto the trigger, the slide above the
# hand. The hand's template puts the pistol there.
PISTOL_IN_HAND = (-0.04, -0.05, 0.05)


def hand_clip_pose(kind):
    """The hand's three poses as local rotations (fingers curl about -Y, toward the palm)."""
    arm = {"UpperArm.R": q_axis(X_AXIS, 8.0), "LowerArm.R": q_axis(X_AXIS, -10.0)}
    if kind == "Pistol":  # holding a grip: three fingers round it, the index on the trigger, thumb along the side
        pose = {"Hand.R": q_axis(Z_AXIS, -6.0), "Fingers.R": q_axis(Y_AXIS, -100.0), "Index.R": q_axis(Y_AXIS, -50.0),
                "Thumb.R": q_chain(q_axis(Y_AXIS, -18.0), q_axis(X_AXIS, -12.0))}
    elif kind == "Fist":  # every finger folded in, the thumb across them
        pose = {"Hand.R": q_axis(Y_AXIS, -6.0), "Fingers.R": q_axis(Y_AXIS, -115.0), "Index.R": q_axis(Y_AXIS, -112.0),
                "Thumb.R": q_chain(q_axis(Y_AXIS, -55.0), q_axis(X_AXIS, 40.0))}
    else:  # Grab: the hand open and reaching, fingers straight, thumb spread
        pose = {"Hand.R": q_axis(Z_AXIS, 25.0), "Fingers.R": q_axis(Y_AXIS, -12.0), "Index.R": q_chain(q_axis(X_AXIS, -8.0), q_axis(Y_AXIS, -8.0)),
                "Thumb.R": q_chain(q_axis(Y_AXIS, 25.0), q_axis(X_AXIS, -20.0))}
    arm.update(pose)
    return arm


# ---------------------------------------------------------------------------------------------
# The pistol and the door (rigid: each mesh node's pieces are in that node's own space)


def pistol_parts():
    """Node -> (position in the pistol, pieces around that position). The bore runs along +Z at
    y = 0.118 above the grip's bottom, which is at y = 0."""
    barrel_at = (0.0, 0.118, 0.06)
    trigger_at = (0.0, 0.074, 0.072)

    def local(piece, at):
        piece.triangles = [tuple(sub(p, at) for p in tri) for tri in piece.triangles]
        return piece

    frame = [
        box((-0.013, 0.072, -0.035), (0.013, 0.1, 0.15), "Metal", "Frame"),
        Piece(grip_triangles(), "Grip", "Frame"),  # the grip, raked back
        box((-0.009, 0.038, 0.045), (0.009, 0.048, 0.105), "Metal", "Frame"),
        box((-0.009, 0.046, 0.095), (0.009, 0.074, 0.107), "Metal", "Frame"),
    ]
    barrel = [
        local(box((-0.014, 0.1, -0.04), (0.014, 0.136, 0.16), "Slide", "Barrel", top_shrink=(0.004, 0.004, 0.0, 0.0)), barrel_at),
        local(loft((0, 0.118, 0.15), (0, 0.118, 0.168), [(0.0, ngon(0.008, 0.008, 8)), (1.0, ngon(0.008, 0.008, 8))], "Metal", "Barrel"), barrel_at),
        local(box((-0.003, 0.136, 0.14), (0.003, 0.143, 0.152), "Metal", "Barrel"), barrel_at),
    ]
    trigger = [local(Piece(loft_rings([
        [(-0.004, 0.048, 0.066), (0.004, 0.048, 0.066), (0.004, 0.048, 0.074), (-0.004, 0.048, 0.074)],
        [(-0.004, 0.062, 0.067), (0.004, 0.062, 0.067), (0.004, 0.062, 0.077), (-0.004, 0.062, 0.077)],
        [(-0.004, 0.075, 0.064), (0.004, 0.075, 0.064), (0.004, 0.075, 0.076), (-0.004, 0.075, 0.076)],
    ]), "Metal", "Trigger"), trigger_at)]
    return {"Frame": ((0.0, 0.0, 0.0), frame), "Barrel": (barrel_at, barrel), "Trigger": (trigger_at, trigger)}


def grip_triangles():
    """The grip: a slab from under the frame down and back to its bottom at y = 0."""
    bottom = [(-0.016, 0.0, 0.024), (0.016, 0.0, 0.024), (0.016, 0.0, -0.03), (-0.016, 0.0, -0.03)]
    top = [(-0.015, 0.076, 0.05), (0.015, 0.076, 0.05), (0.015, 0.076, -0.004), (-0.015, 0.076, -0.004)]
    return loft_rings([bottom, top])


DOOR_HALF = 0.8      # half the opening's width
DOOR_HEIGHT = 2.3    # the opening's height
DOOR_TRAVEL = 0.76   # how far each leaf slides into the frame


def door_parts():
    """Two side panels and a header the leaves slide into, the leaves with a yellow stripe."""
    w, h = DOOR_HALF, DOOR_HEIGHT
    frame = []
    for side in (-1, 1):
        inner, outer = side * w, side * (w + 0.9)
        lo, hi = min(inner, outer), max(inner, outer)
        frame.append(box((lo, 0.0, -0.12), (hi, h, 0.12), "Frame", "Frame"))
        trim_lo, trim_hi = (inner - 0.06, inner) if side > 0 else (inner, inner + 0.06)
        frame.append(box((trim_lo, 0.0, -0.14), (trim_hi, h + 0.06, 0.14), "Trim", "Frame"))
    frame.append(box((-(w + 0.9), h, -0.12), (w + 0.9, h + 0.35, 0.12), "Frame", "Frame"))
    frame.append(box((-(w + 0.06), h, -0.14), (w + 0.06, h + 0.06, 0.14), "Trim", "Frame"))
    parts = {"Frame": ((0.0, 0.0, 0.0), frame)}
    for name, side in (("LeafLeft", -1), ("LeafRight", 1)):
        at = (side * w * 0.5, 0.0, 0.0)
        leaf = [box((-w * 0.5, 0.0, -0.03), (w * 0.5, h, 0.03), "Leaf", name),
                box((-w * 0.5 + 0.002, 1.05, -0.034), (w * 0.5 - 0.002, 1.13, 0.034), "Trim", name),
                box((side * (w * 0.5 - 0.05) - 0.015, 0.95, 0.03), (side * (w * 0.5 - 0.05) + 0.015, 1.25, 0.045), "Frame", name)]
        parts[name] = (at, leaf)
    return parts


# ---------------------------------------------------------------------------------------------
# Writing glTF

FLOAT, UBYTE, USHORT = 5126, 5121, 5123
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963
COMPONENT_SIZE = {FLOAT: 4, UBYTE: 1, USHORT: 2, 5125: 4, 5120: 1, 5122: 2}
TYPE_SIZE = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
KEY_STEP = 1.0 / 30.0  # the shortest time between two keys


def mirror_point(p):
    return (-p[0], p[1], p[2])


def mirror_rotation(q):
    return (q[0], -q[1], -q[2], q[3])


def rounded(v, places=6):
    return [round(c, places) + 0.0 for c in v]


class Writer:
    """One glTF document and its binary buffer, each accessor in its own 4-aligned buffer view."""

    def __init__(self):
        self.bin = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "Tarvex scripts/make_models.py"},
                    "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [], "materials": [],
                    "accessors": [], "bufferViews": [], "buffers": []}
        self.materials = {}

    def material(self, name, colour):
        if name not in self.materials:
            self.materials[name] = len(self.doc["materials"])
            self.doc["materials"].append({"name": name, "pbrMetallicRoughness": {
                "baseColorFactor": rounded(list(colour) + [1.0], 4), "metallicFactor": 0.0, "roughnessFactor": 0.85}})
        return self.materials[name]

    def accessor(self, values, kind, component=FLOAT, target=None, bounds=False):
        """Packs values (tuples for vector kinds) into a view; min/max when bounds is set."""
        while len(self.bin) % 4:
            self.bin.append(0)
        fmt = {FLOAT: "f", UBYTE: "B", USHORT: "H"}[component]
        flat = [c for v in values for c in (v if isinstance(v, (tuple, list)) else (v,))]
        data = struct.pack("<%d%s" % (len(flat), fmt), *flat)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target is not None:
            view["target"] = target
        self.bin += data
        self.doc["bufferViews"].append(view)
        acc = {"bufferView": len(self.doc["bufferViews"]) - 1, "componentType": component, "count": len(values), "type": kind}
        if bounds:
            n = TYPE_SIZE[kind]
            stored = [struct.unpack("<f", struct.pack("<f", c))[0] for c in flat] if component == FLOAT else flat
            acc["min"] = [min(stored[i::n]) for i in range(n)]
            acc["max"] = [max(stored[i::n]) for i in range(n)]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def node(self, name, translation=(0.0, 0.0, 0.0), parent=None, **extra):
        node = {"name": name}
        t = rounded(mirror_point(translation))
        if any(c != 0.0 for c in t):
            node["translation"] = t
        node.update(extra)
        self.doc["nodes"].append(node)
        index = len(self.doc["nodes"]) - 1
        if parent is None:
            self.doc["scenes"][0]["nodes"].append(index)
        else:
            self.doc["nodes"][parent].setdefault("children", []).append(index)
        return index

    def mesh(self, name, pieces, palette, joint_of=None):
        """One primitive per material (in palette order): flat-shaded triangles mirrored into glTF,
        with JOINTS_0/WEIGHTS_0 when joint_of (bone -> joint index) is given."""
        prims = []
        for mat_name, colour in palette:
            tris = [(tri, p.bone) for p in pieces if p.material == mat_name for tri in p.triangles]
            if not tris:
                continue
            pos, nor, joints, weights = [], [], [], []
            for (a, b, c), bone in tris:
                n = normalize(cross(sub(b, a), sub(c, a)))
                # the mirror reverses the winding: write a, c, b to stay counter-clockwise outside
                for p in (a, c, b):
                    pos.append(tuple(f32(x) for x in mirror_point(p)))
                    nor.append(tuple(f32(x) for x in mirror_point(n)))
                    if joint_of is not None:
                        joints.append((joint_of[bone], 0, 0, 0))
                        weights.append((1.0, 0.0, 0.0, 0.0))
            attrs = {"POSITION": self.accessor(pos, "VEC3", target=ARRAY_BUFFER, bounds=True),
                     "NORMAL": self.accessor(nor, "VEC3", target=ARRAY_BUFFER)}
            if joint_of is not None:
                attrs["JOINTS_0"] = self.accessor(joints, "VEC4", UBYTE, target=ARRAY_BUFFER)
                attrs["WEIGHTS_0"] = self.accessor(weights, "VEC4", target=ARRAY_BUFFER)
            indices = self.accessor(list(range(len(pos))), "SCALAR", USHORT, target=ELEMENT_ARRAY_BUFFER)
            prims.append({"attributes": attrs, "indices": indices, "material": self.material(mat_name, colour), "mode": 4})
        self.doc["meshes"].append({"name": name, "primitives": prims})
        return len(self.doc["meshes"]) - 1

    def animation(self, name, times, tracks):
        """tracks: (node index, "translation"|"rotation", values per time) in engine space."""
        for a, b in zip(times, times[1:]):
            if b - a < KEY_STEP - 1e-6:
                raise SystemExit("make_models: clip %s keys closer than 1/30 s" % name)
        t_acc = self.accessor([f32(t) for t in times], "SCALAR", bounds=True)
        anim = {"name": name, "channels": [], "samplers": []}
        for node, path, values in tracks:
            if path == "rotation":
                out, prev = [], None
                for q in values:
                    q = mirror_rotation(q_normalize(q))
                    if prev is not None and sum(x * y for x, y in zip(prev, q)) < 0.0:
                        q = tuple(-c for c in q)
                    out.append(q)
                    prev = q
                acc = self.accessor(out, "VEC4")
            else:
                acc = self.accessor([mirror_point(v) for v in values], "VEC3")
            anim["samplers"].append({"input": t_acc, "output": acc, "interpolation": "LINEAR"})
            anim["channels"].append({"sampler": len(anim["samplers"]) - 1, "target": {"node": node, "path": path}})
        self.doc.setdefault("animations", []).append(anim)

    def glb(self):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.doc["buffers"] = [{"byteLength": len(self.bin)}]
        text = json.dumps(self.doc, separators=(",", ":")).encode("utf-8")
        text += b" " * ((4 - len(text) % 4) % 4)
        total = 12 + 8 + len(text) + 8 + len(self.bin)
        return (struct.pack("<4sII", b"glTF", 2, total) + struct.pack("<I4s", len(text), b"JSON") + text
                + struct.pack("<I4s", len(self.bin), b"BIN\x00") + bytes(self.bin))


def skinned_model(rig, pieces, palette, mesh_name, clips, label):
    """A skinned mesh node and the skeleton under its root; clips: name -> (times, [Pose-like
    (root translation, local rotations)])."""
    for piece in pieces:
        check_piece(piece, label)
    w = Writer()
    joint_of = {n: i for i, n in enumerate(rig.names)}
    mesh = w.mesh(mesh_name, pieces, palette, joint_of)
    body = w.node(mesh_name, mesh=mesh)
    nodes = {}
    for n in rig.names:
        p = rig.parent[n]
        nodes[n] = w.node(n, rig.local_offset(n), None if p is None else nodes[p])
    # Inverse bind matrices from the written (rounded, mirrored) translations, as a reader sums them.
    ibm = []
    global_pos = {}
    for n in rig.names:
        t = w.doc["nodes"][nodes[n]].get("translation", [0.0, 0.0, 0.0])
        p = rig.parent[n]
        g = tuple(t) if p is None else add(global_pos[p], t)
        global_pos[n] = g
        ibm.append((1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, -g[0], -g[1], -g[2], 1.0))
    skin = {"name": mesh_name, "joints": [nodes[n] for n in rig.names], "skeleton": nodes[rig.names[0]],
            "inverseBindMatrices": w.accessor(ibm, "MAT4")}
    w.doc["skins"] = [skin]
    w.doc["nodes"][body]["skin"] = 0
    root = rig.names[0]
    for name, (times, keys) in clips.items():
        tracks = [(nodes[root], "translation", [k[0] for k in keys])]
        for n in rig.names:
            tracks.append((nodes[n], "rotation", [k[1].get(n, IDENTITY) for k in keys]))
        w.animation(name, times, tracks)
    return w.glb()


def loop_keys(period, intervals, key_at):
    """Keys over one period; the last repeats the first so the loop closes exactly."""
    times = [period * i / intervals for i in range(intervals)]
    keys = [key_at(t / period * 2.0 * math.pi) for t in times]
    return times + [period], keys + [keys[0]]


HUMANOID_PALETTE = [("Skin", (0.86, 0.64, 0.5)), ("Shirt", (0.66, 0.15, 0.13)), ("Trousers", (0.18, 0.2, 0.26)), ("Dark", (0.07, 0.07, 0.08))]
HOSTAGE_PALETTE = [("Skin", (0.93, 0.74, 0.6)), ("Shirt", (0.42, 0.62, 0.86)), ("Trousers", (0.62, 0.54, 0.38)), ("Hair", (0.33, 0.2, 0.1))]
HAND_PALETTE = [("Skin", (0.86, 0.64, 0.5)), ("Sleeve", (0.2, 0.27, 0.38)), ("Cuff", (0.1, 0.12, 0.16))]
PISTOL_PALETTE = [("Metal", (0.16, 0.17, 0.19)), ("Slide", (0.46, 0.48, 0.52)), ("Grip", (0.3, 0.2, 0.13))]
DOOR_PALETTE = [("Frame", (0.3, 0.33, 0.38)), ("Leaf", (0.66, 0.69, 0.73)), ("Trim", (0.95, 0.72, 0.12))]


def humanoid_clips(pieces):
    def key(pose):
        return grounded(HUMAN_RIG, pieces, pose)

    def run_key(phase):
        root, locals_ = key(run_pose(phase))
        return (add(root, (0.0, 0.025 * max(0.0, math.sin(2.0 * phase - 0.6)), 0.0)), locals_)

    return {"Idle": loop_keys(2.0, 8, lambda ph: key(idle_pose(ph))),
            "Run": loop_keys(0.7, 14, run_key)}


def hostage_clips(pieces):
    sit = loop_keys(2.0, 4, lambda ph: grounded(HUMAN_RIG, pieces, sit_pose(math.sin(ph))))
    stages = [(0.0, sit_pose(0.0)), (0.55, crouch_pose()), (1.2, stand_pose())]
    times, keys = [], []
    for i in range(13):
        t = round(i * 0.1, 6)
        for (t0, a), (t1, b) in zip(stages, stages[1:]):
            if t <= t1 + 1e-9:
                break
        pose = a.blend(b, smoothstep((t - t0) / (t1 - t0)))
        times.append(t)
        keys.append(grounded(HUMAN_RIG, pieces, pose))
    return {"Sit": sit, "Stand": (times, keys)}


def build_humanoid():
    pieces = human_pieces("Dark")
    return skinned_model(HUMAN_RIG, pieces, HUMANOID_PALETTE, "Body", humanoid_clips(pieces), "Humanoid")


def build_hostage():
    pieces = human_pieces("Hair")
    return skinned_model(HUMAN_RIG, pieces, HOSTAGE_PALETTE, "Body", hostage_clips(pieces), "Hostage")


def hand_clips():
    return {kind: ([0.0, 0.5], [((0.0, 0.0, 0.0), hand_clip_pose(kind))] * 2) for kind in ("Pistol", "Fist", "Grab")}


def build_hand():
    return skinned_model(HAND_RIG, hand_pieces(), HAND_PALETTE, "Arm", hand_clips(), "Hand")


def rigid_model(root_name, parts, palette, empties, clips, label):
    """A root node over one mesh node per part (pieces already in the part's own space), plus empty
    nodes; clips: name -> (times, [(node name, "translation", values)])."""
    w = Writer()
    root = w.node(root_name)
    nodes = {}
    for name, (at, pieces) in parts.items():
        for piece in pieces:
            check_piece(piece, label)
        nodes[name] = w.node(name, at, root, mesh=w.mesh(name, pieces, palette))
    for name, at in empties:
        nodes[name] = w.node(name, at, root)
    for name, (times, tracks) in clips.items():
        w.animation(name, times, [(nodes[n], path, values) for n, path, values in tracks])
    return w.glb()


def build_pistol():
    parts = pistol_parts()
    return rigid_model("Pistol", parts, PISTOL_PALETTE, [("Muzzle", (0.0, 0.118, 0.168)), ("Grip", (0.0, 0.04, 0.005))], {}, "Pistol")


def door_clips():
    half = DOOR_HALF * 0.5
    closed = ([0.0, 1.0], [("LeafLeft", "translation", [(-half, 0.0, 0.0)] * 2), ("LeafRight", "translation", [(half, 0.0, 0.0)] * 2)])
    times = [round(i * 0.1, 6) for i in range(11)]
    left, right = [], []
    for t in times:
        d = DOOR_TRAVEL * smoothstep(t / 1.0)
        left.append((-half - d, 0.0, 0.0))
        right.append((half + d, 0.0, 0.0))
    return {"Closed": closed, "OpenTheDoor": (times, [("LeafLeft", "translation", left), ("LeafRight", "translation", right)])}


def build_door():
    return rigid_model("Door", door_parts(), DOOR_PALETTE, [], door_clips(), "Door")


MODELS = [("Humanoid.glb", build_humanoid), ("Hostage.glb", build_hostage), ("Hand.glb", build_hand),
          ("Pistol.glb", build_pistol), ("Door.glb", build_door)]

# What each file must hold: its node names, clips (those that loop close on their first key) and
# whether its bottom stands on y = 0.
EXPECTED = {
    "Humanoid.glb": (["Body"] + [b[0] for b in HUMAN_BONES], {"Idle": True, "Run": True}, True),
    "Hostage.glb": (["Body"] + [b[0] for b in HUMAN_BONES], {"Sit": True, "Stand": False}, True),
    "Hand.glb": (["Arm"] + [b[0] for b in HAND_BONES], {"Pistol": True, "Fist": True, "Grab": True}, False),
    "Pistol.glb": (["Pistol", "Frame", "Barrel", "Trigger", "Muzzle", "Grip"], {}, True),
    "Door.glb": (["Door", "Frame", "LeafLeft", "LeafRight"], {"Closed": True, "OpenTheDoor": False}, True),
}


# ---------------------------------------------------------------------------------------------
# Reading back and checking


class Fault(Exception):
    pass


def read_glb(data):
    if len(data) < 12:
        raise Fault("shorter than a GLB header")
    magic, version, total = struct.unpack_from("<4sII", data, 0)
    if magic != b"glTF" or version != 2:
        raise Fault("not a glTF 2 binary")
    if total != len(data):
        raise Fault("header length %d but the file has %d bytes" % (total, len(data)))
    json_len, json_type = struct.unpack_from("<I4s", data, 12)
    if json_type != b"JSON" or json_len % 4 or 20 + json_len > total:
        raise Fault("bad JSON chunk")
    doc = json.loads(data[20:20 + json_len].decode("utf-8"))
    at = 20 + json_len
    bin_len, bin_type = struct.unpack_from("<I4s", data, at)
    if bin_type != b"BIN\x00" or bin_len % 4 or at + 8 + bin_len != total:
        raise Fault("bad BIN chunk")
    return doc, data[at + 8:at + 8 + bin_len]


def read_accessor(doc, blob, index):
    acc = doc["accessors"][index]
    view = doc["bufferViews"][acc["bufferView"]]
    n = TYPE_SIZE[acc["type"]]
    size = COMPONENT_SIZE[acc["componentType"]]
    start = view["byteOffset"] + acc.get("byteOffset", 0)
    if "byteStride" in view:
        raise Fault("accessor %d: interleaved views are not written here" % index)
    if acc.get("byteOffset", 0) + acc["count"] * n * size > view["byteLength"]:
        raise Fault("accessor %d runs past its buffer view" % index)
    fmt = {5126: "f", 5121: "B", 5123: "H", 5125: "I"}[acc["componentType"]]
    flat = struct.unpack_from("<%d%s" % (acc["count"] * n, fmt), blob, start)
    if fmt == "f" and not all(math.isfinite(c) for c in flat):
        raise Fault("accessor %d holds a number that is not finite" % index)
    return [tuple(flat[i:i + n]) for i in range(0, len(flat), n)] if n > 1 else list(flat)


def node_matrices(doc):
    """Global rest transform (rotation-free: a translation) of every node in glTF space."""
    parent = {}
    for i, node in enumerate(doc["nodes"]):
        for c in node.get("children", []):
            parent[c] = i
    out = {}

    def at(i):
        if i not in out:
            node = doc["nodes"][i]
            if "rotation" in node or "scale" in node or "matrix" in node:
                raise Fault("node %s rests rotated or scaled" % node.get("name"))
            t = tuple(node.get("translation", (0.0, 0.0, 0.0)))
            out[i] = t if i not in parent else add(at(parent[i]), t)
        return out[i]

    for i in range(len(doc["nodes"])):
        at(i)
    return out


def check_model(name, data):
    """Faults found in one .glb file (an empty list when it is sound)."""
    faults = []

    def fault(msg):
        faults.append("%s: %s" % (name, msg))

    try:
        doc, blob = read_glb(data)
        if doc.get("asset", {}).get("version") != "2.0":
            fault("asset.version is not 2.0")
        if doc["buffers"][0]["byteLength"] > len(blob) or len(blob) - doc["buffers"][0]["byteLength"] > 3:
            fault("buffer byteLength %d does not match the BIN chunk (%d)" % (doc["buffers"][0]["byteLength"], len(blob)))
        for i, view in enumerate(doc["bufferViews"]):
            if view["byteOffset"] % 4:
                fault("bufferView %d is not 4-aligned" % i)
            if view["byteOffset"] + view["byteLength"] > doc["buffers"][0]["byteLength"]:
                fault("bufferView %d runs past the buffer" % i)
        names = [n.get("name") for n in doc["nodes"]]
        want_names, want_clips, on_floor = EXPECTED[name]
        if sorted(names) != sorted(want_names):
            fault("nodes %s, expected %s" % (names, want_names))
        globals_ = node_matrices(doc)
        joint_count = None
        if doc.get("skins"):
            skin = doc["skins"][0]
            joint_count = len(skin["joints"])
            ibm = read_accessor(doc, blob, skin["inverseBindMatrices"])
            if len(ibm) != joint_count:
                fault("%d inverse bind matrices for %d joints" % (len(ibm), joint_count))
            for j, m in zip(skin["joints"], ibm):
                g = globals_[j]
                if max(abs(m[12] + g[0]), abs(m[13] + g[1]), abs(m[14] + g[2])) > 1e-5 or any(abs(m[k] - (1.0 if k in (0, 5, 10, 15) else 0.0)) > 1e-6 for k in range(12)):
                    fault("inverse bind matrix of %s does not undo its rest transform" % names[j])
        lowest = math.inf
        for mi, mesh in enumerate(doc["meshes"]):
            mats = [p["material"] for p in mesh["primitives"]]
            if len(set(mats)) != len(mats):
                fault("mesh %s has two primitives of one material" % mesh["name"])
            owner = next(i for i, n in enumerate(doc["nodes"]) if n.get("mesh") == mi)
            offset = (0.0, 0.0, 0.0) if "skin" in doc["nodes"][owner] else globals_[owner]
            for p in mesh["primitives"]:
                label = "mesh %s material %s" % (mesh["name"], doc["materials"][p["material"]]["name"])
                if p.get("mode", 4) != 4:
                    fault("%s: not triangles" % label)
                pos = read_accessor(doc, blob, p["attributes"]["POSITION"])
                acc = doc["accessors"][p["attributes"]["POSITION"]]
                if acc.get("min") != [min(v[i] for v in pos) for i in range(3)] or acc.get("max") != [max(v[i] for v in pos) for i in range(3)]:
                    fault("%s: POSITION min/max do not bound its values" % label)
                nor = read_accessor(doc, blob, p["attributes"]["NORMAL"])
                idx = read_accessor(doc, blob, p["indices"])
                if len(nor) != len(pos) or len(idx) % 3:
                    fault("%s: stream lengths disagree" % label)
                if any(i >= len(pos) for i in idx):
                    fault("%s: an index past the %d vertices" % (label, len(pos)))
                    continue
                if len(set(idx)) != len(idx):
                    fault("%s: a vertex shared between faces" % label)
                lowest = min(lowest, min(v[1] for v in pos) + offset[1])
                edges = {}
                for t in range(0, len(idx), 3):
                    a, b, c = (pos[i] for i in idx[t:t + 3])
                    n = cross(sub(b, a), sub(c, a))
                    if length(n) < 1e-12:
                        fault("%s: a degenerate triangle" % label)
                        continue
                    face = normalize(n)
                    for i in idx[t:t + 3]:
                        if dot(face, nor[i]) < 0.999 or abs(length(nor[i]) - 1.0) > 1e-5:
                            fault("%s: triangle %d's normals are not its face normal (or it winds clockwise)" % (label, t // 3))
                            break
                    for p0, p1 in ((a, b), (b, c), (c, a)):
                        edges[(p0, p1)] = edges.get((p0, p1), 0) + 1
                if any(edges.get((q, p0), 0) != k for (p0, q), k in edges.items()):
                    fault("%s: not made of closed pieces" % label)
                if "JOINTS_0" in p["attributes"]:
                    joints = read_accessor(doc, blob, p["attributes"]["JOINTS_0"])
                    weights = read_accessor(doc, blob, p["attributes"]["WEIGHTS_0"])
                    for j, wt in zip(joints, weights):
                        if abs(sum(wt) - 1.0) > 1e-6:
                            fault("%s: weights summing to %g" % (label, sum(wt)))
                            break
                        if any(jj >= joint_count for jj, ww in zip(j, wt) if ww > 0.0):
                            fault("%s: a joint index past the %d joints" % (label, joint_count))
                            break
                        if sorted(wt) != [0.0, 0.0, 0.0, 1.0]:
                            fault("%s: a vertex not weighted fully to one bone" % label)
                            break
        if on_floor and abs(lowest) > 1e-5:
            fault("the lowest point is at y = %g, not on the floor" % lowest)
        clips = {a["name"]: a for a in doc.get("animations", [])}
        if sorted(clips) != sorted(want_clips):
            fault("clips %s, expected %s" % (sorted(clips), sorted(want_clips)))
        for clip_name, anim in clips.items():
            for ch in anim["channels"]:
                s = anim["samplers"][ch["sampler"]]
                times = read_accessor(doc, blob, s["input"])
                values = read_accessor(doc, blob, s["output"])
                acc = doc["accessors"][s["input"]]
                if acc.get("min") != [min(times)] or acc.get("max") != [max(times)]:
                    fault("clip %s: key times without their min/max" % clip_name)
                if s.get("interpolation") != "LINEAR" or len(values) != len(times):
                    fault("clip %s: a sampler that is not LINEAR with a value per key" % clip_name)
                if any(b - a < KEY_STEP - 1e-5 for a, b in zip(times, times[1:])):
                    fault("clip %s: keys closer than 1/30 s or out of order" % clip_name)
                if ch["target"]["path"] == "rotation" and any(abs(math.sqrt(sum(c * c for c in q)) - 1.0) > 1e-5 for q in values):
                    fault("clip %s: a rotation key that is not unit length" % clip_name)
                if want_clips.get(clip_name) and any(abs(x - y) > 1e-6 for x, y in zip(values[0], values[-1])):
                    fault("clip %s: loops but its last key is not its first" % clip_name)
    except (Fault, KeyError, IndexError, ValueError, struct.error) as e:
        fault("unreadable: %s" % (e,))
    return faults


# ---------------------------------------------------------------------------------------------
# Preview pictures


def write_png(path, width, height, pixels):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        rows += pixels[y * width * 3:(y + 1) * width * 3]

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))


def draw_views(tris, palette, cell, views):
    """Rasterises engine-space triangles (a, b, c, material) orthographically, one cell per view
    (yaw degrees, pitch degrees), framed on the triangles' bounds."""
    colours = dict(palette)
    light = normalize((0.4, 0.8, 0.5))
    images = []
    allp = [p for t in tris for p in t[:3]]
    lo = [min(p[i] for p in allp) for i in range(3)]
    hi = [max(p[i] for p in allp) for i in range(3)]
    centre = [(a + b) * 0.5 for a, b in zip(lo, hi)]
    extent = max(hi[i] - lo[i] for i in range(3)) * 0.58 + 1e-6
    for yaw, pitch in views:
        turn = q_mul(q_axis(X_AXIS, pitch), q_axis(Y_AXIS, yaw))
        img = bytearray([38, 40, 46] * cell * cell)
        depth = [math.inf] * (cell * cell)
        for a, b, c, mat in tris:
            n = normalize(cross(sub(b, a), sub(c, a)))
            shade = 0.35 + 0.65 * max(0.0, dot(n, light))
            col = tuple(int(min(255, 255 * ch * shade)) for ch in colours[mat])
            # the camera looks along +Z at the turned model: screen right is +X, up is +Y
            pts = []
            for p in (a, b, c):
                v = q_rotate(turn, sub(p, centre))
                pts.append(((v[0] / extent * 0.5 + 0.5) * cell, (0.5 - v[1] / extent * 0.5) * cell, v[2]))
            (x0, y0, z0), (x1, y1, z1), (x2, y2, z2) = pts
            area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
            if area <= 0.0:  # a back face: a front face turns counter-clockwise on screen (y down)
                continue
            for py in range(max(0, int(min(y0, y1, y2))), min(cell, int(max(y0, y1, y2)) + 1)):
                for px in range(max(0, int(min(x0, x1, x2))), min(cell, int(max(x0, x1, x2)) + 1)):
                    sx, sy = px + 0.5, py + 0.5
                    w0 = ((x1 - sx) * (y2 - sy) - (x2 - sx) * (y1 - sy)) / area
                    w1 = ((x2 - sx) * (y0 - sy) - (x0 - sx) * (y2 - sy)) / area
                    w2 = 1.0 - w0 - w1
                    if w0 < 0 or w1 < 0 or w2 < 0:
                        continue
                    z = w0 * z0 + w1 * z1 + w2 * z2
                    k = py * cell + px
                    if z < depth[k]:
                        depth[k] = z
                        img[k * 3:k * 3 + 3] = bytes(col)
        images.append(img)
    return images


def preview_model(path, frames, palette, cell=200, views=((180.0, 0.0), (145.0, 12.0), (90.0, 0.0))):
    """frames: lists of engine-space triangles; writes one row per frame of views (yaw, pitch):
    by default the front (facing the camera), a three-quarter view and the right side."""
    rows = [draw_views(f, palette, cell, views) for f in frames]
    width, height = cell * len(views), cell * len(rows)
    pixels = bytearray(width * height * 3)
    for r, imgs in enumerate(rows):
        for v, img in enumerate(imgs):
            for y in range(cell):
                dst = ((r * cell + y) * width + v * cell) * 3
                pixels[dst:dst + cell * 3] = img[y * cell * 3:(y + 1) * cell * 3]
    write_png(path, width, height, pixels)


def preview(out_dir):
    os.makedirs(out_dir, exist_ok=True)

    def character(rig, pieces, clips):
        frames = [[tri + (p.material,) for tri, p in posed_points(rig, pieces, rig.world({}))]]
        for times, keys in clips.values():
            for root, locals_ in (keys[0], keys[len(keys) // 3], keys[(2 * len(keys)) // 3]):
                frames.append([tri + (p.material,) for tri, p in posed_points(rig, pieces, rig.world(locals_, root))])
        return frames

    body = human_pieces("Dark")
    preview_model(os.path.join(out_dir, "Humanoid.png"), character(HUMAN_RIG, body, humanoid_clips(body)), HUMANOID_PALETTE)
    body = human_pieces("Hair")
    preview_model(os.path.join(out_dir, "Hostage.png"), character(HUMAN_RIG, body, hostage_clips(body)), HOSTAGE_PALETTE)
    hand_frames = []
    for kind in ("Pistol", "Fist", "Grab"):
        world = HAND_RIG.world(hand_clip_pose(kind), (0.0, 0.0, 0.0))
        tris = [tri + (p.material,) for tri, p in posed_points(HAND_RIG, hand_pieces(), world) if p.bone != "UpperArm.R"]
        if kind == "Pistol":  # the pistol in the hand, as the hand's template holds it
            q, at = world["Hand.R"]
            for name, (offset, pieces) in pistol_parts().items():
                for pc in pieces:
                    for tri in pc.triangles:
                        tris.append(tuple(add(at, q_rotate(q, add(PISTOL_IN_HAND, add(offset, pt)))) for pt in tri) + ("Metal" if pc.material != "Grip" else "Cuff",))
        hand_frames.append(tris)
    preview_model(os.path.join(out_dir, "Hand.png"), hand_frames, HAND_PALETTE + [("Metal", (0.5, 0.5, 0.55))], 260,
                  ((-90.0, 0.0), (-30.0, -60.0), (90.0, 0.0)))  # the palm's side, from above, the back of the hand

    def rigid(parts, offsets):
        tris = []
        for name, (at, pieces) in parts.items():
            o = add(at, offsets.get(name, (0.0, 0.0, 0.0)))
            tris += [tuple(add(p, o) for p in tri) + (pc.material,) for pc in pieces for tri in pc.triangles]
        return tris

    preview_model(os.path.join(out_dir, "Pistol.png"), [rigid(pistol_parts(), {})], PISTOL_PALETTE)
    preview_model(os.path.join(out_dir, "Door.png"), [rigid(door_parts(), {}), rigid(door_parts(), {"LeafLeft": (-DOOR_TRAVEL * 0.5, 0, 0), "LeafRight": (DOOR_TRAVEL * 0.5, 0, 0)})], DOOR_PALETTE)


def main():
    args = sys.argv[1:]
    mode = "write"
    if args and args[0] == "--check":
        mode, args = "check", args[1:]
    elif args and args[0] == "--preview":
        if len(args) < 2:
            raise SystemExit("usage: make_models.py --preview DIR [content dir]")
        preview(args[1])
        return
    content = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
    out = os.path.join(content, "models")
    if mode == "write":
        os.makedirs(out, exist_ok=True)
        for name, build in MODELS:
            with open(os.path.join(out, name), "wb") as f:
                f.write(build())
    faults = []
    for name, build in MODELS:
        path = os.path.join(out, name)
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as e:
            faults.append("%s: cannot be read (%s)" % (name, e.strerror))
            continue
        if mode == "check" and data != build():
            faults.append("%s: differs from what scripts/make_models.py makes (run it again and commit)" % name)
        faults += check_model(name, data)
    for f in faults:
        print("make_models: " + f, file=sys.stderr)
    if faults:
        sys.exit(1)
    if mode == "check":
        print("make_models: %d models sound and up to date" % len(MODELS))


if __name__ == "__main__":
    main()
