#!/usr/bin/env python3
"""Renders pictures of the game into docs/pictures/: the menu (title screen), every level of the
catalogue in play, and the result screen won and lost, each at 1280x720 and 1080x1920.

Usage: scripts/make_pictures.py [--out DIR] [--game PATH] [--size WxH ...] [--only NAME ...]
                                [--jobs N] [--keep-work DIR]

Without --game it builds the game first, as ./play does (build/release, only what is out of date).
Every picture is a `tarvex --screenshot` run: offscreen, frames of exactly 1/60 s, so the same
content gives the same picture. Each run is driven by a pointer script worked out from the screen
size and writes a report; the report must show what the picture is meant to show (the menu still
up, the level in play with the player walked forward, the result won or lost), otherwise the script
names the picture, says what was wrong and exits non-zero.

The levels come from content/data/Levels.json (each entry's sceneName), in catalogue order, so new
or restyled levels are picked up by running the script again. File names:
  menu-1280x720.png, Level_1-1280x720.png, ..., won-1280x720.png, lost-1280x720.png
and README.md, the list of them all (written when every picture was made). TARVEX_BUILD_JOBS caps
the build's parallel jobs; LP_NUM_THREADS (default 2) the software rasteriser's threads per run.
"""
import argparse
import concurrent.futures
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = [(1280, 720), (1080, 1920)]
FPS = 60

# Pointer script timing, in real seconds (a --screenshot run's frames are 1/60 s each).
MENU_TAP = 0.25        # the tap that dismisses the menu
WALK_DOWN = 0.5        # the finger goes down on the pad
WALK_RAMP = 0.25       # ... and slides forward over this long
WALK_END = 4.0         # the picture of a level is taken here, the finger still on the pad
DEBUG_TAP = 0.75       # the tap on WIN or LOSE
RESULT_END = 1.75      # the picture of a result screen is taken here
PROBE_END = 0.6        # the run that reads where the debug buttons are
MENU_END = 1.5         # the picture of the menu is taken here
IDLE_TIME_SCALE = 0.1  # the world's speed while no finger is down


class PictureError(Exception):
    pass


def level_scenes(content):
    """The scene names of the catalogue, in its order, as the game's menu and loop play them."""
    with open(os.path.join(content, "data", "Levels.json")) as f:
        catalogue = json.load(f)
    with open(os.path.join(content, "project.json")) as f:
        build_list = json.load(f).get("buildList", [])
    scenes = []
    for i, path in enumerate(catalogue.get("_levels", [])):
        with open(os.path.join(content, path)) as f:
            name = json.load(f).get("sceneName")
        if not name:
            raise PictureError(f"data/Levels.json: _levels/{i} ({path}) has no sceneName")
        if name not in build_list:
            raise PictureError(f"data/Levels.json: _levels/{i} names scene {name!r}, which project.json's buildList lacks")
        scenes.append(name)
    if not scenes:
        raise PictureError("data/Levels.json: _levels is empty: there is no level to picture")
    return scenes


def find_object(node, name):
    """The first scene object called name below node (a parsed scene file), depth first."""
    if isinstance(node, dict):
        if node.get("name") == name:
            return node
        children = node.values()
    elif isinstance(node, list):
        children = node
    else:
        return None
    for child in children:
        found = find_object(child, name)
        if found is not None:
            return found
    return None


def component(obj, type_name):
    for c in (obj or {}).get("components", []):
        if c.get("type") == type_name:
            return c
    return None


def stick_radius(content, width, height):
    """The touch stick's radius in pixels at this screen size: the input canvas's scale factor
    (its reference resolution matched between width and height) times half the stick ring's
    height, as the pad measures it. Falls back to the shipped layout if the scene changes shape."""
    ref, match, ring = (1080, 1920), 0.5, 300.0
    try:
        with open(os.path.join(content, "scenes", "Main.json")) as f:
            main = json.load(f)
        canvas = component(find_object(main, "Input"), "Canvas") or {}
        ref = canvas.get("referenceResolution", ref)
        match = canvas.get("matchWidthOrHeight", match)
        rect = component(find_object(main, "JoystickBase"), "RectTransform") or {}
        ring = float(rect.get("sizeDelta", [ring, ring])[1])
    except (OSError, ValueError, TypeError, IndexError):
        pass
    log_w = math.log2(width / ref[0])
    log_h = math.log2(height / ref[1])
    scale = 2.0 ** (log_w + (log_h - log_w) * match)
    return scale * ring * 0.5


def tap(t, x, y, pointer=0):
    return [{"t": t, "type": "down", "id": pointer, "x": x, "y": y},
            {"t": round(t + 0.05, 3), "type": "up", "id": pointer, "x": x, "y": y}]


