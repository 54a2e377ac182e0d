#!/usr/bin/env python3
"""Plays every level with the bot over many seeds and prints, per level, how often it was won,
how many coins it took and how many of them came back: the table levels are tuned by.

  tools/level_table.py [--seeds 20] [--jobs 6] [--sim build/release/src/programs/pushtopia-sim] [LEVEL ...]

Each run is a fresh game (500 coins, fresh saves) that plays one level to its outcome. A run
that crashes, prints nothing readable or outlives its time counts as not won, with the outcome
`failed` or `killed`.
"""
import argparse
import concurrent.futures
import glob
import json
import os
import statistics
import subprocess

WON = ("win", "not_all")


def levels_in(assets):
    found = []
    # Every room's folder in room order, then the bonus levels.
    rooms = sorted(glob.glob(os.path.join(assets, "resources/Levels/room*")),
                   key=lambda p: int(os.path.basename(p)[4:]))
    for folder in [os.path.basename(r) for r in rooms] + ["bonus"]:
        for path in sorted(glob.glob(os.path.join(assets, "resources/Levels", folder, "lvl*.prefab.json")),
                           key=lambda p: int(os.path.basename(p)[3:].split(".")[0])):
            found.append("Levels/%s/%s" % (folder, os.path.basename(path).split(".")[0]))
    return found


def play(sim, level, seed, wall_seconds):
    """One run's JSON record; a run that fails or hangs gets a record of its own."""
    command = [sim, "--level", level, "--levels", "1", "--seed", str(seed), "--json",
               "--max-wall-seconds", str(wall_seconds)]
    failed = {"outcome": "failed", "coins_dropped": 0, "coins_returned": 0, "gems_caught": 0,
              "seconds": 0.0, "wall_seconds": 0.0}
    try:
        # The sim stops itself at its wall budget; the margin covers start-up and a slow step.
        done = subprocess.run(command, capture_output=True, text=True, timeout=wall_seconds + 60)
    except subprocess.TimeoutExpired:
        return dict(failed, outcome="killed", wall_seconds=float(wall_seconds + 60))
    except OSError:
        return failed
    try:
        record = json.loads(done.stdout)[0] if done.returncode == 0 else None
    except (ValueError, IndexError, KeyError):
        record = None
    return record if isinstance(record, dict) and "outcome" in record else failed


def row(level, runs):
    won = [r for r in runs if r["outcome"] in WON]
    used = [r["coins_dropped"] for r in (won or runs)]
    outcomes = {}
    for r in runs:
        outcomes[r["outcome"]] = outcomes.get(r["outcome"], 0) + 1
    # Coins back over every run of the level, won or not: what the player's finger earned.
    dropped = sum(r["coins_dropped"] for r in runs)
    back = 100 * sum(r["coins_returned"] for r in runs) / dropped if dropped else 0
    return "| %s | %d%% | %d (%d–%d) | %.1f | %d%% | %.0f | %s | %d%% |" % (
        level, round(100 * len(won) / len(runs)), statistics.median(used), min(used), max(used),
        statistics.mean(r["gems_caught"] for r in runs),
        round(100 * sum(1 for r in runs if r["gems_caught"] > 0) / len(runs)),
        statistics.median(r["seconds"] for r in runs),
        ", ".join("%s %d" % kv for kv in sorted(outcomes.items())), round(back))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1),
                        help="runs at once (at most 6, so the machine keeps cores for others)")
    parser.add_argument("--wall-seconds", type=float, default=120,
                        help="real time a run may take before the sim gives up on it")
    parser.add_argument("--sim", default=os.path.join(root, "build/release/src/programs/pushtopia-sim"))
    parser.add_argument("levels", nargs="*")
    args = parser.parse_args()
    levels = args.levels or levels_in(os.path.join(root, "assets"))
    seeds = range(args.first_seed, args.first_seed + args.seeds)
    jobs = [(level, seed) for level in levels for seed in seeds]
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, min(6, args.jobs))) as pool:
        runs = {level: [pool.submit(play, args.sim, level, seed, args.wall_seconds) for seed in seeds]
                for level in levels}
        print("| level | won | coins used (median, min–max) | gems (mean) | paid gems "
              "| seconds (median) | outcomes | coins back |")
        print("|---|---|---|---|---|---|---|---|", flush=True)
        # A row as soon as its level's runs are in, so a long table shows its progress.
        for level in levels:
            print(row(level, [job.result() for job in runs[level]]), flush=True)

if __name__ == "__main__":
    main()
