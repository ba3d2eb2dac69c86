#!/usr/bin/env python3
"""Writes the truck's cargo models: assets/prefabs/cargo/TruckCargo.json, the loads a truck shows
in its bed while it drives (levelManager shows one at a time): c0 the family's luggage, then one
or two animals of a kind, each group hidden until shown. Every truck of the gameplay scene holds
an instance (@truckN_cargo.cK); the groups' and animals' ids are what the scene names.

Run from anywhere: scripts/levels/cargo.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

# Group id, name, the kind and how many; two stand one behind the other along the bed.
LOADS = [("c1", "Sheep", "sheep", 1), ("c2", "Goat", "goat", 1), ("c3", "Cow", "cow", 1),
         ("c4", "Buffalo", "buffalo", 1), ("c5", "Elephant", "elephant", 1), ("c6", "TwoSheep", "sheep", 2),
         ("c7", "TwoGoats", "goat", 2), ("c8", "TwoCows", "cow", 2), ("c9", "Tiger", "tiger", 1),
         ("c10", "FreeModeSheep", "sheep", 1)]
PAIR = (-0.6, 0.7)  # z of the two animals in the bed


def luggage():
    return kit.node("Luggage", id="c0", active=False, children=[
        kit.part("Crate0", "Box", "mat_wood", (0, 0.4, 0), (0.8, 0.8, 0.8)),
        kit.part("Crate1", "Box", "mat_wood", (0.3, 1.0, 0.2), (0.5, 0.5, 0.5)),
        kit.part("Bag", "Box", "mat_shirt_dad", (-0.5, 0.3, -0.3), (0.5, 0.4, 0.3)),
    ])


def load(ident, name, kind, count):
    if count == 1:
        animals = [kit.animal(kind, "Animal", (0, 0, 0), 90, id=ident + "_a", still=True)]
    else:
        animals = [kit.animal(kind, "Animal%d" % (i + 1), (0, 0, z), 90, id="%s_%s" % (ident, "ab"[i]), still=True)
                   for i, z in enumerate(PAIR)]
    return kit.node(name, id=ident, active=False, children=animals)


def build():
    return kit.node("Cargo", children=[luggage()] + [load(*l) for l in LOADS])


def main(out="assets/prefabs/cargo/TruckCargo.json"):
    print("wrote", kit.write_prefab(out, build(), kit.materials()))


if __name__ == "__main__":
    main(*sys.argv[1:])
