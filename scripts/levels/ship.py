#!/usr/bin/env python3
"""Ship mode: the ten levels of the ship panel and the ship-mode parts of the gameplay scene.

Run from anywhere: `python3 scripts/levels/ship.py`. It writes
  assets/prefabs/levels/ship_1.json .. ship_10.json   one prefab per level (button n = index n - 1)
and rewrites, in assets/scenes/Gameplay.json, only what belongs to ship mode:
  the LevelShipMode root (the ten level instances), GameController.levelsShip, the ship
  (Shipplayer: its boat physics, ShipControl, deck cargo and camera rig), the sea's Waves on the
  GameController object, the rain sky, the rain effect as the first child of the truck camera rig,
  and on every truck its Mode5Controll and the two ship-mode cargo groups in its bed.

Levels with index 2, 5 and 8 are sea crossings: the ship leaves the harbour, passes its checkpoints
in order (ShipRoute points the route line at the next one), crosses weather volumes that change
the sky, and arrives at an island jetty ("Final"). The others are truck trips run by the truck's
Mode5Controll: the truck drives from its spawn point to the "Final" volume along the world's roads,
through weather volumes; index 6 hands the load over to a second truck on the way ("Final1").
Every level has the harbour water under it: a vehicle that falls in fails the level.
"""
import copy
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import career  # noqa: E402
import kit  # noqa: E402
from kit import node, part, yaw  # noqa: E402

GAMEPLAY = os.path.join(kit.ROOT, "assets", "scenes", "Gameplay.json")
SHIP_LEVELS = (2, 5, 8)
REWARD = 300  # not read: the game pays the career table's reward in every mode

# ---- shared pieces ----------------------------------------------------------------------------

EXTRA_MATERIALS = {
    "mat_buoy_red": [0.86, 0.2, 0.16, 1.0],
    "mat_buoy_green": [0.18, 0.66, 0.3, 1.0],
    "mat_giraffe": [0.93, 0.72, 0.3, 1.0],
    "mat_giraffe_patch": [0.55, 0.33, 0.13, 1.0],
    "mat_flag": [0.2, 0.8, 0.35, 1.0],
    "mat_truck_blue": [0.2, 0.38, 0.66, 1.0],
}


# The day sky as the gameplay scene has it, and the rain sky of the weather volumes.
SKY = {"type": "Material", "color": [0.561, 0.827, 1.0, 1.0], "colors": {"_HorizonColor": [0.902, 0.965, 1.0, 1.0]}}
SKY_RAIN = {"type": "Material", "color": [0.45, 0.5, 0.58, 1.0], "colors": {"_HorizonColor": [0.66, 0.7, 0.75, 1.0]}}


def assets_for(skies=False):
    a = kit.materials()
    for k, c in EXTRA_MATERIALS.items():
        a[k] = {"type": "Material", "color": c}
    if skies:
        a["sky"], a["sky_rain"] = SKY, SKY_RAIN
    return a


def deg(dx, dz):
    """Yaw (degrees) that turns +z towards (dx, dz)."""
    return math.degrees(math.atan2(dx, dz))


def giraffe(name, position=(0, 0, 0), rotation=0, id=None, active=None, scale=1.0):
    """A giraffe ("Zeerfa"): long legs, long neck, head towards +x."""
    s = scale
    kids = [part("Body", "Sphere", "mat_giraffe", (0, 2.0 * s, 0), (1.7 * s, 1.0 * s, 0.8 * s)),
            part("Neck", "Cylinder", "mat_giraffe", (0.75 * s, 3.0 * s, 0), (0.32 * s, 1.9 * s, 0.32 * s),
                 (0, 0, -28)),
            part("Head", "Sphere", "mat_giraffe", (1.25 * s, 3.95 * s, 0), (0.55 * s, 0.35 * s, 0.3 * s)),
            part("Patch0", "Box", "mat_giraffe_patch", (-0.2 * s, 2.1 * s, 0.41 * s), (0.4 * s, 0.3 * s, 0.04 * s)),
            part("Patch1", "Box", "mat_giraffe_patch", (0.3 * s, 1.9 * s, -0.41 * s), (0.35 * s, 0.3 * s, 0.04 * s))]
    for i, (sx, sz) in enumerate(((-1, -1), (-1, 1), (1, -1), (1, 1))):
        kids.append(part("Leg%d" % i, "Cylinder", "mat_giraffe", (sx * 0.55 * s, 0.8 * s, sz * 0.25 * s),
                         (0.16 * s, 1.6 * s, 0.16 * s)))
    return node(name, kit.v3(position), yaw(rotation), id=id, active=active, components=[{"type": "Animator"}],
                children=kids)


