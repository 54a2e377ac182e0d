#!/usr/bin/env python3
"""Lays a level's start coins: a packed bed of ItemPos markers on the deck, as a real pusher's
playfield stands full of coins before the first drop, clear of the level's things and gems.

  tools/start_bed.py [--back 40] [--front 55.3] [--layers 1] [--spacing 4.9] LEVEL_FILE ...

The level's old markers are replaced; its things, gems, info and leading comment are kept.
Rows run across the deck from --front back to --back, every other row set off by half a coin,
and a second layer lies in the hollows of the first. What the bed fills sets how soon a drop
pushes coins over the edge and so how many come back.
"""
import argparse
import json
import math
import re

# The machine: the walls' inner faces, the coin, and the height a coin rests at on the deck.
WALL_X = 30.0
COIN_RADIUS = 2.4
COIN_HEIGHT = 0.6
REST_Y = 0.35
# Free space kept between a coin and a thing's or gem's box, so nothing starts in contact.
CLEARANCE = 0.4


def read_level(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    lines = text.splitlines(keepends=True)
    comment = ""
    while lines and lines[0].lstrip().startswith("//"):
        comment += lines.pop(0)
    return comment, json.loads("".join(lines))


def has(obj, component):
    return any(c.get("type") == component for c in obj.get("components", []))


def footprints(children):
    """The x-z rectangles of every thing's and gem's boxes, grown by a coin and a clearance."""
    grow = COIN_RADIUS + CLEARANCE
    boxes = []
    for child in children:
        if not (has(child, "RoomThing") or has(child, "ItemGem")):
            continue
        px, _, pz = child.get("transform", {}).get("position", [0, 0, 0])
        for c in child.get("components", []):
            if c.get("type") != "BoxCollider":
                continue
            sx, _, sz = c.get("size", [1, 1, 1])
            cx, _, cz = c.get("center", [0, 0, 0])
            if has(child, "ItemGem"):
                # A gem is turned at random when placed: keep clear of the box at any turn.
                sx = sz = math.hypot(sx, sz)
            boxes.append((px + cx - sx / 2 - grow, px + cx + sx / 2 + grow,
                          pz + cz - sz / 2 - grow, pz + cz + sz / 2 + grow))
    return boxes


def bed(front, back, layers, spacing, blocked):
    """Marker positions, front row first, skipping any inside a blocked rectangle."""
    limit = WALL_X - COIN_RADIUS - 0.2
    row_step = spacing * math.sqrt(3) / 2
    spots = []
    for layer in range(layers):
        y = REST_Y + layer * COIN_HEIGHT
        # The upper layer sits over the hollows between three coins below.
        shift_x = spacing / 2 if layer % 2 else 0.0
        shift_z = row_step / 3 if layer % 2 else 0.0
        row = 0
        while True:
            z = front - shift_z - row * row_step
            if z < back:
                break
            # Centres on a lattice about the middle, half a coin over on every other row, so
            # neighbours in adjacent rows stay a whole spacing apart.
            offset = (shift_x + (spacing / 2 if row % 2 else 0.0)) % spacing
            count = int(limit // spacing) + 2
            for i in range(-count, count + 1):
                x = i * spacing + offset
                if abs(x) > limit:
                    continue
                if not any(x0 < x < x1 and z0 < z < z1 for x0, x1, z0, z1 in blocked):
                    spots.append((round(x, 2), round(y, 2), round(z, 2)))
            row += 1
    return spots


def write_level(path, comment, level, spots):
    root = level["objects"][0]
    markers = ['{"name": "Coin%d", "transform": {"position": [%s, %s, %s]}, '
               '"components": [{"type": "ItemPos"}]}' % (i, x, y, z)
               for i, (x, y, z) in enumerate(spots)]
    # Placeholders dumped as strings, then swapped for one short line per marker, so a bed of a
    # hundred coins stays readable.
    root["children"] = [c for c in root.get("children", []) if not has(c, "ItemPos")] + [
        "@marker%d@" % i for i in range(len(markers))]
    body = json.dumps(level, indent=1, ensure_ascii=False)
    body = re.sub(r'"@marker(\d+)@"', lambda m: markers[int(m.group(1))], body)
    with open(path, "w", encoding="utf-8") as f:
        f.write(comment + body + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--front", type=float, default=58.0 - COIN_RADIUS - 0.3,
                        help="z of the front row's centres (the deck's edge is at 58)")
    parser.add_argument("--back", type=float, default=40.0, help="no row behind this z")
    parser.add_argument("--layers", type=int, default=1, choices=(1, 2, 3))
    parser.add_argument("--spacing", type=float, default=4.9, help="centre to centre across a row")
    parser.add_argument("levels", nargs="+", help="level prefab files")
    args = parser.parse_args()
    for path in args.levels:
        comment, level = read_level(path)
        spots = bed(args.front, args.back, args.layers, args.spacing,
                    footprints(level["objects"][0].get("children", [])))
        write_level(path, comment, level, spots)
        print("%s: %d start coins" % (path, len(spots)))


if __name__ == "__main__":
    main()
