#!/usr/bin/env python3
"""The model script: its checker refuses damaged files, and its clips show what they are meant to."""

import json
import math
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import make_models as mm  # noqa: E402


def unpack(data):
    doc, blob = mm.read_glb(data)
    return doc, bytearray(blob)


def pack(doc, blob):
    text = json.dumps(doc, separators=(",", ":")).encode("utf-8")
    text += b" " * ((4 - len(text) % 4) % 4)
    total = 28 + len(text) + len(blob)
    return (struct.pack("<4sII", b"glTF", 2, total) + struct.pack("<I4s", len(text), b"JSON") + text
            + struct.pack("<I4s", len(blob), b"BIN\x00") + bytes(blob))


def offset_of(doc, accessor):
    return doc["bufferViews"][doc["accessors"][accessor]["bufferView"]]["byteOffset"]


def first_primitive(doc):
    return doc["meshes"][0]["primitives"][0]


def poke_index(doc, blob):
    struct.pack_into("<H", blob, offset_of(doc, first_primitive(doc)["indices"]), 60000)


def poke_weight(doc, blob):
    struct.pack_into("<f", blob, offset_of(doc, first_primitive(doc)["attributes"]["WEIGHTS_0"]), 0.5)


def widen_bounds(doc, blob):
    doc["accessors"][first_primitive(doc)["attributes"]["POSITION"]]["max"][1] += 0.1


def turn_triangle(doc, blob):
    at = offset_of(doc, first_primitive(doc)["indices"])
    b, c = struct.unpack_from("<HH", blob, at + 2)
    struct.pack_into("<HH", blob, at + 2, c, b)


def poison_position(doc, blob):
    struct.pack_into("<f", blob, offset_of(doc, first_primitive(doc)["attributes"]["POSITION"]) + 4, float("nan"))


def open_loop(doc, blob):
    idle = next(a for a in doc["animations"] if a["name"] == "Idle")
    sampler = idle["samplers"][idle["channels"][3]["sampler"]]
    count = doc["accessors"][sampler["output"]]["count"]
    at = offset_of(doc, sampler["output"]) + (count - 1) * 16
    x, y, z, w = struct.unpack_from("<4f", blob, at)
    s = math.sin(0.1)
    struct.pack_into("<4f", blob, at, *mm.q_normalize((x + s, y, z, w)))


def misalign_view(doc, blob):
    doc["bufferViews"][1]["byteOffset"] += 2


def rename_bone(doc, blob):
    next(n for n in doc["nodes"] if n["name"] == "Hand.R")["name"] = "RightHand"


def drop_clip(doc, blob):
    doc["animations"] = [a for a in doc["animations"] if a["name"] != "Run"]


class CheckerRefusesDamage(unittest.TestCase):
    humanoid = mm.build_humanoid()

    def test_sound_models_pass(self):
        for name, build in mm.MODELS:
            with self.subTest(name):
                self.assertEqual(mm.check_model(name, build()), [])

    def test_each_damage_is_named(self):
        cases = [
            ("index past the vertices", poke_index, "an index past"),
            ("weights not summing to one", poke_weight, "weights summing to 0.5"),
            ("bounds that do not fit", widen_bounds, "POSITION min/max"),
            ("a triangle turned inside out", turn_triangle, "winds clockwise"),
            ("a position that is not a number", poison_position, "not finite"),
            ("a loop that does not close", open_loop, "clip Idle: loops but"),
            ("a buffer view off its alignment", misalign_view, "not 4-aligned"),
            ("a bone under another name", rename_bone, "RightHand"),
            ("a clip missing", drop_clip, "clips ['Idle']"),
        ]
        for label, damage, expected in cases:
            with self.subTest(label):
                doc, blob = unpack(self.humanoid)
                damage(doc, blob)
                faults = mm.check_model("Humanoid.glb", pack(doc, blob))
                self.assertTrue(any(expected in f for f in faults), faults)

    def test_truncated_file(self):
        faults = mm.check_model("Humanoid.glb", self.humanoid[:-8])
        self.assertTrue(any("header length" in f for f in faults), faults)