def flatbed(name, animals, position=(0, 0, 0), rotation=0, id=None, active=None, paint="mat_truck_blue"):
    """A parked truck (cab towards +z) with `animals` standing on its bed; for the ship's deck."""
    kids = [part("Cab", "Box", paint, (0, 1.3, 2.1), (2.2, 1.8, 1.6)),
            part("Window", "Box", "mat_glass", (0, 1.7, 2.91), (1.9, 0.7, 0.04)),
            part("Bed", "Box", "mat_wood", (0, 0.75, -0.9), (2.3, 0.3, 4.4)),
            part("Chassis", "Box", "mat_tyre", (0, 0.45, 0.3), (1.8, 0.3, 6.0))]
    for i, (x, z) in enumerate(((-1.05, 2.0), (1.05, 2.0), (-1.05, -1.9), (1.05, -1.9))):
        kids.append(part("Wheel%d" % i, "Cylinder", "mat_tyre", (x, 0.45, z), (0.9, 0.3, 0.9), (0, 0, 90)))
    for i, a in enumerate(animals):
        kids.append(a)
    return node(name, kit.v3(position), yaw(rotation), id=id, active=active, children=kids)


def buoy(name, position, material):
    return node(name, kit.v3(position), children=[
        part("Float", "Cylinder", material, (0, 0.3, 0), (1.2, 1.4, 1.2)),
        part("Top", "Cone", material, (0, 1.5, 0), (0.7, 1.0, 0.7)),
    ])


def rain_effect(name, id, height=10, radius=18):
    """Rain falling around the camera: off until a rain volume switches it on."""
    return node(name, [0, height, 0], [180, 0, 0], id=id, active=False, components=[{
        "type": "ParticleSystem", "rate": 260, "lifetime": 0.9, "speed": 12, "spread": 2, "radius": radius,
        "size": 0.06, "end_size": 0.06, "color": [0.75, 0.82, 0.95, 0.7], "end_color": [0.75, 0.82, 0.95, 0.4],
        "gravity": [0, -4, 0], "max_particles": 400}])


def celebration(name, id, position):
    """Paricals at the destination: confetti shown when the level is done."""
    fx = node("Confetti", [0, 1, 0], id=id + "_fx", active=False, components=[{
        "type": "ParticleSystem", "rate": 90, "lifetime": 2.2, "speed": 9, "spread": 40, "radius": 3,
        "size": 0.35, "end_size": 0.2, "color": [1.0, 0.85, 0.25, 1.0], "end_color": [0.95, 0.3, 0.5, 0.0],
        "gravity": [0, -6, 0], "max_particles": 300}])
    return node(name, kit.v3(position), id=id, components=[{"type": "Paricals", "paticl": "@" + id + "_fx"}],
                children=[fx])


weather = kit.weather


def sea_water(name="HarbourWater"):
    """The water under the whole sea, its top 2.2 m below the surface: a ship floats above it; a
    truck that drives off the quay, the pier or the coast sinks into it."""
    return node(name, [0, -5.2, -225], id="water", tag="Water", components=[
        {"type": "BoxCollider", "is_trigger": True, "size": [800, 6, 350]},
        {"type": "waterSplash"}])


# ---- the ship and what it carries (in the gameplay scene) ---------------------------------------

SHIP_SPEED_MASS = 12000


