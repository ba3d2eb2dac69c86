#!/usr/bin/env python3
"""Writes the mini map's places: assets/prefabs/map/MapPlaces.json, a badge for each farm, each
village, the harbour, the hospital and the helipad of the world (gen_world.ANCHORS), placed on
the gameplay scene's mini map (its child map_places). MapPlaces keeps each badge where the map's
camera sees its place, or on the map's rim towards it.

Run from anywhere: scripts/levels/minimap.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import kit  # noqa: E402

import gen_world  # noqa: E402

# What a place's name says about its badge: the picture, the badge's colour, the picture's colour.
FARM = ("barn", kit.MATERIALS["mat_barn_red"], [1, 1, 1, 1])
VILLAGE = ("house", [0.906, 0.58, 0.204, 1.0], [1, 1, 1, 1])
LOOKS = {
    "Hospital": ("cross", [1, 1, 1, 1], [0.85, 0.12, 0.12, 1]),
    "Harbour quay": ("anchor", kit.MATERIALS["mat_roof_blue"], [1, 1, 1, 1]),
}
BADGE = 30  # reference pixels across
PICTURE = 20


def look(name):
    if name in LOOKS:
        return LOOKS[name]
    if name.endswith(" farm"):
        return FARM
    if name.endswith(" square"):
        return VILLAGE
    return None


def badge(name, x, z, sprite, colour, tint):
    ident = "map_" + name.lower().replace(" ", "_")
    return kit.node(name.title().replace(" ", ""), id=ident, components=[
        {"type": "RectLayout", "size": [BADGE, BADGE]},
        {"type": "Image", "color": kit.v3(colour), "corner_radius": BADGE / 2, "raycast_target": False},
        {"type": "MapPlace", "at": kit.v3((x, gen_world.road_at(x, z)[1], z))},
    ], children=[kit.node("Picture", components=[
        {"type": "RectLayout", "size": [PICTURE, PICTURE]},
        {"type": "Image", "color": kit.v3(tint), "sprite": sprite, "raycast_target": False},
    ])])


def build():
    badges = []
    for name, x, z, _ in gen_world.ANCHORS:
        how = look(name)
        if how:
            badges.append(badge(name, x, z, *how))
    # Over the whole map's panel, so the badges' places count from its centre.
    return kit.node("MapPlaces", components=[
        {"type": "RectLayout", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
        {"type": "MapPlaces", "mapCamera": "@minimap_camera/Camera"}], children=badges)


def main():
    root = build()
    print("wrote", kit.write_prefab("assets/prefabs/map/MapPlaces.json", root, {}),
          "%d places" % len(root["children"]))


if __name__ == "__main__":
    main()
