#!/usr/bin/env python3
"""Writes the helicopter missions: assets/prefabs/levels/heli_N.json.

Run from anywhere: scripts/levels/heli.py

A helicopter mission is one of free mode's missions (free.py places it as the mission object of
its start trigger). When it starts the truck is put away and the helicopter on the helipad is the
craft in play, with its own chase camera. A ghost helicopter hovers over the load: flying into the
pick-up volume around it swaps the ghost for the real helicopter at the same pose, hangs the load
from it by its rope (a spring joint from the load's back to the helicopter's belly, slack and off
until then), plays the dust effect for 3 s and shows the destination volume.
Rings in the air are checkpoints on the way, each turned to face the way on; at the destination the
mission's own text and panel show, and the panel's Close button gives the truck back and points
the route line at free mode's next mission marker.

Ids (with the instance id, e.g. @free_missions.heli1.heli):
  heli (HelicopterController, HeliCopterControl1), ghost (the dummy), pickup ("JoinAnimal"),
  load (the hung animal, SpringJoint), dust (the pick-up effect), destination ("Final"),
  check1.. (the rings, "chkpoint"), done_text, done_panel, close (the panel's button)
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

HELIPAD = (196, 0, 40)
# Free mode places heli_N as its mission object @free_missions.heliN (free.py); the mission's end
# reaches the free-mode objects by their ids there.
PLACED_AT = "@free_missions.heli%d"
MISSION_TRIGGERS = "@free_missions.mission_triggers"

# index 0 = heli_1
MISSIONS = [
    {
        "name": "CalfLift",
        "load": "calf", "load_name": "Calf",
        # The calf is stuck in the cow farm's south pasture; it goes to the village square.
        "pickup": (150, 0, 92), "hover": 9,
        "checkpoints": [(90, 14, 130), (20, 16, 175)],
        "destination": (-40, 0, 212),
        "objective": "Fly to the calf in the cow pasture",
        "carry": "Fly the calf to the village square",
        "done": "The calf is safe in the village!",
        # Where the route line leads once the panel is closed: free mode's next mission marker.
        "next": "@free_missions.m1",
    },
]


def helicopter_parts(material="mat_barn_red"):
    """A low-poly helicopter about 9 m long: cabin towards +z, tail boom towards -z."""
    return [
        kit.part("Cabin", "Sphere", material, (0, 1.6, 0.6), (2.4, 2.2, 3.6)),
        kit.part("Window", "Sphere", "mat_glass", (0, 1.9, 1.7), (1.8, 1.4, 1.6)),
        kit.part("Boom", "Box", material, (0, 1.9, -3.0), (0.5, 0.5, 4.4)),
        kit.part("Fin", "Box", material, (0, 2.6, -5.0), (0.12, 1.4, 0.8)),
        kit.part("TailRotor", "Box", "mat_tyre", (0.3, 2.6, -5.1), (0.05, 1.4, 0.2)),
        kit.part("Mast", "Cylinder", "mat_chrome", (0, 2.9, 0.4), (0.25, 0.5, 0.25)),
        kit.node("Rotor", (0, 3.2, 0.4), components=[{"type": "ConstantSpin", "speed": 720}], children=[
            kit.part("Blade1", "Box", "mat_tyre", (0, 0, 0), (9.5, 0.06, 0.35)),
            kit.part("Blade2", "Box", "mat_tyre", (0, 0, 0), (0.35, 0.06, 9.5)),
        ]),
        kit.part("SkidL", "Box", "mat_chrome", (-1.0, 0.1, 0.5), (0.12, 0.12, 3.6)),
        kit.part("SkidR", "Box", "mat_chrome", (1.0, 0.1, 0.5), (0.12, 0.12, 3.6)),
        kit.part("StrutL", "Box", "mat_chrome", (-0.8, 0.45, 0.5), (0.1, 0.7, 0.1)),
        kit.part("StrutR", "Box", "mat_chrome", (0.8, 0.45, 0.5), (0.1, 0.7, 0.1)),
    ]


def checkpoint(i, at, towards):
    """A ring in the air facing from `at` towards the next point of the flight; its first child is
    the ring to fly through, its second the passed one."""
    def ring(name, material, id, active=None):
        r = kit.part(name, "Cylinder", material, (0, 0, 0), (10, 0.3, 10), (90, 0, 0))
        r["id"] = id
        if active is not None:
            r["active"] = active
        return r
    heading = math.degrees(math.atan2(towards[0] - at[0], towards[2] - at[2]))
    return kit.node("Checkpoint%d" % i, at, kit.yaw(round(heading, 1)), id="check%d" % i, tag="chkpoint", components=[
        {"type": "BoxCollider", "is_trigger": True, "size": [10, 10, 3]},
    ], children=[ring("Ring", "mat_ring", "check%d_ring" % i), ring("Passed", "mat_dark_grass", "check%d_passed" % i, False)])


def overlay(trip, n):
    """The mission's own completion text and panel; Close gives the truck and the missions back."""
    return kit.node("HeliOverlay", components=[{"type": "RectLayout", "size": [1280, 720]}], children=[
        kit.node("DoneText", id="done_text", active=False, components=[
            {"type": "RectLayout", "anchored_position": [0, 100], "size": [700, 80]},
            {"type": "TextLabel", "text": "Mission complete!", "font_size": 52, "bold": True,
             "color": list(kit.MATERIALS["mat_ring"])},
        ]),
        kit.done_panel("Mission complete", trip["done"], "Close", "close", [
            kit.call("@sound/SoundManager", "playClickSound"),
            kit.show("@all_players"),
            kit.show(MISSION_TRIGGERS),
            kit.call("@objective_text/TextLabel", "set_text", "Drive to a mission marker"),
            kit.show("@done_panel", False),
            kit.call("@route_line/MapLine", "SetStraightGuide", False),
            kit.call("@route_line/MapLine", "SetTarget", trip.get("next")),
            kit.show(PLACED_AT % n, False),
        ]),
    ])