def ship_object():
    """Shipplayer: the boat the kit floats on the sea's waves, with ShipControl, its deck cargo and
    the camera rig that follows it (first child of the rig: the rain)."""
    hull = [
        part("Hull", "Box", "mat_ship_hull", (0, 0.6, 0), (6, 2, 16)),
        part("Bow", "Wedge", "mat_ship_hull", (0, 0.6, 9.5), (6, 2, 3), (180, 0, 0)),
        part("Deck", "Box", "mat_ship_deck", (0, 1.65, 0), (5.6, 0.1, 15.4)),
        part("Stripe", "Box", "mat_barn_red", (0, 0.1, 0), (6.05, 0.3, 16.05)),
        part("Cabin", "Box", "mat_white_trim", (0, 2.9, -6), (4, 2.4, 3)),
        part("CabinWindow", "Box", "mat_glass", (0, 3.3, -4.48), (3.4, 0.8, 0.04)),
        part("CabinRoof", "Box", "mat_barn_red", (0, 4.2, -6), (4.4, 0.2, 3.4)),
        part("Funnel", "Cylinder", "mat_barn_red", (0, 5.0, -6.8), (0.8, 1.6, 0.8)),
    ]
    cargo = [
        flatbed("TruckWithElephent", [kit.animal("elephant", "Elephant", (0, 0.9, -0.9), -90)],
                (0, 1.7, 1.6), id="cargo_elephant", active=False),
        flatbed("TruckWithCowAndGoat", [kit.animal("cow", "Cow", (0, 0.9, -0.1), -90),
                                        kit.animal("goat", "Goat", (0.2, 0.9, -2.2), -90)],
                (0, 1.7, 1.6), id="cargo_cow_goat", active=False, paint="mat_barn_red"),
        node("OtherAnimal", [0, 1.7, 1.5], id="cargo_other", active=False, children=[
            kit.animal("buffalo", "Buffalo", (-1.2, 0, 0), -90),
            giraffe("Zeerfa", (1.3, 0, -1.0), -90),
            kit.fence_ring("Pen", (0, 0, 0), 3.2, posts=10)]),
    ]
    rig = node("ShipCameraRig", id="camera_rig", children=[
        rain_effect("Rain", "rain"),
        node("ShipCamera", [0, 6, -14], id="camera", components=[
            # Above the truck's camera, which free mode keeps on while the ship is out.
            {"type": "Camera", "field_of_view": 60, "far_clip": 800, "depth": 1, "background": [0.561, 0.827, 1.0, 1.0]},
            {"type": "FollowCamera", "target": "@ship", "distance": 24, "height": 11, "look_height": 4}]),
    ])
    m = SHIP_SPEED_MASS
    return {
        "name": "Shipplayer", "tag": "Player",
        "components": [
            {"type": "PhysicsBody", "mass": m, "drag": 0.05, "angular_drag": 0.3, "center_of_mass": [0, -0.6, 0]},
            {"type": "BoxCollider", "size": [6, 2, 16], "center": [0, 0.6, 0]},
            {"type": "BoatController", "thrust": round(m * 1.5 * 9), "rudder": 30000, "buoyancy": 2,
             "water_drag": 1.5, "float_points": [[-2.6, -0.4, 6.5], [2.6, -0.4, 6.5], [-2.6, -0.4, -6.5],
                                                 [2.6, -0.4, -6.5]]},
            {"type": "ShipControl", "VehicleCameraRig": "@camera", "ShipCameraRig": "@camera_rig",
             "DrivingControlsCanvas": "@driving_controls", "TruckWithElephent": "@cargo_elephant",
             "TruckWithCowAndGoat": "@cargo_cow_goat", "OtherAnimal": "@cargo_other",
             "Day1": "sky", "Rain": "sky_rain"},
        ],
        "children": hull + cargo + [rig],
    }


def truck_ship_cargo_prefab():
    """Two groups in a truck's bed that only ship mode shows: cows and goats, and the giraffe."""
    return node("ShipModeCargo", children=[
        node("CowAndGoat", id="cow_goat", active=False, children=[
            kit.animal("cow", "Cow", (0, 0, 0.7), -90), kit.animal("goat", "Goat", (0.1, 0, -1.3), -90)]),
        node("Zeerfa", id="zeerfa", active=False, children=[giraffe("Giraffe", (0.35, 0, -1.5), -90, scale=0.55)]),
    ])


def truck_ship_cargo(truck_id):
    return {"prefab": "levels/ship_truck_cargo", "id": truck_id + "_ship_cargo", "position": [0, 1.04, -1.025]}


def mode5(truck_id):
    """The truck's Mode5Controll: its own cargo models for the animal groups, the level shows."""
    return {
        "type": "Mode5Controll",
        "LoadLevel": "@ship_1.quay_pen", "LoadLevel3": "@ship_4.arrival_show", "LoadLevel7": "@ship_7.arrival_show",
        "LoadLevel8": "@ship_8.arrival_show",
        "Elephant": "@%s_cargo.c5" % truck_id, "CowGoat": "@%s_ship_cargo.cow_goat" % truck_id,
        "Zeerfa": "@%s_ship_cargo.zeerfa" % truck_id, "Buffalo": "@%s_cargo.c4" % truck_id,
        "VehicleCameraRig": "@camera_rig", "Day1": "sky", "Rain": "sky_rain",
    }


# What each level carries (index 0 = button 1), as the level table lists it.
ANIMALS = ["two sheep", "elephant", "elephant (by sea)", "elephant", "cows and goats", "cows and goats (by sea)",
           "cows and goats", "buffalo and giraffe", "buffalo and giraffe (by sea)", "none"]

# ---- levels -----------------------------------------------------------------------------------

