#!/usr/bin/env bash
# Cold start, measured: from launching ./play (already built) to the first interactive frame of
# the menu in a real X window, and a level's load (from the request to its first frame shown).
#
#   bench/cold-start.sh [RUNS]        # default 7 runs of each kind
#
# The window is an X window on Xvfb (Debian's xvfb package, installed when missing through
# scripts/deps.sh's ensure_packages, as root; otherwise the script says how to install it),
# drawn by Mesa's llvmpipe through GLX, as on a desktop without a GPU. Each run starts ./play
# in a fresh data folder, so every run is a first run: the menu, with Level_1 loading under it.
# A second set of runs saves the progress at Level_10 first (the largest level), so the level
# loaded is that one. The game prints "startup: menu interactive ... at monotonic T s" once the
# first frame that drew the menu is shown, and "load: <scene> first frame N ms after the
# request" as each load's first frame is shown (app/StartupReport.h); the script takes the
# menu's time from its own clock (CLOCK_MONOTONIC) read just before it starts ./play, so the
# figure includes ./play's own checks, the process start and the dynamic linking.
#
# The files are in the page cache after the first run (a start with cold disk caches would
# need the caches dropped for the whole machine); the first run of each set is reported too.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-7}"
source "$here/scripts/deps.sh"
ensure_packages xvfb

# ./play builds what is out of date; the runs below then find it built.
"$here/play" --help >/dev/null

work="$(mktemp -d /tmp/tarvex-cold-XXXXXX)"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The first free display from :91.
display=91
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.05
done
[ -e "/tmp/.X11-unix/X$display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }

DISPLAY=":$display" python3 - "$here" "$work" "$runs" <<'EOF'
import os, re, statistics, subprocess, sys, time

here, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
menu_re = re.compile(r"startup: menu interactive ([0-9.]+) ms after main\(\)(?:, ([0-9.]+) ms after the process started)?, at monotonic ([0-9.]+) s, frame (\d+) \((.*)\)")
load_re = re.compile(r"load: (\S+) first frame ([0-9.]+) ms after the request \(built ([0-9.]+) ms after it\)")

def run_once(index, saved_level):
    data = os.path.join(work, f"data-{saved_level}-{index}")
    os.makedirs(data)
    if saved_level > 0:
        with open(os.path.join(data, "store.json"), "w") as f:
            f.write('{"PlayerData":"{\\"level\\":%d}"}' % saved_level)
    start = time.monotonic()
    p = subprocess.Popen([os.path.join(here, "play"), "--frames", "20", "--data-dir", data],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    out, _ = p.communicate(timeout=120)
    result = {"loads": {}}
    for line in out.splitlines():
        m = menu_re.search(line)
        if m:
            result["menu"] = (float(m.group(3)) - start) * 1000.0
            result["main"] = float(m.group(1))
            result["process"] = float(m.group(2)) if m.group(2) else None
            result["phases"] = m.group(5)
        m = load_re.search(line)
        if m:
            result["loads"][m.group(1)] = (float(m.group(2)), float(m.group(3)))
    if p.returncode != 0 or "menu" not in result:
        sys.exit(f"run {index} (saved level {saved_level}) did not report the menu (exit {p.returncode}):\n{out}")
    return result

def spread(values):
    return f"median {statistics.median(values):.0f} ms, min {min(values):.0f}, max {max(values):.0f}"

def report(title, saved_level, level):
    print(f"== {title}: {runs} runs")
    results = [run_once(i, saved_level) for i in range(runs)]
    for i, r in enumerate(results):
        load = r["loads"].get(level)
        process = f"{r['process']:.0f}" if r["process"] is not None else "?"
        print(f"run {i + 1}: menu {r['menu']:.0f} ms after ./play ({process} after the process started, {r['main']:.0f} after main); "
              f"{level} {load[0]:.0f} ms to its first frame (built {load[1]:.0f} ms after the request)" if load else f"{level}: not loaded")
        print(f"       {r['phases']}")
    print(f"menu after ./play: {spread([r['menu'] for r in results])} (goal 400 ms)")
    print(f"menu after main(): {spread([r['main'] for r in results])}")
    loads = [r["loads"][level][0] for r in results if level in r["loads"]]
    if len(loads) != len(results):
        sys.exit(f"{level} was not loaded in every run")
    print(f"{level} load to its first frame: {spread(loads)} (goal 50 ms)")
    print(f"{level} built after the request: {spread([r['loads'][level][1] for r in results])}")

report("first run (Level_1 under the menu)", 0, "Level_1")
report("progress saved at Level_10", 9, "Level_10")
EOF
