#!/usr/bin/env python3
"""Writes scripts/levels/shots/animals.json: every animal kind and the family in a row on a
grass plane, for a picture (herdhauler shot --script scripts/levels/shots/animals.hhs OUT.png)."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import kit  # noqa: E402


def main():
    objects = [
        {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "color": [1.0, 0.957, 0.878, 1],
                                                                 "intensity": 1.1}]},
        {"id": "Cam", "name": "Cam", "position": [0, 4.5, -17], "rotation": [12, 0, 0],
         "components": [{"type": "Camera", "field_of_view": 50, "far_clip": 200}]},
        kit.part("Ground", "Plane", "mat_grass", (0, 0, 0), (60, 1, 40)),
    ]
    kinds = list(kit.ANIMAL_KINDS)
    x = -14.0
    for kind in kinds:
        objects.append(kit.animal(kind, kind.capitalize(), (x, 0, 0), 0))
        x += {"elephant": 4.6, "cow": 3.0, "buffalo": 3.0, "camel": 3.0}.get(kind, 2.4)
    for i, (who, shirt, height, hat) in enumerate((("Dad", "mat_shirt_dad", 1.0, "mat_wood"),
                                                   ("Son", "mat_shirt_son", 0.75, None),
                                                   ("Driver", "mat_shirt_player", 1.0, None))):
        objects.append(kit.person(who, shirt, (x + i * 1.1, 0, 1), 180, height=height, hat=hat))
    doc = {"format": 1, "name": "Animals", "assets": kit.materials(), "objects": objects}
    with open(os.path.join(HERE, "animals.json"), "w") as f:
        f.write(kit.dumps(doc))
        f.write("\n")


if __name__ == "__main__":
    main()