# Truck trips: where the truck starts and where its "Final" volume stands (x, z), and where along
# the way (fractions) the weather changes; the road between is the world's shortest, as the route
# line leads. Each trip crosses its own part of the world: from the western heights to the harbour, up
# the mountain road from Eastfield, from the goat farm over the village bridge to the west
# beach, from the hill farm to the east coast, from Eastfield through the cow farm to a hand-over on
# the cow track, then through the forest, down the ridge and the whole coast road, from the river bend over the village bridge and up the
# mountain road.
TRIPS = {
    0: dict(title="Fetch the sheep from the harbour", stops=[(-215, 374), (28, -40)],
            weather=[(0.4, "rain"), (0.75, "day")]),
    1: dict(title="Drive the elephant from Eastfield up the mountain road to the hill farm",
            stops=[(258, 120), (-128, 352)],
            weather=[(0.5, "rain")]),
    3: dict(title="Drive the elephant over the village bridge to the west beach", stops=[(60, 330), (-330, -22)],
            weather=[(0.45, "rain"), (0.8, "day")]),
    4: dict(title="Drive the cows and goats from the hill farm to the east coast", stops=[(-128, 352), (296, -26)],
            weather=[(0.3, "rain")]),
    6: dict(title="Drive the cows and goats to the next truck", stops=[(258, 120), (100, 116)],
            second=[(100, 116), (-268, 80)], then="Drive the second truck through the forest to the buffalo farm",
            weather=[(0.5, "rain"), (1.4, "day")]),
    7: dict(title="Drive the buffalo and the giraffe along the coast to the west beach", stops=[(280, 80), (-330, -22)],
            weather=[(0.35, "rain"), (0.7, "day")]),
    9: dict(title="Take the truck the long way from the river bend up to the hill farm",
            stops=[(-222, 256), (-128, 352)],
            weather=[(0.25, "rain"), (0.55, "day"), (0.8, "rain")]),
}


def by_road(stops):
    points = []
    for a, b in zip(stops, stops[1:]):
        way, _ = career.road_path(a, b)
        points += way if not points else way[1:]
    return points


TRUCK_TRIPS = {}
for _i, _t in TRIPS.items():
    _trip = dict(title=_t["title"], road=by_road(_t["stops"]), weather=_t["weather"])
    if "second" in _t:
        _trip.update(second=by_road(_t["second"])[1:], then=_t["then"])
    TRUCK_TRIPS[_i] = _trip
# Sea crossings: the ship's start (x, z, heading), its checkpoints, the arrival beside a jetty,
# and weather volumes (x, z, kind). The checkpoints lie in open water, each in sight of the last.
CROSSINGS = {
    2: dict(title="Sail the elephant round Gull Island to Pine Island", start=(-2, -120), cargo="elephant",
            checkpoints=[(-35, -100), (-110, -100), (-128, -160), (-110, -222), (-40, -228), (40, -215), (95, -195)],
            arrival=(141, -183), arrival_heading=75,
            weather=[(-18, -110, "rain"), (-75, -225, "day")], sea=((0, -170), 340)),
    5: dict(title="Sail the cows and goats south of the islands to Far Island", start=(0, -112), cargo="cow_goat",
            checkpoints=[(5, -170), (-20, -265), (-100, -285), (-160, -262), (-192, -232)], arrival=(-214, -236),
            arrival_heading=-100, weather=[(2, -140, "rain")], sea=((-100, -210), 320)),
    8: dict(title="Sail the buffalo and the giraffe round Pine Island", start=(28, -112), cargo="other",
            checkpoints=[(30, -170), (65, -262), (150, -305), (226, -252), (206, -182)], arrival=(163, -180),
            arrival_heading=-90, weather=[(50, -220, "rain"), (190, -292, "day"), (220, -215, "rain")],
            sea=((125, -220), 300)),
}


def opening(title, later=(), at_sea=False):
    """When the level's objects come on: its task in the objective panel, and the countdown shown;
    the walking character goes (ship mode starts at the wheel, and nobody walks); `later` objects
    are shown 0.2 s after. At sea, where no road is, the route line runs straight to the next gate."""
    first = [kit.show("@timer_display"), kit.call("@objective_text/TextLabel", "set_text", title),
             kit.show("@character", False)]
    if at_sea:
        first.append(kit.call("@route_line/MapLine", "SetStraightGuide", True))
    cues = [kit.cue(0, first)]
    if later:
        cues.append(kit.cue(0.2, [kit.show(o) for o in later]))
    return kit.timeline(cues)


def fading():
    return kit.fade_overlay("FadingScreen", "fading", [kit.show("@fading", False)], time=1.2,
                            colour=(0, 0, 0, 0.8))


along = kit.along