def build(index):
    trip = MISSIONS[index]
    px, _, pz = trip["pickup"]
    hover = (px, trip["hover"], pz)
    heli = kit.node("Helicopter", (HELIPAD[0], 0.3, HELIPAD[2]), kit.yaw(-120), id="heli", tag="Player", components=[
        {"type": "PhysicsBody", "mass": 1500, "drag": 0.3, "angular_drag": 2},
        {"type": "BoxCollider", "size": [2.4, 2.4, 4.2], "center": [0, 1.4, 0.4]},
        {"type": "HelicopterController"},
        {
            "type": "HeliCopterControl1",
            "LevelComplete": "@done_panel",
            "LevelCompletetxt": "@done_text",
            "DummyHali": "@ghost",
            "Hali": "@heli",
            "HaliRigedBody": "@heli/PhysicsBody",
            "ConfigCube": "@load",
            "HaliPartical": "@dust",
            # One destination per level index; free mode plays index 0.
            "FinnalTriggers": ["@destination"],
            "audioSource": "@heli/AudioSource",
            "audioClip": "coin_chime",
        },
        {"type": "AudioSource", "clip": "coin_chime"},
    ], children=helicopter_parts())
    ghost = kit.node("GhostHelicopter", hover, kit.yaw(-120), id="ghost", children=helicopter_parts("mat_glass"))
    pickup = kit.trigger_volume("PickUp", (12, 10, 12), (px, trip["hover"] - 5, pz), id="pickup", tag="JoinAnimal")
    marker = kit.node("PickUpMarker", trip["pickup"], children=[kit.ring(10)])
    load = kit.animal(trip["load"], trip["load_name"], (px, 0, pz), 60, id="load")
    # It calls for help while it waits, and on the way.
    kit.calling(load, trip["load"], "load")
    # The rope runs from the top of the load's back to the helicopter's belly (its centre of mass,
    # so the load's pull does not tip it); the helicopter over the pick-up holds it just taut.
    length, height, width = kit.body_size(trip["load"])
    back = (0, round(height, 2), 0)
    rope = trip["hover"] - back[1]
    load["components"] += [
        {"type": "PhysicsBody", "mass": 250, "drag": 0.5, "angular_drag": 1},
        {"type": "BoxCollider", "size": kit.v3((length, height, width)), "center": kit.v3((0, height / 2, 0))},
        {"type": "SpringJoint", "enabled": False, "anchor": list(back), "connected_anchor": [0, 0, 0],
         "spring": 25000, "damper": 3000, "max_distance": round(rope, 2)},
    ]
    dust = kit.node("Dust", (px, 0.2, pz), id="dust", active=False, components=[
        {"type": "ParticleSystem", "rate": 60, "lifetime": 1.2, "speed": 5, "spread": 80, "radius": 3, "size": 0.6,
         "end_size": 1.6, "color": [0.78, 0.63, 0.4, 0.8], "end_color": [0.78, 0.63, 0.4, 0]},
    ])
    destination = kit.marker("Destination", trip["destination"], id="destination", tag="Final", size=12, active=False,
                             components=[kit.timeline([kit.cue(0, [
                                 kit.call("@objective_text/TextLabel", "set_text", trip["carry"])])])])
    destination["components"][0]["size"] = [12, 14, 12]
    destination["components"][0]["center"] = [0, 7, 0]
    camera = kit.node("HeliCamera", (HELIPAD[0], 8, HELIPAD[2] - 14), components=[
        {"type": "Camera", "field_of_view": 60, "far_clip": 800, "depth": 2, "background": [0.561, 0.827, 1.0, 1.0]},
        {"type": "FollowCamera", "target": "@heli", "distance": 16, "height": 7, "look_height": 1.5},
    ])
    start = kit.timeline([kit.cue(0, [
        # The truck is put away while the helicopter flies.
        kit.show("@all_players", False),
        # Through the air the route line runs straight where no road is below.
        kit.call("@route_line/MapLine", "SetStraightGuide", True),
        kit.call("@route_line/MapLine", "SetTarget", "@pickup"),
        kit.call("@objective_text/TextLabel", "set_text", trip["objective"]),
    ])])
    root = kit.node("HeliMission%d" % (index + 1), active=False, components=[start], children=[
        heli, ghost, pickup, marker, load, dust, destination, camera,
        *[checkpoint(i + 1, at, (trip["checkpoints"] + [trip["destination"]])[i + 1])
          for i, at in enumerate(trip["checkpoints"])],
        overlay(trip, index + 1),
    ])
    assets = kit.materials()
    assets[kit.VOICES[trip["load"]]] = kit.voice_clip(kit.VOICES[trip["load"]])
    return root, assets


def main(argv):
    for i in range(len(MISSIONS)):
        root, assets = build(i)
        s = MISSIONS[i]
        route = kit.path_length([HELIPAD, s["pickup"]] + list(s["checkpoints"]) + [s["destination"]])
        print("wrote", kit.write_prefab("assets/prefabs/levels/heli_%d.json" % (i + 1), root, assets),
              "flight %.0f m" % route)


if __name__ == "__main__":
    main(sys.argv[1:])
