#!/usr/bin/env python3
"""Writes the career levels: assets/prefabs/levels/career_N.json, one prefab per level.

Run from anywhere: scripts/levels/career.py (all levels) or scripts/levels/career.py 3 (one).

A career level is a transport job: the phone call, the walk to the truck, a drive to the meeting
point where the owner's family waits, a drive to the farm where the animals walk up into the
cargo bay, and a drive to the destination where they walk out. The level's ids are fixed, since
the gameplay scene's controllers reach into each level through them (with the instance id the
scene gives the prefab, e.g. @level1.task):
  spawn, after_load            where the truck starts and where the loading set piece leaves it
  objects                      everything shown once the call has been answered
  point, farm, destination     the three trigger volumes with their markers, in driving order
  point1_props, point2_props   the family at the meeting point; the delivered animals
  dad, son                     the family (their Animators)
  load_set, unload_set         the loading and unloading set pieces
  overlay, fading, fade_loaded, fade_unloaded
                               the fades that frame the set pieces; their ends call the steps
  task                         the levelTask that runs the job
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

# index 0 = career level 1
LEVELS = [
    {
        "spawn": (5, 0.2, 2), "spawn_yaw": 0,
        "meeting": (0, 0, 60), "owner_house": ((8, 0, 68), -90, "mat_roof_blue"),
        "farm": (60, 0, 120), "farm_yard": (70, 0, 128), "barn_yaw": -30,
        "after_load": (52, 0.2, 112), "after_load_yaw": -35,
        "load_at": (54, 0, 116),
        "destination": (-40, 0, 200), "dest_house": ((-48, 0, 210), 120, "mat_roof_green"),
        "dest_props": (-44, 0, 204), "unload_at": (-36, 0, 196),
        "animals": ["sheep"],
        "objective": "Drive to the meeting point",
    },
]


def family(spec):
    pos, house_yaw, roof = spec["owner_house"]
    return kit.node("OwnerHouse", pos, id="point1_props", children=[
        kit.house("House", (0, 0, 0), house_yaw, roof),
        kit.person("Dad", "mat_shirt_dad", (-5, 0, -4), 180, id="dad"),
        kit.person("Son", "mat_shirt_son", (-6, 0, -3), 180, id="son"),
        kit.part("Luggage", "Box", "mat_wood", (-4, 0.4, -5), (0.8, 0.8, 0.8)),
    ])


def farm_yard(spec):
    kind = spec["animals"][0]
    return kit.node("FarmYard", spec["farm_yard"], children=[
        kit.barn("Barn", (0, 0, 0), spec["barn_yaw"]),
        kit.fence_ring("Pen", (-8, 0, -10), 6),
        kit.animal(kind, "Pen%s1" % kind.capitalize(), (-8, 0, -10), 40, id="pen_%s1" % kind),
        kit.animal(kind, "Pen%s2" % kind.capitalize(), (-6, 0, -12), 200, id="pen_%s2" % kind),
        kit.hay_bale("Hay1", (4, -6)),
        kit.hay_bale("Hay2", (5.6, -6)),
        kit.trough("Trough", (-2, -4)),
    ])


def destination(spec):
    pos, house_yaw, roof = spec["dest_house"]
    kind = spec["animals"][0]
    house = kit.building("DorranHouse", (8, 4, 6), "mat_white_trim", roof, pos, house_yaw)
    props = kit.node("DestinationProps", spec["dest_props"], id="point2_props", active=False, children=[
        kit.animal(kind, "Delivered%s" % kind.capitalize(), (0, 0, 0), 60, id="delivered_%s" % kind),
        kit.fence_ring("Yard", (0, 0, 0), 4, posts=10),
    ])
    return [house, props]


def set_pieces(spec):
    kind = spec["animals"][0]
    name = kind.capitalize()
    load = kit.node("LoadAnimalInTruck", spec["load_at"], id="load_set", active=False,
                    components=[kit.timeline([kit.cue(6.3, [kit.show("@fade_loaded")])])],
                    children=[kit.animal(kind, name, (-4, 0, 0), 90, id="load_%s" % kind)])
    unload = kit.node("UnloadScene", spec["unload_at"], id="unload_set", active=False,
                      components=[kit.timeline([kit.cue(6.3, [kit.show("@fade_unloaded")])])],
                      children=[kit.animal(kind, name, (2, 0, 0), 90, id="unload_%s" % kind)])
    return [load, unload]


def overlay():
    task = "@task/levelTask"
    return kit.node("LevelOverlay", id="overlay", components=[{"type": "RectLayout", "size": [1280, 720]}], children=[
        kit.fade_overlay("FadingScreen", "fading", [kit.call(task, "loadAnimal"), kit.show("@fading", False)]),
        kit.fade_overlay("FadeWhenLoaded", "fade_loaded", [
            kit.show("@load_set", False), kit.call(task, "animalLoaded"), kit.show("@fade_loaded", False)]),
        kit.fade_overlay("FadeWhenUnloaded", "fade_unloaded", [
            kit.show("@unload_set", False), kit.show("@point2_props"), kit.call(task, "levelCompleted2"),
            kit.show("@fade_unloaded", False)]),
    ])


def level_task(spec):
    return kit.node("LevelTask", id="task", active=False, components=[
        {
            "type": "levelTask",
            "mapPoint1": "@point",
            "point1_Objects": "@point1_props",
            "point2_Objects": "@point2_props",
            "trigger1": "@point",
            "trigger2": "@farm",
            "trigger3": "@destination",
            "Dad": "@dad/Animator",
            "Son": "@son/Animator",
            "carController": "@driving_controls",
            "loadAnimalInTruck": "@load_set",
            "fadingScreen": "@fading",
            "unloadScene": "@unload_set",
            "level3": False,
            "animalNo": len(spec["animals"]),
        },
        kit.timeline([kit.cue(0, [kit.show("@timer_display"),
                                  kit.call("@objective_text/TextLabel", "set_text", spec["objective"])])]),
    ])


def build(index):
    spec = LEVELS[index]
    objects = kit.node("LevelObjects", id="objects", active=False, children=[
        kit.marker("MeetingPoint", spec["meeting"], id="point", tag="point"),
        family(spec),
        kit.marker("Farm", spec["farm"], id="farm", tag="farmTrigger", active=False),
        farm_yard(spec),
        kit.marker("Destination", spec["destination"], id="destination", tag="Destination", active=False),
        *destination(spec),
        *set_pieces(spec),
        overlay(),
    ])
    root = kit.node("CareerLevel%d" % (index + 1), active=False, children=[
        kit.node("SpawnPoint", spec["spawn"], kit.yaw(spec["spawn_yaw"]), id="spawn"),
        kit.node("AfterLoadSpot", spec["after_load"], kit.yaw(spec["after_load_yaw"]), id="after_load"),
        objects,
        level_task(spec),
    ])
    return root, kit.materials()


def main(argv):
    indices = [int(a) - 1 for a in argv] if argv else range(len(LEVELS))
    for i in indices:
        root, assets = build(i)
        print("wrote", kit.write_prefab("assets/prefabs/levels/career_%d.json" % (i + 1), root, assets))


if __name__ == "__main__":
    main(sys.argv[1:])