def truck_level(index):
    trip = TRUCK_TRIPS[index]
    road = trip["road"]
    n = index + 1
    (sx, sz), heading = road[0], deg(road[1][0] - road[0][0], road[1][1] - road[0][1])
    spawn = node("SpawnPoint", [sx, round(career.ground_at(sx, sz) + 0.2, 2), sz], yaw(heading), id="spawn")
    handover = "second" in trip
    final_road = trip["second"] if handover else road
    fx, fz = final_road[-1]
    # At a hand-over the second truck's target appears with its own task.
    then = [kit.timeline([kit.cue(0, [kit.call("@objective_text/TextLabel", "set_text", trip["then"])])])] \
        if handover else None
    objs = [kit.marker("Final", (fx, career.ground_at(fx, fz), fz), id="final", tag="Final", size=10, active=False, components=then)]
    for i, (f, kind) in enumerate(trip["weather"]):
        # Fractions above 1 lie along the second truck's road.
        (wx, wz), h = along(road, f) if f <= 1 else along(trip["second"], f - 1)
        objs.append(weather("Weather%d" % i, kind, (wx, career.ground_at(wx, wz), wz), h))
    objs.append(celebration("Celebration", "celebration", (fx, career.ground_at(fx, fz), fz)))
    objs.append(fading())
    objs.append(sea_water())
    route = {"type": "Level1", "mapPoint1": "@final", "trigger1": "@final", "fadingScreen": "@fading"}
    if handover:
        hx, hz = road[-1]
        objs.append(kit.marker("HandOver", (hx, career.ground_at(hx, hz), hz), id="handover", tag="Final1", size=10, active=False))
        route = {"type": "Level1", "mapPoint1": "@handover", "trigger1": "@handover", "fadingScreen": "@fading"}
        objs.append(second_truck(index, [road[-1]] + trip["second"]))
        objs.append(node("HandOverPair", id="pair", components=[
            {"type": "cars", "Truck2": "@truck_b", "point1": "@handover", "point2": "@final"}]))
    objs.append(node("Route", id="route", components=[route]))
    shows = level_shows(index, (fx, fz), final_road)
    objs.extend(shows)
    later = ["@quay_elephant_root"] if index == 0 else []
    objects = node("LevelObjects", id="objects", active=False, children=objs,
                   components=[opening(trip["title"], later)])
    root = node("ShipLevel%d" % n, children=[spawn, objects])
    return root, kit.path_length(road) + (kit.path_length([road[-1]] + trip["second"]) if handover else 0)


def level_shows(index, final, road):
    """What the truck's Mode5Controll shows at the end of the level (its LoadLevel fields)."""
    fx, fz = final
    (px, pz), h = along(road, 0.999)
    side = (fx + 9 * math.cos(math.radians(h)), fz - 9 * math.sin(math.radians(h)))
    out = []
    if index == 0:
        # Two sheep wait in a pen on the quay; at the end they are in the truck and an elephant
        # that came over by sea stands on the quay.
        out.append(node("QuayPen", [26, 0.1, -40], id="quay_pen", children=[
            kit.fence_ring("Fence", (0, 0, 0), 3, posts=10),
            kit.animal("sheep", "Sheep1", (-0.8, 0, 0.4), 30), kit.animal("sheep", "Sheep2", (0.9, 0, -0.5), 200)]))
        # Its AnimalFinding comes on a moment after the truck's Mode5Controll has started (the
        # level's opening shows it), so that the controller takes this elephant.
        out.append(node("QuayElephant", [0, 0.1, -40], id="quay_elephant_root", active=False, components=[
            {"type": "AnimalFinding", "Elephant": "@quay_elephant"}], children=[
            kit.animal("elephant", "Elephant", (0, 0, 0), 160, id="quay_elephant", active=False)]))
        # The level's cargo manager puts the sheep into the truck's bed at the end; its "call"
        # is the warehouse lamp lighting up.
        out.append(node("CargoManager", id="cargo_manager", components=[
            {"type": "levelManager", "phoneCallPanel": "@office_lamp"}], children=[
            node("WarehouseLamp", [-7.6, 5, -38], id="office_lamp", active=False, children=[
                part("Glow", "Sphere", "mat_ring", (0, 0, 0), (0.7, 0.7, 0.7))])]))
    if index == 3:
        out.append(node("ArrivalShow", [side[0], 0.1, side[1]], id="arrival_show", active=False, children=[
            kit.animal("elephant", "Elephant", (0, 0, 0), 200), kit.person("Keeper", "mat_shirt_dad", (2, 0, 1), 180)]))
    if index == 6:
        out.append(node("ArrivalShow", [side[0], 0.1, side[1]], id="arrival_show", active=False, children=[
            kit.fence_ring("Pen", (0, 0, 0), 4, posts=12),
            kit.animal("cow", "Cow", (-1, 0, 0.5), 40), kit.animal("goat", "Goat", (1.2, 0, -0.8), 220),
            kit.animal("goat", "Goat2", (0.2, 0, 1.5), 120)]))
    if index == 7:
        out.append(node("ArrivalShow", [side[0], 0.1, side[1]], id="arrival_show", active=False, children=[
            kit.animal("buffalo", "Buffalo", (-1.5, 0, 0), 200), giraffe("Giraffe", (1.8, 0, 0.5), 160)]))
    return out


