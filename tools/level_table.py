#!/usr/bin/env python3
"""Plays every level with the bot over many seeds and prints, per level, how often it was won
and how many coins it took: the table levels are tuned by.

  tools/level_table.py [--seeds 20] [--sim build/release/src/app/pushtopia-sim] [LEVEL ...]

Each run is a fresh game (500 coins, fresh saves) that plays one level to its outcome.
"""
import argparse
import concurrent.futures
import glob
import json
import os
import statistics
import subprocess


def levels_in(assets):
    found = []
    for folder in ("room0", "bonus"):
        for path in sorted(glob.glob(os.path.join(assets, "resources/Levels", folder, "lvl*.prefab.json")),
                           key=lambda p: int(os.path.basename(p)[3:].split(".")[0])):
            found.append("Levels/%s/%s" % (folder, os.path.basename(path).split(".")[0]))
    return found


def play(sim, level, seed):
    out = subprocess.run([sim, "--level", level, "--levels", "1", "--seed", str(seed), "--json"],
                         capture_output=True, text=True, check=True).stdout
    return json.loads(out)[0]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--sim", default=os.path.join(root, "build/release/src/app/pushtopia-sim"))
    parser.add_argument("levels", nargs="*")
    args = parser.parse_args()
    levels = args.levels or levels_in(os.path.join(root, "assets"))
    jobs = [(level, seed) for level in levels for seed in range(1, args.seeds + 1)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        runs = list(pool.map(lambda job: (job[0], play(args.sim, *job)), jobs))
    print("| level | won | coins used (median, min–max) | gems | seconds (median) | outcomes |")
    print("|---|---|---|---|---|---|")
    for level in levels:
        mine = [r for lv, r in runs if lv == level]
        won = [r for r in mine if r["outcome"] in ("win", "not_all")]
        coins = [r["coins_dropped"] for r in mine]
        outcomes = {}
        for r in mine:
            outcomes[r["outcome"]] = outcomes.get(r["outcome"], 0) + 1
        print("| %s | %d%% | %d (%d–%d) | %.1f | %.1f | %s |" % (
            level, round(100 * len(won) / len(mine)), statistics.median(coins), min(coins),
            max(coins), statistics.mean(r["gems_caught"] for r in mine),
            statistics.median(r["seconds"] for r in mine),
            ", ".join("%s %d" % kv for kv in sorted(outcomes.items()))))


if __name__ == "__main__":
    main()
