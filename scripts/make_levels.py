#!/usr/bin/env python3
"""Writes the levels' looks and the generated levels into content/, from the tables below.

Every level has a palette (docs/art-direction.md): its floor, walls, cover and accent colours,
its sky (horizon and zenith), its fog and its sun. A template instance can override only its
root's pose, so each level has its own set pieces, which this script writes:
  materials/levels/<Level>/{Floor,Wall,Cover,Accent}.json
  templates/levels/<Level>/{Floor,Wall,Cover,Pillar}.json   (the props' shapes, the level's colours)
Level_1 .. Level_3 are laid out by hand in their scene files: the script only keeps their set
pieces, sun and sky in step with the palette. Level_4 onwards are written whole from the compact
descriptions in LAYOUTS (rooms, inner walls, stairs, zones with their enemies and hostages, cover,
props, targets, items, the door and the finish), together with data/levels/<Level>.json.

Standard library only; running it again gives the same files byte for byte.

Usage:
  scripts/make_levels.py [content dir]           write the files (default: content/ beside scripts/)
  scripts/make_levels.py --check [content dir]   build them in memory and compare with the files;
                                                 exit 1 naming every file that differs
"""

import json
import math
import os
import sys

# ----------------------------------------------------------------------------------------------
# Palettes: floor, wall, cover, accent, sky horizon, sky zenith, fog (start, end in metres), sun
# colour, sun rotation (pitch, yaw in degrees).

PALETTES = {
    "Level_1": dict(floor="#9AA3AD", wall="#E8DCC4", cover="#5C7C99", accent="#F2A93B",
                    horizon="#CFE3F2", zenith="#4F8FD9", fog=(30, 120), sun="#FFF2DC", sunRotation=(50, -10)),
    "Level_2": dict(floor="#A7B8A8", wall="#F0EDE4", cover="#3F7F73", accent="#E8914F",
                    horizon="#D8EEE6", zenith="#5BA7C9", fog=(30, 120), sun="#FFF6E6", sunRotation=(50, 10)),
    "Level_3": dict(floor="#D9C29A", wall="#C98F5E", cover="#6A5C8E", accent="#2F9E9E",
                    horizon="#F6E3C0", zenith="#6FA8DC", fog=(28, 110), sun="#FFE9C4", sunRotation=(50, 30)),
    "Level_4": dict(floor="#B5A9C9", wall="#EDE4F2", cover="#5B4B8A", accent="#F2C14E",
                    horizon="#F4C7B8", zenith="#6E6AB8", fog=(26, 110), sun="#FFD9B8", sunRotation=(40, -25)),
    "Level_5": dict(floor="#C4CFA0", wall="#F4F6EE", cover="#4E6E3A", accent="#2E86C1",
                    horizon="#E4F1D0", zenith="#7FB3D5", fog=(30, 130), sun="#F8FFF0", sunRotation=(55, 40)),
    "Level_6": dict(floor="#C7A28A", wall="#F3D9C4", cover="#46607A", accent="#F28C28",
                    horizon="#FFC59E", zenith="#7A6FB0", fog=(24, 100), sun="#FFC89A", sunRotation=(35, -40)),
    "Level_7": dict(floor="#BFD4DE", wall="#F5FAFC", cover="#3C6E8F", accent="#F5B700",
                    horizon="#E6F2F8", zenith="#8DB8D9", fog=(22, 95), sun="#EEF6FF", sunRotation=(60, 15)),
    "Level_8": dict(floor="#9C9A7A", wall="#D6D1B1", cover="#5A5A3C", accent="#D9822B",
                    horizon="#D9D6C1", zenith="#8C9FB5", fog=(26, 105), sun="#FFF0D0", sunRotation=(45, 60)),
    "Level_9": dict(floor="#7FA7A3", wall="#DDEBE8", cover="#2F5D62", accent="#F2D16B",
                    horizon="#F0B8A0", zenith="#3D4F8A", fog=(24, 100), sun="#FFD0A8", sunRotation=(30, -60)),
    "Level_10": dict(floor="#B9B4AE", wall="#F7F1E3", cover="#4A5568", accent="#E0A526",
                     horizon="#FFE2B0", zenith="#5C8FD6", fog=(30, 125), sun="#FFE7BF", sunRotation=(50, -20)),
}