def second_truck(index, road):
    """The truck that waits at the hand-over and takes the load on: a copy of truck 2's kit set-up
    from the gameplay scene, without the parts that only the chosen truck may carry."""
    scene = json.load(open(GAMEPLAY))
    src = next(c for o in scene["objects"] if o.get("id") == "all_players" for c in o["children"]
               if c.get("id") == "truck2")
    t = copy.deepcopy(src)
    keep = ("PhysicsBody", "BoxCollider", "DrivingController", "levelFail")
    comps = [c for c in t["components"] if c["type"] in keep]
    for c in comps:
        if c["type"] == "DrivingController":
            c["enabled"] = False
    comps.append(mode5("truck_b"))
    kids = []
    for c in t["children"]:
        if c.get("name") == "All Audio Sources" or c.get("tag") == "TruckEnter":
            continue
        if c.get("id") == "truck2_cargo":
            c = dict(c, id="truck_b_cargo")
        if c.get("id") == "truck2_ship_cargo":
            continue
        kids.append(c)
    kids.append(truck_ship_cargo("truck_b"))
    # It waits on the road 16 m on from the hand-over, facing on along it.
    (x, z), h = along(road, 16 / kit.path_length(road))
    return {"prefab": "trucks/truck2", "id": "truck_b", "name": "SecondTruck", "tag": "Player",
            "position": [round(x, 2), round(career.ground_at(x, z) + 0.2, 2), round(z, 2)], "rotation": yaw(h),
            "components": comps, "children": kids}


def crossing_level(index):
    c = CROSSINGS[index]
    n = index + 1
    sx, sz = c["start"]
    cps = c["checkpoints"]
    first = cps[0]
    heading = deg(first[0] - sx, first[1] - sz)
    spawn = node("SpawnPoint", [sx, -0.6, sz], yaw(heading), id="spawn")
    objs = []
    points = [c["start"]] + cps + [c["arrival"]]
    for i, (x, z) in enumerate(cps):
        # The gate faces the ship as it comes in from the point before.
        px, pz = points[i]
        h = deg(x - px, z - pz)
        objs.append(checkpoint("Checkpoint%d" % (i + 1), "cp%d" % (i + 1), (x, z), h))
    ax, az = c["arrival"]
    objs.append(arrival(ax, az, c["arrival_heading"]))
    for i, (x, z, kind) in enumerate(c["weather"]):
        objs.append(weather("Weather%d" % i, kind, (x, -0.5, z), 0, width=80))
    objs.append(celebration("Celebration", "celebration", (ax, 1.5, az)))
    (cx, cz), size = c["sea"]
    objs.append(node("MovingSea", [cx, -0.15, cz], id="sea", components=[
        {"type": "MeshFilter"}, {"type": "SeaGrid", "cells": 63, "size": size},
        {"type": "MeshRenderer", "material": "mat_sea"}, {"type": "GenerateWaves"}]))
    objs.append(sea_water())
    objs.append(node("ShipStart", id="ship_start", components=[
        {"type": "Level9Ship", "Ship": "@ship", "VehicleCameraRig": "@camera_rig", "ShipSpawnPoint": "@spawn"}]))
    objs.append(node("Course", id="route", components=[
        {"type": "ShipRoute", "checkpoints": ["@cp%d" % (i + 1) for i in range(len(cps))], "arrival": "@final"}]))
    objects = node("LevelObjects", id="objects", active=False, children=objs, components=[opening(c["title"], at_sea=True)])
    root = node("ShipLevel%d" % n, children=[spawn, objects])
    return root, kit.path_length(points)


def checkpoint(name, id, at, heading):
    """A gate of two buoys with the ring and arrow between them; passing it shows its first two
    children: a green flag and a burst of spray."""
    x, z = at
    passed = node("Passed", [0, 4.5, 0], id=id + "_passed", active=False, children=[
        part("Pole", "Cylinder", "mat_white_trim", (0, 0, 0), (0.2, 4, 0.2)),
        part("Flag", "Box", "mat_flag", (0.9, 1.4, 0), (1.8, 1.1, 0.05))])
    spray = node("Spray", [0, 3.5, 0], id=id + "_spray", active=False, components=[{
        "type": "ParticleSystem", "rate": 60, "lifetime": 1.2, "speed": 6, "spread": 35, "radius": 6, "size": 0.4,
        "end_size": 0.8, "color": [0.9, 0.97, 1.0, 0.9], "end_color": [0.9, 0.97, 1.0, 0.0], "gravity": [0, -8, 0]}])
    return node(name, [x, -4, z], yaw(heading), id=id, tag="CheckPoint", components=[
        {"type": "BoxCollider", "is_trigger": True, "size": [26, 8, 10], "center": [0, 4, 0]}], children=[
        passed, spray,
        buoy("BuoyLeft", (-13, 3.6, 0), "mat_buoy_red"), buoy("BuoyRight", (13, 3.6, 0), "mat_buoy_green"),
        node("Marker", [0, 3.6, 0], children=[kit.ring(10), kit.arrow()])])


