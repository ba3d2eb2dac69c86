#!/usr/bin/env python3
"""Writes the animal pictures' scenes (herdhauler shot --script scripts/levels/shots/NAME.hhs OUT.png):
animals.json, every animal kind and the family on a grass plane, the big ones behind; and
walk_cycle.json, each kind in a row at four moments of its stride (a quarter stride apart), side on."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import kit  # noqa: E402

BIG = ["elephant", "cow", "buffalo", "camel", "deer", "tiger"]
SMALL = ["sheep", "goat", "dog", "lamb", "calf"]


def scene(name, camera, objects, assets=None, shadows=True):
    doc_assets = kit.materials()
    doc_assets.update(assets or {})
    return {"format": 1, "name": name, "assets": doc_assets, "objects": [
        {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "color": [1.0, 0.957, 0.878, 1],
                                                                 "intensity": 1.1, "shadows": shadows}]},
        camera,
        kit.part("Ground", "Plane", "mat_grass", (0, 0, 0), (80, 1, 80)),
    ] + objects}


def line_up():
    objects = []
    # Side on, heads to the right; the big ones and the family in a row behind the small ones.
    x = -9.0
    for kind in BIG:
        objects.append(kit.animal(kind, kind.capitalize(), (x, 0, 3), 0))
        x += {"elephant": 5.0, "camel": 3.8}.get(kind, 3.3)
    family_x = x
    x = -6.5
    for kind in SMALL:
        objects.append(kit.animal(kind, kind.capitalize(), (x, 0, -1.5), 0))
        x += 2.0
    for i, (who, shirt, height, hat) in enumerate((("Dad", "mat_shirt_dad", 1.0, "mat_wood"),
                                                   ("Son", "mat_shirt_son", 0.75, None),
                                                   ("Driver", "mat_shirt_player", 1.0, None))):
        objects.append(kit.person(who, shirt, (family_x - 0.8 + i * 1.1, 0, 3), 180, height=height, hat=hat))
    camera = {"id": "Cam", "name": "Cam", "position": [1.5, 3.8, -17.5], "rotation": [10, 0, 0],
              "components": [{"type": "Camera", "field_of_view": 42, "far_clip": 200}]}
    return scene("Animals", camera, objects)


def walk_cycle():
    """A sheet seen side on: the small kinds on the left, the big ones (at 0.55 size) on the right,
    one kind a shelf, each at phase 0, 1/4, 1/2 and 3/4 of its stride from left to right."""
    objects, clips = [], {}
    for kinds, left, size in ((SMALL, -11.0, 1.0), (BIG, 0.5, 0.55)):
        y = 0.0
        for kind in reversed(kinds):  # the first kind on the top shelf
            length, back, _ = kit.body_size(kind)
            gap = max(2.0, length + 1.0) * size
            objects.append(kit.part("Shelf" + kind.capitalize(), "Box", "mat_dark_grass",
                                    (left + 1.5 * gap, y - 0.05, 0), (4 * gap + 0.6, 0.1, 2.5)))
            for j in range(4):
                at = (left + j * gap, y, 0)
                clip_name = "%s_phase%d" % (kind, j)
                clips[clip_name] = kit.gait_loop(kind, at, phase=j / 4)
                a = kit.animal(kind, "%s%d" % (kind.capitalize(), j), at, 0, animator=kit.animator(
                    states=[kit.state("Walk", clip_name)], state="Walk"))
                a["scale"] = kit.v3((size, size, size)) if size != 1.0 else a.get("scale")
                if a["scale"] is None:
                    del a["scale"]
                objects.append(a)
            y += (back + 0.6) * size + 0.5
    camera = {"id": "Cam", "name": "Cam", "position": [0, 4.3, -31], "rotation": [2, 0, 0],
              "components": [{"type": "Camera", "field_of_view": 30, "far_clip": 200}]}
    # No shadows: a shelf's would darken the one below.
    return scene("WalkCycle", camera, objects, clips, shadows=False)


def main():
    for name, doc in (("animals", line_up()), ("walk_cycle", walk_cycle())):
        with open(os.path.join(HERE, name + ".json"), "w") as f:
            f.write(kit.dumps(doc))
            f.write("\n")


if __name__ == "__main__":
    main()