def bone_points(rig, key):
    """World position of every bone's head and of its end for one (root, locals) key."""
    root, locals_ = key
    world = rig.world(locals_, root)
    out = {}
    for n in rig.names:
        q, pos = world[n]
        out[n] = pos
        out[n + ">end"] = mm.add(pos, mm.q_rotate(q, mm.sub(rig.end_of(n), rig.rest[n])))
    return out


def angle(a, b):
    return math.degrees(2.0 * math.acos(min(1.0, abs(sum(x * y for x, y in zip(a, b))))))


class ClipsShowTheirMotion(unittest.TestCase):
    rig = mm.HUMAN_RIG
    body = mm.human_pieces("Dark")
    humanoid = mm.humanoid_clips(body)
    hostage = mm.hostage_clips(mm.human_pieces("Hair"))

    def test_run_swings_the_legs_past_each_other(self):
        keys = self.humanoid["Run"][1]
        stride = [bone_points(self.rig, k)["LowerLeg.L>end"][2] - bone_points(self.rig, k)["LowerLeg.R>end"][2] for k in keys]
        self.assertGreater(max(stride), 0.3)
        self.assertLess(min(stride), -0.3)
        hands = [bone_points(self.rig, k)["Hand.R"][2] for k in keys]
        self.assertGreater(max(hands) - min(hands), 0.2)

    def test_idle_only_sways(self):
        keys = self.humanoid["Idle"][1]
        for name in self.rig.names:
            turns = [angle(keys[0][1].get(name, mm.IDENTITY), k[1].get(name, mm.IDENTITY)) for k in keys]
            self.assertLess(max(turns), 8.0, name)

    def test_characters_keep_to_the_floor_in_every_key(self):
        for clips in (self.humanoid, self.hostage):
            for name, (times, keys) in clips.items():
                for t, (root, locals_) in zip(times, keys):
                    low = mm.lowest_point(self.rig, self.body, self.rig.world(locals_, root))
                    # touching it, or for a run's stride just above it
                    self.assertGreater(low, -1e-5, "%s at %g s" % (name, t))
                    self.assertLess(low, 0.03 if name == "Run" else 1e-5, "%s at %g s" % (name, t))

    def test_hostage_sits_low_and_stands_up(self):
        sit = self.hostage["Sit"][1]
        stand = self.hostage["Stand"][1]
        self.assertLess(max(bone_points(self.rig, k)["Head>end"][1] for k in sit), 1.15)
        self.assertLess(bone_points(self.rig, stand[0])["Head>end"][1], 1.15)
        self.assertGreater(bone_points(self.rig, stand[-1])["Head>end"][1], 1.75)
        ankles = bone_points(self.rig, sit[0])
        knee = ankles["LowerLeg.R"]
        self.assertGreater(knee[1], 0.4)  # knees drawn up
        self.assertLess(mm.length(mm.sub(ankles["Hand.R"], knee)), 0.3)  # arms round them

    def test_hand_poses_are_distinct(self):
        tips = {}
        for kind in ("Pistol", "Fist", "Grab"):
            p = bone_points(mm.HAND_RIG, ((0.0, 0.0, 0.0), mm.hand_clip_pose(kind)))
            tips[kind] = (p["Index.R>end"], p["Fingers.R>end"], p["Thumb.R>end"])
        for a, b in (("Pistol", "Fist"), ("Fist", "Grab"), ("Pistol", "Grab")):
            with self.subTest(a + "/" + b):
                self.assertGreater(max(mm.length(mm.sub(x, y)) for x, y in zip(tips[a], tips[b])), 0.03)
        self.assertGreater(tips["Pistol"][0][2], tips["Pistol"][1][2] + 0.03)  # the index reaches past the curled fingers

    def test_door_leaves_part(self):
        clips = mm.door_clips()
        _, closed = clips["Closed"]
        _, opening = clips["OpenTheDoor"]
        gap = lambda tracks, i: (tracks[1][2][i][0] - mm.DOOR_HALF * 0.5) - (tracks[0][2][i][0] + mm.DOOR_HALF * 0.5)
        self.assertAlmostEqual(gap(closed, 0), 0.0)
        self.assertAlmostEqual(gap(opening, 0), 0.0)
        self.assertGreater(gap(opening, -1), 1.4)


if __name__ == "__main__":
    unittest.main()