def arrival(x, z, heading):
    """The "Final" volume beside the jetty: its first child is the arrival camera, which looks at
    the ship gliding in."""
    r = math.radians(heading)
    # The camera stands off to the ship's right, ahead of it, and looks back at the volume.
    cam_x, cam_z = x + 16 * math.sin(r) + 14 * math.cos(r), z + 16 * math.cos(r) - 14 * math.sin(r)
    look = deg(x - cam_x, z - cam_z)
    camera = node("ArrivalCamera", [cam_x - x, 11, cam_z - z], [20, look, 0], id="arrival_camera", active=False,
                  components=[
        {"type": "Camera", "field_of_view": 55, "far_clip": 800, "depth": 5,
         "background": [0.561, 0.827, 1.0, 1.0]}])
    return node("Final", [x, -4, z], yaw(0), id="final", tag="Final", active=False, components=[
        {"type": "BoxCollider", "is_trigger": True, "size": [18, 8, 18], "center": [0, 4, 0]}], children=[
        camera, node("Marker", [0, 3.6, 0], children=[kit.ring(12), kit.arrow()])])


# ---- the gameplay scene -----------------------------------------------------------------------

def value_span(text, start):
    """(start, end) of the JSON value that begins at `start`."""
    _, end = json.JSONDecoder().raw_decode(text, start)
    return start, end


def object_start(text, id):
    """Index of the '{' of the object whose "id" is `id`."""
    key = '"id": "%s"' % id
    at = text.find(key)
    if at < 0:
        raise SystemExit("Gameplay.json: no object with id %s" % id)
    depth = 0
    i = at
    while i > 0:
        i -= 1
        ch = text[i]
        if ch == "}":
            depth += 1
        elif ch == "{":
            if depth == 0:
                return i
            depth -= 1
    raise SystemExit("Gameplay.json: cannot find the start of %s" % id)


def indent_at(text, i):
    line = text.rfind("\n", 0, i) + 1
    return i - line if text[line:i].strip() == "" else len(text[line:i]) - len(text[line:i].lstrip())


def replace_object(text, id, obj):
    s = object_start(text, id)
    _, e = value_span(text, s)
    return text[:s] + kit.dumps(obj, indent_at(text, s)) + text[e:]


def replace_key(text, within_id, key, value):
    """Replaces the value of "key" inside the object with `within_id`."""
    s = object_start(text, within_id)
    _, e = value_span(text, s)
    k = text.find('"%s": ' % key, s, e)
    if k < 0:
        raise SystemExit("Gameplay.json: no %s in %s" % (key, within_id))
    vs = k + len(key) + 4
    _, ve = value_span(text, vs)
    line = text.rfind("\n", 0, k) + 1
    return text[:vs] + kit.dumps(value, k - line, len(key) + 4) + text[ve:]


def set_component(text, obj_id, comp, merge=False):
    """Puts `comp` into the components of object `obj_id`, in place of one of the same type (with
    `merge`, only comp's fields are set on that one; the others' fields stay)."""
    s = object_start(text, obj_id)
    _, e = value_span(text, s)
    k = text.find('"components": ', s, e)
    ls, le = value_span(text, k + len('"components": '))
    comps = json.loads(text[ls:le])
    types = [c["type"] for c in comps]
    line = text.rfind("\n", 0, k) + 1
    ind = k - line
    flat = kit.dumps(comp, ind + 2)
    if comp["type"] in types:
        # Find that entry's text and replace it.
        i = ls + 1
        for c in comps:
            while text[i] in " \n,":
                i += 1
            cs, ce = value_span(text, i)
            if c["type"] == comp["type"]:
                if merge:
                    if dict(c, **comp) == c:
                        return text  # already as wanted: keep its layout
                    flat = kit.dumps(dict(c, **comp), ind + 2)
                return text[:cs] + flat + text[ce:]
            i = ce
    # Append as a new last entry, one item a line.
    close = le - 1
    body = text[ls + 1:close].rstrip()
    if "\n" in text[ls:le]:
        new = text[:ls + 1] + body + ",\n" + " " * (ind + 2) + flat + "\n" + " " * ind + "]"
    else:
        new = text[:ls + 1] + "\n" + " " * (ind + 2) + body + ",\n" + " " * (ind + 2) + flat + "\n" + " " * ind + "]"
    return new + text[le:]