def walk(content, width, height):
    """A tap in the middle to leave the menu, then a finger on the lower half of the screen that
    slides up by nine tenths of the stick's radius (nearly full speed ahead) and stays there."""
    x, y = width // 2, height // 4
    reach = int(stick_radius(content, width, height) * 0.9)
    events = tap(MENU_TAP, width // 2, height // 2)
    events.append({"t": WALK_DOWN, "type": "down", "id": 1, "x": x, "y": y})
    steps = 5
    for i in range(1, steps + 1):
        t = round(WALK_DOWN + WALK_RAMP * i / steps, 3)
        events.append({"t": t, "type": "move", "id": 1, "x": x, "y": y + reach * i // steps})
    return events


def centre(button):
    x, y, w, h = button["rect"]
    return int(x + w / 2), int(y + h / 2)


class Runner:
    def __init__(self, game, content, work):
        self.game, self.content, self.work = game, content, work

    def run(self, name, width, height, seconds, events, saved_level=0, debug=False):
        """One offscreen run from the entry scene, as a player with saved_level levels won starts
        the game (so the level's badge reads its own number); returns its report. The run's last
        frame is left in the work folder for publish()."""
        base = os.path.join(self.work, f"{name}-{width}x{height}")
        data = base + ".data"
        os.makedirs(data, exist_ok=True)
        with open(os.path.join(data, "store.json"), "w") as f:
            json.dump({"PlayerData": json.dumps({"level": saved_level}, separators=(",", ":"))}, f)
        with open(base + ".input.jsonl", "w") as f:
            for e in events:
                f.write(json.dumps(e) + "\n")
        cmd = [self.game, "--screenshot", base + ".png", "--width", str(width), "--height", str(height),
               "--frames", str(round(seconds * FPS)), "--content", self.content, "--data-dir", data,
               "--input", base + ".input.jsonl", "--report", base + ".report.json", "--seed", "1",
               "--log-level", "error"]
        if debug:
            cmd.append("--debug")
        done = subprocess.run(cmd, capture_output=True, text=True)
        if done.returncode != 0:
            raise PictureError(f"{name} at {width}x{height}: the game exited with {done.returncode}: "
                               f"{(done.stderr or done.stdout).strip()[-2000:]}")
        with open(base + ".report.json") as f:
            return json.load(f)

    def publish(self, name, width, height, path):
        """Moves a checked run's picture to path, so a picture of the wrong thing never lands."""
        shutil.move(os.path.join(self.work, f"{name}-{width}x{height}.png"), path)
        return path


def expect(report, label, **wanted):
    windows = report.get("windows", {})
    problems = []
    for window, state in wanted.get("windows", {}).items():
        if windows.get(window) != state:
            problems.append(f"window {window} is {windows.get(window)!r}, not {state!r}")
    if "result" in wanted and report.get("result") != wanted["result"]:
        problems.append(f"result is {report.get('result')!r}, not {wanted['result']!r}")
    if problems:
        raise PictureError(f"{label}: " + "; ".join(problems))


def expect_level(report, label, scene):
    level = report.get("level") or {}
    if level.get("scene") != scene:
        raise PictureError(f"{label}: the level loaded is {level.get('scene')!r}, not {scene!r}")


def menu_picture(runner, out, size, first_scene):
    """The title screen a new player sees, over the first level."""
    w, h = size
    path = os.path.join(out, f"menu-{w}x{h}.png")
    report = runner.run("menu", w, h, MENU_END, [])
    expect(report, path, windows={"Menu": "enabled"}, result=None)
    expect_level(report, path, first_scene)
    return runner.publish("menu", w, h, path)


def level_picture(runner, out, size, index, scene):
    w, h = size
    path = os.path.join(out, f"{scene}-{w}x{h}.png")
    report = runner.run(scene, w, h, WALK_END, walk(runner.content, w, h), saved_level=index)
    expect(report, path, windows={"Gameplay": "enabled"}, result=None)
    expect_level(report, path, scene)
    # Idle, the world runs at a tenth of its speed; a finger steering the player speeds it up.
    if not report.get("timeScale", 0) > IDLE_TIME_SCALE * 2:
        raise PictureError(f"{path}: the player is not walking (time scale {report.get('timeScale')}): "
                           f"the menu did not take the tap or the pad did not take the finger")
    return runner.publish(scene, w, h, path)


def result_picture(runner, out, size, outcome):
    """Leaves the menu, reads the debug button's rectangle from a short run's report, then taps it."""
    w, h = size
    label = {"won": "WIN", "lost": "LOSE"}[outcome]
    names = {"won": "DebugWinLevel", "lost": "DebugLoseLevel"}
    leave = tap(MENU_TAP, w // 2, h // 2)
    probe = runner.run(f"{outcome}-probe", w, h, PROBE_END, leave, debug=True)
    buttons = [b for b in probe.get("buttons", [])
               if (b.get("label", "").strip().upper() == label or b.get("name") == names[outcome]) and b.get("interactable")]
    if not buttons:
        raise PictureError(f"{outcome} at {w}x{h}: no interactable {label} button in the report after the menu "
                           f"(buttons: {[b.get('label') for b in probe.get('buttons', [])]})")
    x, y = centre(buttons[0])
    path = os.path.join(out, f"{outcome}-{w}x{h}.png")
    report = runner.run(outcome, w, h, RESULT_END, leave + tap(DEBUG_TAP, x, y, pointer=1), debug=True)
    expect(report, path, windows={"Result": "enabled"}, result=outcome)
    return runner.publish(outcome, w, h, path)


def write_index(out, names, sizes):
    """README.md in the pictures folder: every picture, one row per subject, one column per size."""
    captions = {"menu": "the menu (title screen)", "won": "the result screen, won", "lost": "the result screen, lost"}
    lines = ["# Pictures of the game", "",
             "Made by `scripts/make_pictures.py` (run it again after changing levels or the look); "
             "each is the last frame of an offscreen run.", "",
             "| shows | " + " | ".join(f"{w}×{h}" for w, h in sizes) + " |",
             "|---|" + "---|" * len(sizes)]
    for name in names:
        cells = " | ".join(f"[{name}-{w}x{h}.png]({name}-{w}x{h}.png)" for w, h in sizes)
        lines.append(f"| {captions.get(name, f'{name} in play')} | {cells} |")
    with open(os.path.join(out, "README.md"), "w") as f:
        f.write("\n".join(lines) + "\n")


def build_game():
    """Builds the game as ./play does and returns the executable."""
    subprocess.run(["bash", "-c", f'source "{ROOT}/scripts/deps.sh" && ensure_deps'], check=True)
    build = os.path.join(ROOT, "build", "release")
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DTARVEX_BENCHMARKS=OFF", "-DTARVEX_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    jobs = os.environ.get("TARVEX_BUILD_JOBS")
    subprocess.run(["cmake", "--build", build, "--target", "tarvex"] + (["-j", jobs] if jobs else []), check=True)
    return os.path.join(build, "app", "tarvex")


def parse_size(text):
    try:
        w, h = (int(v) for v in text.lower().split("x"))
    except ValueError:
        raise argparse.ArgumentTypeError(f"{text!r} is not WIDTHxHEIGHT")
    if w <= 0 or h <= 0:
        raise argparse.ArgumentTypeError(f"{text!r}: both sides must be positive")
    return w, h


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "pictures"), help="where the pictures go")
    parser.add_argument("--game", help="the tarvex executable (default: build it as ./play does)")
    parser.add_argument("--content", default=os.path.join(ROOT, "content"))
    parser.add_argument("--size", type=parse_size, action="append", help="WxH (default 1280x720 and 1080x1920)")
    parser.add_argument("--only", action="append", help="menu, won, lost or a level's scene name (default all)")
    parser.add_argument("--jobs", type=int, default=3, help="game runs at once (default 3)")
    parser.add_argument("--keep-work", help="keep the runs' input scripts and reports in this folder")
    args = parser.parse_args(argv)

    started = time.monotonic()
    try:
        scenes = level_scenes(args.content)
        game = args.game or build_game()
        sizes = args.size or SIZES
        os.makedirs(args.out, exist_ok=True)
        work = args.keep_work or tempfile.mkdtemp(prefix="tarvex-pictures-")
        os.makedirs(work, exist_ok=True)
        runner = Runner(game, args.content, work)
        jobs = []
        for size in sizes:
            jobs.append(("menu", lambda s=size: menu_picture(runner, args.out, s, scenes[0])))
            for i, scene in enumerate(scenes):
                jobs.append((scene, lambda s=size, i=i, n=scene: level_picture(runner, args.out, s, i, n)))
            for outcome in ("won", "lost"):
                jobs.append((outcome, lambda s=size, o=outcome: result_picture(runner, args.out, s, o)))
        if args.only:
            unknown = set(args.only) - {name for name, _ in jobs}
            if unknown:
                raise PictureError(f"--only: no picture called {', '.join(sorted(unknown))}")
            jobs = [j for j in jobs if j[0] in args.only]
        env_threads = os.environ.setdefault("LP_NUM_THREADS", "2")
        failures = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for future in concurrent.futures.as_completed([pool.submit(fn) for _, fn in jobs]):
                try:
                    print(os.path.relpath(future.result(), os.getcwd()))
                except PictureError as e:
                    failures.append(str(e))
        if not args.only and not failures:
            write_index(args.out, [name for name, _ in jobs[:len(jobs) // len(sizes)]], sizes)
        if not args.keep_work:
            shutil.rmtree(work, ignore_errors=True)
    except (PictureError, OSError, ValueError, subprocess.CalledProcessError) as e:
        print(f"make_pictures: {e}", file=sys.stderr)
        return 1
    for f in failures:
        print(f"make_pictures: {f}", file=sys.stderr)
    print(f"{len(jobs) - len(failures)} pictures in {time.monotonic() - started:.0f} s "
          f"(LP_NUM_THREADS={env_threads}, {args.jobs} runs at once)", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