HAND_MADE = ("Level_1", "Level_2", "Level_3")
LOOP_OFFSET = 1
WALL_HEIGHT = 3.0
COVER_SIZE = (2.4, 1.4, 0.4)  # a low wall: above the enemies' muzzles, below the player's eyes
DOOR_GAP = 4.76               # the opening the elevator (scaled 1.4 wide) and its lintel fill
ENEMY_REACH = 2.5             # an enemy's fire point stands this far ahead of its root
STEP_OFFSET = 0.3             # the highest step the player's capsule and the navigation mesh climb

# ----------------------------------------------------------------------------------------------
# The generated levels. Coordinates are world metres (x right, z forward, floor top at y = 0).
#   room:     (x0, x1, z0, z1), the floor and the four outer walls
#   path:     the guide path's waypoints (x, z); the player starts at the first, facing the second
#   walls:    inner walls (name, x, z, size x, size z), full height
#   stairs:   (name, x0, x1, z0, z1, height, steps): a raised floor from z0 to z1 at `height`,
#             with `steps` steps down at each end (each within the player's step offset)
#   zones:    (name, (cx, cz, size x, size z), enemies, hostages); the last is the main zone;
#             an enemy is (name, where it stands to fire (x, z), the point it faces (x, z)), its
#             root placed ENEMY_REACH behind; a hostage is (name, (x, z), yaw)
#   door:     (x, z): the wall across the room with the elevator; the finish is 4 m beyond
#   cover:    ("low", x, z, yaw) low walls, ("pillar", x, z) pillars
#   props:    ("crate" | "barrel", x, z, yaw) loose set dressing
#   targets:  (x, z, yaw) practice targets
#   items:    ("crate" | "bottle" | "chair" | "barrel" | "pistol", x, z) things to grab

