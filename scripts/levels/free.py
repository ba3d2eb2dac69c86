#!/usr/bin/env python3
"""Writes free mode: assets/prefabs/levels/free_mode.json (the gameplay scene's FreeModeMission:
the four free missions with their start triggers, the fuel gauge's drain) and
assets/prefabs/levels/free_coins.json (Coin_Check: the coins along the roads). Also writes the
helicopter mission it places as mission 2 (heli.py).

Run from anywhere: scripts/levels/free.py

Free mode is free driving from the depot over the whole world. Driving into a mission marker
stops the truck and shows the mission panel; its Start button begins the mission:
  0  "Mission_0"  the ship: sail from the pier end to Gull Island's jetty (the ship's own volume
                  "ShipfreeMode" hands the truck back)
  1  "Mission_1"  an animal in the truck bed, from the village to the sheep farm
  2  "Mission_2"  the helicopter mission heli_1 (the calf lift)
  3  "DropTiger"  a tiger in the truck bed, from the elephant farm's road to the goat farm
A truck mission ends at its goal volume: the cargo goes, the mission markers come back, and a
short "Mission complete" note shows. The route line leads to the ship's marker first and, as each
mission ends, to the next one in NEXT (the ship, the helicopter, the sheep, the tiger); after the
last it leads nowhere.

Ids (with the instance ids @free_missions. and @coins.): mission_triggers, m0..m3 (the start
triggers), ship_start, mission0..mission3 (freemode.MissionObject), goal0, goal1, goal3, heli1
(the helicopter mission), done_note, all_done; coin0..coinN with coinN_mesh, coinN_fx.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import heli  # noqa: E402
import kit  # noqa: E402

TRUCKS = 5  # the trucks of the gameplay scene (@truck0..@truck4); only the chosen one is left
TIGER_CARGO = 9
FREE_ANIMAL_CARGO = 10

# (tag, start trigger on a road, objective shown while it runs)
STARTS = [
    ("Mission_0", (12, 0, -34), "Sail to the jetty on Gull Island"),
    ("Mission_1", (-40, 0, 200), "Drive the sheep to the sheep farm"),
    ("Mission_2", (150, 0, -2), "Fly the helicopter from the helipad"),
    ("DropTiger", (180, 0, 222), "Take the tiger to the goat farm"),
]
SHIP_START = ((0, 0, -112), 250)  # west of the pier end, bow towards the island jetty
SHIP_GOAL = (-61, 0, -128)        # in the water beside Gull Island's jetty, on the side facing the pier
GOALS = {1: (-66, 0, 62), 3: (60, 0, 316)}
# The marker the route line leads to once a mission ends (None: nowhere); mission 2's end is the
# helicopter panel's Close button (heli.py, "next").
NEXT = {0: "@m2", 1: "@m3", 3: None}

# Coins along the roads: the depot's north road, the coast road, the village and east roads.
COINS = [(2, 1.2, 14), (2, 1.2, 22), (2, 1.2, 34), (2, 1.2, 48), (20, 1.2, 80), (40, 1.2, 100),
         (60, 1.2, 150), (60, 1.2, 180), (30, 1.2, -21), (60, 1.2, -21), (90, 1.2, -20.5), (120, 1.2, -20),
         (-40, 1.2, -21), (-90, 1.2, -20.5), (-10, 1.2, 200), (-80, 1.2, 196), (110, 1.2, 209),
         (150, 1.2, 216)]


def cargo_calls(index, shown):
    return [kit.show("@truck%d_cargo.c%d" % (t, index), shown) for t in range(TRUCKS)]


def done_note():
    """A short note when a truck mission ends; it goes by itself after 3 s. After the last mission
    the route leads to, a note that stays: every free mission is done."""
    return kit.node("FreeOverlay", components=[{"type": "RectLayout", "size": [1280, 720]}], children=[
        kit.node("AllDone", id="all_done", active=False, components=[
            {"type": "RectLayout", "anchored_position": [0, 140], "size": [700, 80]},
            {"type": "Image", "color": [0.08, 0.1, 0.12, 0.85], "corner_radius": 12, "raycast_target": False},
        ], children=[kit.node("Text", components=[
            {"type": "RectLayout", "size": [680, 70]},
            {"type": "TextLabel", "text": "All missions done", "font_size": 40, "bold": True,
             "color": list(kit.MATERIALS["mat_ring"])},
        ])]),
        kit.node("DoneNote", id="done_note", active=False, components=[
            {"type": "RectLayout", "anchored_position": [0, 100], "size": [700, 80]},
            {"type": "Image", "color": [0.08, 0.1, 0.12, 0.85], "corner_radius": 12},
            kit.timeline([kit.cue(3, [kit.show("@done_note", False)])]),
        ], children=[kit.node("Text", components=[
            {"type": "RectLayout", "size": [680, 70]},
            {"type": "TextLabel", "text": "Mission complete!", "font_size": 40, "bold": True,
             "color": list(kit.MATERIALS["mat_ring"])},
        ])]),
    ])


def truck_mission(n, cargo, objective):
    """A truck mission's object: its goal volume, and the objective while it runs. The truck's
    contact with the goal ends it."""
    last = NEXT[n] is None
    end = cargo_calls(cargo, False) + [
        kit.show("@mission_triggers"),
        kit.show("@all_done" if last else "@done_note"),
        kit.call("@objective_text/TextLabel", "set_text", "All missions done" if last else "Drive to a mission marker"),
        kit.call("@route_line/MapLine", "SetTarget", NEXT[n]),
        kit.show("@mission%d" % n, False),
    ]
    goal = kit.marker("Goal", GOALS[n], id="goal%d" % n, tag="FreeGoal", components=[
        {"type": "TriggerRelay", "only_tag": "Player", "on_enter": end},
    ])
    start = cargo_calls(cargo, True) if cargo != FREE_ANIMAL_CARGO else []  # mission 1's cargo: freemode
    start += [kit.call("@route_line/MapLine", "SetTarget", "@goal%d" % n),
              kit.call("@objective_text/TextLabel", "set_text", objective)]
    return kit.node("FreeMission%d" % n, id="mission%d" % n, active=False,
                    components=[kit.timeline([kit.cue(0, start)])], children=[goal])


def ship_mission():
    # The ship's arrival hands the truck back (ShipControl); the way is shown again to the markers.
    arrived = [kit.call("@objective_text/TextLabel", "set_text", "Drive to a mission marker"),
               kit.call("@route_line/MapLine", "SetStraightGuide", False),
               kit.call("@route_line/MapLine", "SetTarget", NEXT[0])]
    goal = kit.marker("Goal", SHIP_GOAL, id="goal0", tag="ShipfreeMode", size=14, components=[
        {"type": "TriggerRelay", "only_tag": "Player", "on_enter": arrived},
    ])
    return kit.node("FreeMission0", id="mission0", active=False, components=[kit.timeline([kit.cue(0, [
        # Over the sea the route line runs straight to the harbour.
        kit.call("@route_line/MapLine", "SetStraightGuide", True),
        kit.call("@route_line/MapLine", "SetTarget", "@goal0"),
        kit.call("@objective_text/TextLabel", "set_text", STARTS[0][2]),
    ])])], children=[goal])


def free_mode():
    starts = kit.node("MissionObjMain", id="mission_triggers", children=[
        kit.marker("Mission%d" % i, at, id="m%d" % i, tag=tag) for i, (tag, at, _) in enumerate(STARTS)])
    heli_inst = {"prefab": "levels/heli_1", "id": "heli1"}
    root = kit.node("FreeModeMission", active=False, components=[
        {"type": "freemode", "MissionObject": ["@mission0", "@mission1", "@heli1", "@mission3"],
         "Ship": "@ship", "MainPlayer": "@all_players", "MissionObjMain": "@mission_triggers",
         "Positionship": "@ship_start"},
        {"type": "freeMode", "fuel": True, "fuelBar": "@fuel_bar/Image"},
        # Free driving has no countdown: a limit no drive comes near, the timer hidden.
        {"type": "levelTimeLimit", "seconds": 86400, "shown": False},
        kit.timeline([kit.cue(0, [kit.call("@objective_text/TextLabel", "set_text", "Drive to a mission marker"), kit.call("@route_line/MapLine", "SetTarget", "@m0")])]),
    ], children=[
        starts,
        kit.node("ShipStart", SHIP_START[0], kit.yaw(SHIP_START[1]), id="ship_start"),
        ship_mission(),
        truck_mission(1, FREE_ANIMAL_CARGO, STARTS[1][2]),
        heli_inst,
        truck_mission(3, TIGER_CARGO, STARTS[3][2]),
        done_note(),
    ])
    return root, kit.materials(["mat_ring"])


def coin(i, at):
    return kit.node("Coin%d" % i, at, id="coin%d" % i, components=[
        {"type": "SphereCollider", "is_trigger": True, "radius": 1.5},
        {"type": "Coin", "Partical": "@coin%d_fx" % i, "MainPartical": "@coin%d_mesh" % i},
    ], children=[
        kit.part("CoinMesh", "Cylinder", "mat_coin", (0, 0, 0), (1.2, 0.15, 1.2), (90, 0, 0),
                 extra=[{"type": "Rotate"}]) | {"id": "coin%d_mesh" % i},
        kit.node("PickUpEffect", id="coin%d_fx" % i, active=False, components=[
            {"type": "AudioSource", "clip": "coin_chime", "play_on_awake": True},
            {"type": "ParticleDeactivate"},
        ], children=[kit.part("Spark", "Box", "mat_coin", (0, 0.6, 0), (0.3, 0.3, 0.3))]),
    ])


def coins():
    return kit.node("Coin_Check", active=False, children=[coin(i, at) for i, at in enumerate(COINS)]), \
        kit.materials(["mat_coin"])


def main(argv):
    heli.main([])
    root, assets = free_mode()
    print("wrote", kit.write_prefab("assets/prefabs/levels/free_mode.json", root, assets))
    root, assets = coins()
    print("wrote", kit.write_prefab("assets/prefabs/levels/free_coins.json", root, assets), len(COINS), "coins")


if __name__ == "__main__":
    main(sys.argv[1:])
