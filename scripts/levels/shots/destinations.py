#!/usr/bin/env python3
"""Pictures of every level's destination: docs/levels/<mode>-<n>.png (career, ship, story).

Run from anywhere, after a build: scripts/levels/shots/destinations.py [--size WxH] [NAME ...]
(NAME as career-3; none: every level). For each level it writes a scene into a scratch folder,
the world with what the level puts at its destination as the player finds it at the end (the
Dorran house with the delivered animals, the place's helper by the drop-off, the arrival's
marker), seen from above the road, and renders it with `herdhauler shot`.
"""
import copy
import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import kit  # noqa: E402

ROOT = kit.ROOT
EXE = os.path.join(ROOT, "build", "release", "herdhauler")
OUT = os.path.join(ROOT, "docs", "levels")
LEVELS = os.path.join(ROOT, "assets", "prefabs", "levels")
# What a picture shows of a level's objects: the parts that draw; the logic stays out.
DRAWN = {"MeshFilter", "MeshRenderer", "TGUtilsMaterialInstance"}
# Objects of a level that are not part of its destination as the player leaves it: the set
# pieces (they stand the player's truck there), the route's markers before the end.
SKIP = {"load_set", "unload_set", "point", "farm", "pickup", "overlay", "objects_call"}
NEAR = 30.0  # metres around the destination that a picture takes the level's objects from
# The destination's object id in each mode's prefabs.
TARGET = {"career": "destination", "ship": "final", "story": "hospital"}
COUNT = {"career": 10, "ship": 10, "story": 5}
# Ship levels sailed with the ship: seen from the open water south-west of the jetty.
AT_SEA = {3, 6, 9}
# Pictures taken from the other side, where a barn or a tree would stand in front of the place.
OTHER_SIDE = {"ship-2", "ship-10"}
# Pictures taken from higher up, over the trees beside the road.
HIGHER = {"career-3": 14}


def walk(o, at=(0.0, 0.0, 0.0)):
    """(object, world position) for o and everything under it (level objects are not turned)."""
    p = o.get("position") or [0, 0, 0]
    here = (at[0] + p[0], at[1] + p[1], at[2] + p[2])
    yield o, here
    for c in o.get("children", []):
        yield from walk(c, here)


def drawn_copy(o, at):
    """o as a picture shows it: at its world position, switched on, only the parts that draw."""
    c = {k: v for k, v in o.items() if k in ("name", "rotation", "scale")}
    c["position"] = list(at)
    comps = [dict(x) for x in o.get("components", []) if x.get("type") in DRAWN]
    if comps:
        c["components"] = comps
    kids = []
    for k in o.get("children", []):
        if k.get("id") in SKIP or "Camera" in {x.get("type") for x in k.get("components", [])}:
            continue
        p = k.get("position") or [0, 0, 0]
        kc = drawn_copy(k, p)
        kids.append(kc)
    if kids:
        c["children"] = kids
    return c


def destination(mode, n):
    """(the destination's world position, the level's objects near it as drawn copies, assets)."""
    doc = json.load(open(os.path.join(LEVELS, "%s_%d.json" % (mode, n))))
    items = list(walk(doc["object"]))
    goal = next(at for o, at in items if o.get("id") == TARGET[mode])
    picked, taken = [], set()
    for o, at in items:
        if id(o) in taken:
            continue
        if o.get("id") in SKIP:
            taken.update(id(sub) for sub, _ in walk(o))
            continue
        if o is doc["object"] or "children" in o and any(c.get("id") in SKIP for c in o["children"]):
            continue  # a parent of the whole level: its children are looked at one by one
        if o.get("name") in ("LevelObjects", "LevelTask", "StoryLevel%d" % n, "Overlay", "CallOverlay"):
            continue
        if math.dist((at[0], at[2]), (goal[0], goal[2])) <= NEAR:
            picked.append(drawn_copy(o, at))
            for sub, _ in walk(o):
                taken.add(id(sub))
    return goal, picked, doc.get("assets", {})


def look_at(eye, at):
    dx, dy, dz = at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]
    return [round(-math.degrees(math.atan2(dy, math.hypot(dx, dz))), 2), round(math.degrees(math.atan2(dx, dz)), 2), 0]


def camera(mode, n, goal, picked):
    """A camera above and behind the destination, looking past it at what the level put there."""
    gx, gy, gz = goal
    if mode == "ship" and n in AT_SEA:
        eye = (gx - 26, 16, gz - 34)
        return eye, look_at(eye, (gx, 0, gz + 8))
    # Towards the middle of the level's objects there (the house, the helper, the yard).
    mx = sum(c["position"][0] for c in picked) / max(1, len(picked))
    mz = sum(c["position"][2] for c in picked) / max(1, len(picked))
    fx, fz = (gx + mx) / 2, (gz + mz) / 2
    dx, dz = mx - gx, mz - gz
    d = math.hypot(dx, dz)
    ux, uz = (dx / d, dz / d) if d > 1 else (0.6, 0.8)
    side = -12 if "%s-%d" % (mode, n) in OTHER_SIDE else 12
    eye = (fx - ux * 30 - uz * side, gy + 17 + HIGHER.get("%s-%d" % (mode, n), 0), fz - uz * 30 + ux * side)
    return eye, look_at(eye, (fx, gy + 1, fz))


def scene(mode, n):
    goal, picked, assets = destination(mode, n)
    eye, rot = camera(mode, n, goal, picked)
    objects = [
        {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "color": [1.0, 0.957, 0.878, 1],
                                                                 "intensity": 1.1}]},
        {"id": "Cam", "name": "Cam", "position": [round(v, 2) for v in eye], "rotation": rot,
         "components": [{"type": "Camera", "field_of_view": 55, "far_clip": 1500}]},
        {"prefab": "world/World"},
    ] + picked
    mats = {k: copy.deepcopy(v) for k, v in assets.items() if v.get("type") == "Material"}
    return {"format": 1, "name": "%s-%d" % (mode, n), "assets": mats, "objects": objects}


def main(argv):
    size = "1280x720"
    if "--size" in argv:
        i = argv.index("--size")
        size = argv[i + 1]
        argv = argv[:i] + argv[i + 2:]
    names = argv or ["%s-%d" % (m, i + 1) for m in ("career", "ship", "story") for i in range(COUNT[m])]
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name in names:
            mode, n = name.split("-")
            path = os.path.join(tmp, name + ".json")
            with open(path, "w") as f:
                json.dump(scene(mode, int(n)), f)
            script = os.path.join(tmp, name + ".hhs")
            with open(script, "w") as f:
                f.write("load-file %s\nframes 2\n" % path)
            out = os.path.join(OUT, name + ".png")
            subprocess.run([EXE, "--quiet", "shot", "--size", size, "--script", script, out], check=True, cwd=ROOT)
            print("wrote", os.path.relpath(out, ROOT))


if __name__ == "__main__":
    main(sys.argv[1:])