LAYOUTS = {
    # Two rooms joined by a corridor: the gate's guard waits in the corridor's mouth.
    "Level_4": dict(
        room=(-8, 8, -6, 46),
        path=[(0, 0), (0, 6), (0, 22), (-2, 28), (-2, 44)],
        walls=[("CorridorWest", -5.2, 17, 5.6, 6), ("CorridorEast", 5.2, 17, 5.6, 6)],
        zones=[
            ("FrontZone", (0, 9, 12, 6), [("EnemyGate", (1.0, 17.5), (0, 6))], []),
            ("MainZone", (0, 27, 15, 10), [("EnemyLeft", (-4.0, 31.0), (-1, 22)), ("EnemyRight", (3.5, 31.5), (-1, 22))],
             [("Hostage", (6.0, 33.5), 210)]),
        ],
        door=(-2, 36),
        cover=[("low", -4.5, 26, 0), ("low", 3.5, 27.5, 0), ("pillar", 5.5, 8), ("pillar", -5.5, 10)],
        props=[("crate", 6.5, 2, 20), ("barrel", -6.5, 3, 0), ("crate", 6.5, 21.5, 45), ("barrel", -6.5, 33.5, 0)],
        targets=[(-3, 5, -20), (3.5, 7, 15)],
        items=[("crate", -2.5, 2.5), ("bottle", 2.5, 2), ("chair", -4, 7), ("pistol", 3, 4), ("barrel", 5, 13)],
    ),
    # A yard that turns left into a wide hall.
    "Level_5": dict(
        room=(-22, 6, -6, 36),
        path=[(0, 0), (0, 8), (-6, 14), (-12, 14), (-16, 18), (-16, 34)],
        walls=[("YardWall", -12, 3, 12, 0.4)],
        zones=[
            ("FrontZone", (0, 7, 10, 6), [("EnemyGate", (-3.0, 10.5), (0, 4))], []),
            ("MainZone", (-14, 15, 14, 14), [("EnemyNear", (-14.0, 17.0), (-8, 14)), ("EnemyFar", (-15.5, 11.0), (-8, 14))],
             [("Hostage", (-20.5, 9.5), 60)]),
        ],
        door=(-16, 28),
        cover=[("low", 3, 9, 0), ("low", -10.5, 18.5, 90), ("low", -10.5, 10, 90), ("pillar", -18, 13.5)],
        props=[("crate", 4, 1, 30), ("barrel", -4.5, 17, 0), ("crate", -19.5, 22, 15), ("barrel", 4.5, 14, 0)],
        targets=[(3.5, 4, 15), (-3, 3, -10)],
        items=[("crate", 3, 1.5), ("bottle", -3, 2), ("chair", 3.5, 6), ("barrel", 4.5, 12), ("pistol", -3.5, 5)],
    ),
    # A zigzag through three small courts, one guard in each.
    "Level_6": dict(
        room=(-8, 14, -6, 48),
        path=[(0, 0), (0, 7), (4, 11), (4, 18), (0, 22), (0, 46)],
        walls=[("CourtWallA", -4.5, 20, 7, 0.4), ("CourtWallB", 10, 25, 8, 0.4)],
        zones=[
            ("CourtZone", (0, 5, 10, 6), [("EnemyCourt", (-1.5, 11.5), (0, 3))], []),
            ("YardZone", (4, 15, 8, 6), [("EnemyYard", (5.0, 20.5), (4, 12))], []),
            ("MainZone", (0, 28, 12, 8), [("EnemyGuard", (2.0, 33.0), (0, 24))], [("Hostage", (-4.5, 34.0), 150)]),
        ],
        door=(0, 38),
        cover=[("low", -4, 8, 0), ("low", -2.5, 30, 0), ("pillar", 10, 12), ("pillar", -5, 27)],
        props=[("crate", -6.5, 2, 10), ("barrel", 12.5, 18, 0), ("crate", 12.5, 34, 35), ("barrel", -6.5, 42, 0)],
        targets=[(-3, 3, -15), (3.5, 3, 20), (10, 9, 0)],
        items=[("crate", -3, 1), ("bottle", 3, 1), ("chair", -4, 6), ("pistol", 3, 2.5), ("barrel", 9, 16)],
    ),
    # Steps up onto a raised floor where the main zone's pair waits.
    "Level_7": dict(
        room=(-6, 14, -6, 48),
        path=[(0, 0), (0, 12), (4, 18), (4, 46)],
        walls=[],
        stairs=[("Stage", -6, 14, 22, 34, 0.5, 2)],
        zones=[
            ("FrontZone", (0, 6, 10, 8), [("EnemyGate", (-1.5, 13.0), (0, 3))], []),
            ("MainZone", (4, 26, 14, 8), [("EnemyLeft", (1.5, 30.5), (4, 22)), ("EnemyRight", (7.0, 31.0), (4, 22))],
             [("Hostage", (10.5, 32.0), 210)]),
        ],
        door=(4, 38),
        cover=[("low", 2.5, 9, 0), ("low", 0.5, 27.5, 0), ("low", 8, 28, 0), ("pillar", -4, 16), ("pillar", 12, 16)],
        props=[("crate", 12, 2, 25), ("barrel", -4.5, 6, 0), ("crate", 12, 36.5, 10), ("barrel", -4.5, 36.5, 0)],
        targets=[(-3, 5, -15), (3.5, 6, 15)],
        items=[("crate", -3, 2), ("bottle", 3, 2), ("chair", 4, 8), ("pistol", -3.5, 6), ("barrel", 9, 14)],
    ),
    # One hall, three guards at once among the pillars.
    "Level_8": dict(
        room=(-14, 6, -6, 46),
        path=[(0, 0), (0, 10), (-5, 16), (-5, 44)],
        walls=[("HallWallWest", -11, 14, 6, 0.4), ("HallWallEast", 3.5, 14, 5, 0.4)],
        zones=[
            ("MainZone", (-5, 24, 16, 10), [("EnemyLeft", (-8.5, 29.5), (-5, 19)), ("EnemyMiddle", (-5.0, 31.0), (-5, 19)),
                                             ("EnemyRight", (-1.5, 29.5), (-5, 19))],
             [("Hostage", (-11, 31.5), 150)]),
        ],
        door=(-5, 36),
        cover=[("low", -8.5, 25.5, 0), ("low", -1.5, 25.5, 0), ("pillar", -10, 20), ("pillar", 0, 20), ("pillar", 2, 6)],
        props=[("crate", 4, 2, 20), ("barrel", -4, 3, 0), ("crate", -12.5, 33, 40), ("barrel", 4.5, 33, 0)],
        targets=[(-3, 6, -20), (3, 8, 10)],
        items=[("crate", -3, 1.5), ("bottle", 3, 2), ("chair", 3, 11), ("pistol", 3.5, 5), ("barrel", -9, 8)],
    ),
    # Along a gallery to the right, a pair at its end, then a last guard before the door.
    "Level_9": dict(
        room=(-6, 20, -6, 44),
        path=[(0, 0), (0, 8), (6, 14), (12, 14), (16, 18), (16, 42)],
        walls=[("GalleryWall", 9, 19, 6, 0.4), ("CourtWall", 9, 9, 6, 0.4)],
        zones=[
            ("GalleryZone", (10, 14, 6, 8), [("EnemyUpper", (13.0, 12.5), (7, 14)), ("EnemyLower", (13.5, 16.0), (7, 14))], []),
            ("MainZone", (16, 24, 10, 8), [("EnemyGuard", (17.5, 30.0), (16, 20))], [("Hostage", (18.5, 30.0), 210)]),
        ],
        door=(16, 35),
        cover=[("low", 10, 17.5, 0), ("low", 19.5, 26.5, 0), ("pillar", -3, 10), ("pillar", 18.5, 11)],
        props=[("crate", -4, 2, 20), ("barrel", 4, 4, 0), ("crate", 18.5, 40, 30), ("barrel", 11, 40, 0)],
        targets=[(-3, 5, -15), (4.5, 6, 20)],
        items=[("crate", 3, 2), ("bottle", -3, 2), ("chair", 4, 4), ("pistol", -3, 7), ("barrel", 17, 3)],
    ),
    # The longest walk: three courts, a terrace up steps between the first two, a guard in each.
    "Level_10": dict(
        room=(-10, 10, -6, 62),
        path=[(0, 0), (0, 10), (-6, 16), (-6, 26), (0, 32), (6, 38), (6, 60)],
        walls=[("CourtWallA", 4.5, 20, 9, 0.4), ("CourtWallB", -6, 36, 8, 0.4)],
        stairs=[("Terrace", -10, 10, 13, 24, 0.5, 2)],
        zones=[
            ("CourtZone", (0, 6, 10, 8), [("EnemyCourt", (1.5, 12.0), (0, 2))], []),
            ("TerraceZone", (-6, 21, 8, 6), [("EnemyTerrace", (-7.0, 28.0), (-6, 18))], []),
            ("MainZone", (6, 42, 8, 8), [("EnemyGuard", (7.0, 48.0), (6, 38))], [("Hostage", (8.8, 49.0), 220)]),
        ],
        door=(6, 52),
        cover=[("low", -2.5, 9, 0), ("low", -4, 24, 0), ("low", 3.5, 45, 0), ("pillar", -8.5, 30), ("pillar", 8.5, 30)],
        props=[("crate", 8.5, 2, 15), ("barrel", -8.5, 4, 0), ("crate", -8.5, 50, 30), ("barrel", 8.5, 56, 0)],
        targets=[(-3, 4, -15), (3, 5, 15), (-8, 8, 0)],
        items=[("crate", -3, 2), ("bottle", 3, 2), ("chair", 4, 7), ("pistol", -3, 6), ("barrel", -8.5, 33)],
    ),
}

