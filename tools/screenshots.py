#!/usr/bin/env python3
"""Renders the menu and level screenshots in docs/screenshots/ from fresh saves.

Each shot boots the game offscreen in its own data directory whose user store says which room
is current (every room open) and how many of its things are done, so the menu's room shows that
many and Play starts the level of the next thing. A fixed seed fixes the weather; a script taps
Play for the level shots, and sweeps a held finger over the machine unless the shot is of the
level's first frame.

  tools/screenshots.py [--game build/dev/src/programs/pushtopia] [--out docs/screenshots]
"""

import argparse
import concurrent.futures
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent

ROOMS = 4
# The user store keeps this many entries in its per-room tables.
SAVED_ROOMS = 32
FIRST_FRAME = "first frame"

# name, room, things done in it, seed (it draws the weather), frames, tap Play (or the first
# frame of the level, before a coin is dropped)
SHOTS = [
    ("menu_room0_0", 0, 0, 6, 200, False),
    ("menu_room0_6", 0, 6, 6, 200, False),
    ("menu_room0_12", 0, 12, 6, 200, False),
    ("menu_day", 0, 3, 6, 200, False),
    ("level_early", 0, 2, 6, 420, True),
    ("level_middle", 0, 6, 10, 420, True),
    ("level_late", 0, 11, 1, 420, True),
    # The first level in each of the six weathers.
    ("level_clear", 0, 0, 2, 420, True),
    ("level_clouds", 0, 0, 10, 420, True),
    ("level_day", 0, 0, 6, 420, True),
    ("level_morning", 0, 0, 13, 420, True),
    ("level_pink", 0, 0, 5, 420, True),
    ("level_sunset", 0, 0, 1, 420, True),
    ("room0/level_first", 0, 0, 6, 150, FIRST_FRAME),
] + [shot for room in range(1, ROOMS) for shot in (
    ("room%d/menu_0" % room, room, 0, 6, 200, False),
    ("room%d/menu_6" % room, room, 6, 6, 200, False),
    ("room%d/menu_12" % room, room, 12, 6, 200, False),
    ("room%d/level_first" % room, room, 0, 6, 150, FIRST_FRAME))]

# Play, as the menu's button is tapped.
TAP_PLAY = [{"time": 1.0, "action": "press", "position": [270, 220]},
            {"time": 1.1, "action": "release"}]

# Play, then a finger held over the machine sweeping across it, as a player drops coins.
PLAY_SCRIPT = {
    "actions": TAP_PLAY + [{"time": 2.5, "action": "press", "position": [150, 330]}]
    + [{"time": round(2.6 + 0.1 * i, 1), "action": "move",
        "position": [150 + 240 * (i % 20) // 19 if (i // 20) % 2 == 0
                     else 390 - 240 * (i % 20) // 19, 330]} for i in range(40)]
    + [{"time": 6.7, "action": "release"}]
}


def run(game, out, work, shot):
    name, room, done, seed, frames, play = shot
    data = work / name
    data.mkdir(parents=True)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", XDG_RUNTIME_DIR=str(work))
    # A short headless boot writes every store; then the user store gets its progress.
    subprocess.run([game, "--headless", "--data-dir", data, "--frames", "5"], env=env,
                   check=True, capture_output=True)
    user_file = data / "dataUser.es3"
    user = json.loads(user_file.read_text()) if user_file.exists() else {}
    user["cur_room"] = {"type": "int", "value": room}
    user["unlock_rooms"] = {"type": "int[]",
                            "value": [1 if r < ROOMS else 0 for r in range(SAVED_ROOMS)]}
    user["things_done"] = {"type": "int[]",
                           "value": [done if r == room else 0 for r in range(SAVED_ROOMS)]}
    user_file.write_text(json.dumps(user))
    (data / "dataUser.es3.bak").unlink(missing_ok=True)
    command = [game, "--offscreen", "--window", "540x960", "--data-dir", data, "--seed",
               str(seed), "--frames", str(frames), "--screenshot", out / (name + ".png")]
    if play:
        script = work / (name + ".json")
        script.write_text(json.dumps({"actions": TAP_PLAY} if play == FIRST_FRAME else PLAY_SCRIPT))
        command += ["--script", script]
    result = subprocess.run(command, env=env, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{name}: exit {result.returncode}\n{result.stderr}")
    if shutil.which("optipng"):
        subprocess.run(["optipng", "-quiet", "-o2", out / (name + ".png")], check=True)
    weather = [line for line in result.stderr.splitlines() if line.startswith("Weather:")]
    return f"{name}: room {room}, {done} done, {weather[-1] if weather else 'no weather line'}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=ROOT / "build/dev/src/programs/pushtopia", type=pathlib.Path)
    parser.add_argument("--out", default=ROOT / "docs/screenshots", type=pathlib.Path)
    parser.add_argument("--only", nargs="*", help="names of the shots to render")
    parser.add_argument("-j", "--jobs", type=int, default=3)
    args = parser.parse_args()
    shots = [s for s in SHOTS if not args.only or s[0] in args.only]
    for shot in shots:
        (args.out / shot[0]).parent.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="pushtopia-shots-") as tmp:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            jobs = [pool.submit(run, args.game.resolve(), args.out.resolve(), pathlib.Path(tmp), s)
                    for s in shots]
            for job in concurrent.futures.as_completed(jobs):
                print(job.result(), file=sys.stderr)


if __name__ == "__main__":
    main()