def set_child(text, obj_id, child, first=False):
    """Puts `child` among the children of `obj_id` (replacing one with the same id or name)."""
    s = object_start(text, obj_id)
    _, e = value_span(text, s)
    obj = json.loads(text[s:e])
    kids = obj.get("children", [])
    key = child.get("id") or child.get("name")
    for i, c in enumerate(kids):
        if (c.get("id") or c.get("name")) == key:
            cs = object_start(text[:e], c["id"]) if c.get("id") else None
            if cs is not None:
                _, ce = value_span(text, cs)
                return text[:cs] + kit.dumps(child, indent_at(text, cs)) + text[ce:]
            raise SystemExit("Gameplay.json: child %s of %s needs an id" % (key, obj_id))
    k = text.find('"children": ', s, e)
    ls, le = value_span(text, k + len('"children": '))
    line = text.rfind("\n", 0, k) + 1
    ind = k - line
    entry = " " * (ind + 2) + kit.dumps(child, ind + 2)
    if first:
        return text[:ls + 1] + "\n" + entry + "," + text[ls + 1:]
    body = text[ls + 1:le - 1].rstrip()
    return text[:ls + 1] + body + ",\n" + entry + "\n" + " " * ind + "]" + text[le:]


def set_asset(text, name, value):
    k = text.find('"assets": {')
    s, e = value_span(text, k + len('"assets": '))
    assets = json.loads(text[s:e])
    if name in assets:
        ks = text.find('"%s": ' % name, s, e)
        vs = ks + len(name) + 4
        _, ve = value_span(text, vs)
        return text[:vs] + json.dumps(value, separators=(", ", ": ")) + text[ve:]
    body = text[s + 1:e - 1].rstrip()
    return (text[:s + 1] + body + ",\n    " + json.dumps(name) + ": " + json.dumps(value, separators=(", ", ": "))
            + "\n  }" + text[e:])


def patch_gameplay(levels):
    text = open(GAMEPLAY).read()
    text = set_asset(text, "sky_rain", SKY_RAIN)
    for k, c in EXTRA_MATERIALS.items():
        text = set_asset(text, k, {"type": "Material", "color": c})
    text = replace_object(text, "ship_mode", {
        "id": "ship_mode", "name": "LevelShipMode", "active": False,
        "children": [{"prefab": "levels/ship_%d" % (i + 1), "id": "ship_%d" % (i + 1)} for i in range(10)]})
    text = replace_key(text, "gc", "levelsShip", [
        {"LevelObject": "@ship_%d.objects" % (i + 1), "SpawnPoint": "@ship_%d.spawn" % (i + 1),
         "isRewardBase": True, "coinReward": REWARD} for i in range(10)])
    text = set_component(text, "gc", {"type": "Waves", "scale": 0.35, "speed": 1.5, "waveDistance": 5,
                                      "noiseStrength": 0.25, "noiseWalk": 1})
    text = replace_object(text, "ship", {"prefab": "levels/ship_vessel", "id": "ship", "active": False,
                                         "position": [0, -0.6, -110]})
    text = set_child(text, "camera_rig", rain_effect("Rain", "truck_rain", height=12, radius=16), first=True)
    for t in range(5):
        tid = "truck%d" % t
        # One Mode5Controll per truck, shared with story mode's pick-up fields.
        text = set_component(text, tid, mode5(tid), merge=True)
        text = set_child(text, tid, truck_ship_cargo(tid))
    json.loads(text)  # still one valid document
    with open(GAMEPLAY, "w") as f:
        f.write(text)


def main():
    rows = []
    levels = {}
    for index in range(10):
        if index in SHIP_LEVELS:
            root, length = crossing_level(index)
            kind = "sea crossing"
        else:
            root, length = truck_level(index)
            kind = "truck trip"
        path = kit.write_prefab("assets/prefabs/levels/ship_%d.json" % (index + 1), root, assets_for())
        levels[index] = root
        rows.append((index, kind, round(length), path))
    kit.write_prefab("assets/prefabs/levels/ship_vessel.json", ship_object(), assets_for(skies=True))
    kit.write_prefab("assets/prefabs/levels/ship_truck_cargo.json", truck_ship_cargo_prefab(), assets_for())
    patch_gameplay(levels)
    for r in rows:
        print("ship level index %d (button %d): %s, %d m -> %s" % (r[0], r[0] + 1, r[1], r[2], r[3]))


if __name__ == "__main__":
    main()