# ----------------------------------------------------------------------------------------------
# Writing JSON the way the hand-made content reads: short lists and objects on one line.


def fmt(value, indent=0):
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= 110 or not isinstance(value, (list, dict)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        return "[\n" + ",\n".join(pad + fmt(v, indent + 2) for v in value) + "\n" + " " * indent + "]"
    return "{\n" + ",\n".join(pad + json.dumps(k) + ": " + fmt(v, indent + 2) for k, v in value.items()) + "\n" + " " * indent + "}"


def num(x):
    r = round(x, 3)
    return int(r) if r == int(r) else r


def vec(*xs):
    return [num(x) for x in xs]


# ----------------------------------------------------------------------------------------------
# The set pieces.


def material(colour):
    return {"type": "Material", "shader": "Lit", "color": colour}


def set_pieces(level):
    """The level's materials and templates: {relative path: document}."""
    p = PALETTES[level]
    mat = lambda role: f"materials/levels/{level}/{role}.json"  # noqa: E731
    files = {mat(role): material(p[role.lower()]) for role in ("Floor", "Wall", "Cover", "Accent")}
    box = lambda name, role, layer=None: {"root": dict(  # noqa: E731
        [("name", name)] + ([("layer", layer)] if layer else []) + [("components", [
            {"type": "MeshFilter", "mesh": "meshes/Cube.json"},
            {"type": "MeshRenderer", "materials": [mat(role)]},
            {"type": "BoxCollider", "size": [1, 1, 1]},
        ])])}
    files[f"templates/levels/{level}/Floor.json"] = box("Floor", "Floor", "Ground")
    files[f"templates/levels/{level}/Wall.json"] = box("Wall", "Wall")
    files[f"templates/levels/{level}/Cover.json"] = box("Cover", "Cover")
    files[f"templates/levels/{level}/Pillar.json"] = {"root": {
        "name": "Pillar",
        "components": [{"type": "BoxCollider", "center": [0, 1.5, 0], "size": [0.6, 3, 0.6]}],
        "children": [{
            "name": "Body", "position": [0, 1.5, 0], "scale": [0.6, 1.5, 0.6],
            "components": [{"type": "MeshFilter", "mesh": "meshes/Cylinder.json"},
                           {"type": "MeshRenderer", "materials": [mat("Accent")]}],
        }],
    }}
    return files


def sun_and_sky(level):
    p = PALETTES[level]
    sun = {"name": "Sun", "rotation": vec(p["sunRotation"][0], p["sunRotation"][1], 0),
           "components": [{"type": "Light", "color": p["sun"], "intensity": 1.0}]}
    sky = {"name": "Atmosphere", "components": [{
        "type": "Atmosphere", "horizonColor": p["horizon"], "zenithColor": p["zenith"],
        "fog": "Linear", "fogStart": p["fog"][0], "fogEnd": p["fog"][1]}]}
    return sun, sky


# ----------------------------------------------------------------------------------------------
# Hand-made levels: the props' templates swapped for the level's own, the sun and sky set.

PROP_OF = {"templates/props/Floor.json": "Floor", "templates/props/Wall.json": "Wall",
           "templates/props/Pillar.json": "Pillar"}


def restyle(level, scene):
    scene = json.loads(json.dumps(scene))
    sun, sky = sun_and_sky(level)

    def walk(objects):
        for o in objects:
            t = o.get("template", "")
            piece = PROP_OF.get(t)
            if t.startswith(f"templates/levels/{level}/"):
                piece = t.rsplit("/", 1)[1][:-5]
            if piece:
                if piece == "Wall" and o.get("name", "").startswith("LowWall"):
                    piece = "Cover"
                o["template"] = f"templates/levels/{level}/{piece}.json"
            walk(o.get("children", []))

    walk(scene["objects"])
    objects = scene["objects"]
    for i, o in enumerate(objects):
        if o.get("name") == "Sun":
            objects[i] = sun
    objects[:] = [o for o in objects if o.get("name") != "Atmosphere"] + [sky]
    return scene


# ----------------------------------------------------------------------------------------------
# Generated levels.


def yaw_towards(frm, to):
    return math.degrees(math.atan2(to[0] - frm[0], to[1] - frm[1])) % 360


def build_level(level, d):
    t = lambda piece: f"templates/levels/{level}/{piece}.json"  # noqa: E731
    x0, x1, z0, z1 = d["room"]
    cx, cz, w, l = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
    stairs = d.get("stairs", [])

    def floor_at(x, z):
        for _, sx0, sx1, sz0, sz1, h, steps in stairs:
            if sx0 <= x <= sx1 and sz0 <= z <= sz1:
                return h
        return 0.0

    objects = [
        {"id": 1, "name": "Level", "components": [{"type": "LevelController", "path": 10, "cart": 20, "gameZone": 30}]},
        {"id": 2, "name": "GuidePath", "components": [
            {"id": 10, "type": "WaypointPath", "resolution": 20, "waypoints": [vec(x, 0, z) for x, z in d["path"]]}]},
        {"name": "AimTarget", "components": [{"id": 20, "type": "PathCart", "path": 10, "position": 0, "speed": 0}]},
    ]
    for i, (name, (bx, bz, bw, bl), enemies, hostages) in enumerate(d["zones"]):
        main = i == len(d["zones"]) - 1
        h = floor_at(bx, bz)
        children = []
        for ename, stand, face in enemies:
            yaw = yaw_towards(stand, face)
            fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
            root = (stand[0] - ENEMY_REACH * fx, stand[1] - ENEMY_REACH * fz)
            children.append({"template": "templates/enemies/RangedEnemy.json", "name": ename,
                             "position": vec(root[0], floor_at(*root), root[1]), "rotation": vec(0, yaw, 0)})
        for hname, (hx, hz), yaw in hostages:
            children.append({"template": "templates/enemies/Hostage.json", "name": hname,
                             "position": vec(hx, floor_at(hx, hz), hz), "rotation": vec(0, yaw, 0)})
        objects.append({"name": name, "layer": "Ignore Raycast", "components": [
            {"id": 30 if main else 31 + i, "type": "GameZone"},
            {"type": "BoxCollider", "isTrigger": True, "center": vec(bx, h + 1.5, bz), "size": vec(bw, 3, bl)}],
            "children": children})
    start, towards = d["path"][0], d["path"][1]
    objects.append({"template": "templates/player/Player.json", "name": "Player",
                    "position": vec(start[0], 0.95, start[1]), "rotation": vec(0, yaw_towards(start, towards), 0)})
    sun, sky = sun_and_sky(level)
    objects.append(sun)

    env = [{"template": t("Floor"), "name": "Floor", "position": vec(cx, -0.1, cz), "scale": vec(w, 0.2, l)}]
    for name, pos, scale in (("WallWest", (x0, cz), (0.3, l)), ("WallEast", (x1, cz), (0.3, l)),
                             ("WallSouth", (cx, z0), (w, 0.3)), ("WallNorth", (cx, z1), (w, 0.3))):
        env.append({"template": t("Wall"), "name": name, "position": vec(pos[0], WALL_HEIGHT / 2, pos[1]),
                    "scale": vec(scale[0], WALL_HEIGHT, scale[1])})
    for name, x, z, sx, sz in d.get("walls", []):
        env.append({"template": t("Wall"), "name": name, "position": vec(x, WALL_HEIGHT / 2, z), "scale": vec(sx, WALL_HEIGHT, sz)})
    for name, sx0, sx1, sz0, sz1, h, steps in stairs:
        if h / steps > STEP_OFFSET:
            raise ValueError(f"{level}: {name}'s steps rise {h / steps:.2f} m, above the {STEP_OFFSET} m a player climbs")
        depth = 0.6
        pieces = [{"template": t("Floor"), "name": name + "Top", "position": vec((sx0 + sx1) / 2, h / 2, (sz0 + sz1) / 2),
                   "scale": vec(sx1 - sx0, h, sz1 - sz0)}]
        for k in range(1, steps):
            rise = h * k / steps
            for side, edge, sign in (("Up", sz0, -1), ("Down", sz1, 1)):
                zc = edge + sign * (steps - k - 0.5) * depth
                pieces.append({"template": t("Floor"), "name": f"{name}Step{side}{k}",
                               "position": vec((sx0 + sx1) / 2, rise / 2, zc), "scale": vec(sx1 - sx0, rise, depth)})
        env.append({"name": name, "children": pieces})
    for n, (kind, x, z, yaw) in enumerate(d.get("props", []), 1):
        template = {"crate": "templates/props/Crate.json", "barrel": "templates/props/Barrel.json"}[kind]
        env.append({"template": template, "name": f"{kind.capitalize()}{n}", "position": vec(x, floor_at(x, z), z),
                    "rotation": vec(0, yaw, 0)})
    cover, lows, pillars = [], 0, 0
    for c in d.get("cover", []):
        if c[0] == "low":
            lows += 1
            _, x, z, yaw = c
            h = floor_at(x, z)
            cover.append({"template": t("Cover"), "name": f"LowWall{lows}", "position": vec(x, h + COVER_SIZE[1] / 2, z),
                          "rotation": vec(0, yaw, 0), "scale": vec(*COVER_SIZE)})
        else:
            pillars += 1
            _, x, z = c
            cover.append({"template": t("Pillar"), "name": f"Pillar{pillars}", "position": vec(x, floor_at(x, z), z)})
    env.append({"name": "Cover", "children": cover})
    dx, dz = d["door"]
    left, right = dx - DOOR_GAP / 2, dx + DOOR_GAP / 2
    env.append({"name": "DoorWall", "children": [
        {"template": t("Wall"), "name": "DoorWallWest", "position": vec((x0 + left) / 2, 1.5, dz), "scale": vec(left - x0, 3, 0.3)},
        {"template": t("Wall"), "name": "DoorWallEast", "position": vec((right + x1) / 2, 1.5, dz), "scale": vec(x1 - right, 3, 0.3)},
        {"template": t("Wall"), "name": "DoorLintel", "position": vec(dx, 2.825, dz), "scale": vec(DOOR_GAP, 0.35, 0.3)},
        {"template": "templates/enemies/Elevator.json", "name": "Elevator", "position": vec(dx, 0, dz),
         "rotation": [0, 180, 0], "scale": [1.4, 1, 1]},
    ]})
    env.append({"template": "templates/enemies/Finish.json", "name": "Finish", "position": vec(dx, 0, dz + 4), "scale": [2, 1, 1.5]})
    env.append({"name": "Targets", "children": [
        {"template": "templates/items/TargetStand.json", "name": f"Target{n}", "position": vec(x, floor_at(x, z), z),
         "rotation": vec(0, yaw, 0)} for n, (x, z, yaw) in enumerate(d.get("targets", []), 1)]})
    items, counts = [], {}
    for kind, x, z in d.get("items", []):
        counts[kind] = counts.get(kind, 0) + 1
        name = ("Pistol" if kind == "pistol" else "Item" + kind.capitalize()) + str(counts[kind])
        items.append({"template": f"templates/items/{kind.capitalize()}.json", "name": name,
                      "position": vec(x, floor_at(x, z) + (0.05 if kind == "pistol" else 0), z)})
    env.append({"name": "Items", "children": items})
    objects.append({"name": "Environment", "children": env})
    objects.append(sky)
    return {"objects": objects}


# ----------------------------------------------------------------------------------------------


def level_names():
    return sorted(PALETTES, key=lambda n: int(n.split("_")[1]))


def build(content):
    """Every file this script owns: {relative path: text}."""
    out = {}
    for level in level_names():
        for path, doc in set_pieces(level).items():
            out[path] = fmt(doc) + "\n"
        scene_path = f"scenes/{level}.json"
        if level in HAND_MADE:
            with open(os.path.join(content, scene_path), encoding="utf-8") as f:
                scene = restyle(level, json.load(f))
        else:
            scene = build_level(level, LAYOUTS[level])
            out[f"data/levels/{level}.json"] = json.dumps({"type": "LevelsSetting", "sceneName": level}) + "\n"
        out[scene_path] = fmt(scene) + "\n"
    out["data/Levels.json"] = fmt({"type": "LevelsData", "loopOffset": LOOP_OFFSET,
                                   "_levels": [f"data/levels/{n}.json" for n in level_names()]}) + "\n"
    return out


def main():
    args = sys.argv[1:]
    check = bool(args) and args[0] == "--check"
    if check:
        args = args[1:]
    content = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
    files = build(content)
    if check:
        stale = []
        for path, text in sorted(files.items()):
            full = os.path.join(content, path)
            try:
                with open(full, encoding="utf-8") as f:
                    if f.read() == text:
                        continue
            except OSError:
                pass
            stale.append(path)
        for path in stale:
            print(f"make_levels: {path} is not what scripts/make_levels.py writes (run it and commit)", file=sys.stderr)
        sys.exit(1 if stale else 0)
    for path, text in sorted(files.items()):
        full = os.path.join(content, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
