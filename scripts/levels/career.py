#!/usr/bin/env python3
"""Writes the career levels: assets/prefabs/levels/career_N.json, one prefab per level, and prints
each level's route length, animals, countdown and reward.

Run from anywhere: scripts/levels/career.py (all levels) or scripts/levels/career.py 3 (one).

A career level is a transport job on the world (assets/prefabs/world/README.md): the phone call,
the walk to the truck, a drive to the meeting point where the owner's family waits, a drive to
the farm where the animals walk up the ramp into the truck's cargo bay, and a drive to the
destination where they walk out. The level's ids are fixed, since the gameplay scene reaches
into each level through them (with the instance id the scene gives the prefab, e.g. @level1.task):
  spawn, after_load            where the truck starts and where it stands after the loading
  objects                      what the phone call shows: the conversation (hidden when it ends)
  task                         the levelTask and everything of the trip, shown once the player
                               is in the truck
  point, farm, destination     the three trigger volumes with their markers, in driving order
  point1_props, point2_props   the family at the meeting point; the delivered animals
  dad, son                     the family (their Animators walk on "walk")
  load_set, unload_set         the set pieces: the truck is put at the set piece, the animals walk
                               on "walk" (AnimalEnterManager), their clips are in the assets
  fading, fade_loaded, fade_unloaded
                               the fades; their ends call loadAnimal, animalLoaded, levelCompleted2
Set-piece coordinates are the truck's own: +z is its front, its bed floor is 1 m up between
z -2.6 and 0.4, its ramp runs down from the tail (z -2.7) to the ground at z -5.5.
"""
import heapq
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import kit  # noqa: E402

import gen_world  # noqa: E402  (the world's roads and yards: route lengths follow them)

# The world's roads as (x, z) polylines, and the links a yard makes between the roads it touches.
ROADS = [[gen_world.flat(p) for p in road[3]] for road in gen_world.ROADS]
LINKS = [[(-70, 62), (-84, 62)], [(-84, 51), (-84, 62)], [(140, 112), (152, 112)], [(150, 123), (152, 112)],
         [(60, 318), (60, 330)], [(-268, 80), (-282, 80)],
         [(150, 8), (181, 14)], [(135, 14), (158, 14)], [(158, 14), (181, 14)], [(268, 226), (268, 240)], [(255, 240), (268, 240)],
         [(-128, 342), (-128, 352)], [(-222, 247), (-222, 256)]]

# Farms of the world: yard centre and the truck's heading there (degrees about y, 0 = north),
# its tail towards the pasture gate; a yard above the roads' level carries its height.
FARMS = {
    "sheep": ((-84, 62), 180),
    "cow": ((152, 112), 0),
    "goat": ((60, 330), 90),
    "buffalo": ((-282, 80), 180),
    "elephant": ((268, 240), 180),
    "hill": ((-128, 352), -90),
    "bend": ((-222, 256), 180),
}
FARM_HEIGHT = {"hill": gen_world.YARD_HEIGHT["HillFarmYard"]}
FARM_NAMES = {"hill": "hill", "bend": "river bend"}
DEPOT = (5, 2)
# Cargo model of the truck (TruckCargo) that shows each load: one animal or two.
CARGO = {("sheep", 1): 1, ("goat", 1): 2, ("cow", 1): 3, ("buffalo", 1): 4, ("elephant", 1): 5,
         ("sheep", 2): 6, ("goat", 2): 7, ("cow", 2): 8, ("buffalo", 2): 4}

# One entry per level (before sorting by length). meeting: a point on a road and the side the
# family's house stands on (its offset from the point); destination: a point on a road or yard,
# the truck's heading while unloading, the house's offset from the point. Each level keeps to
# roads of its own for most of its way (no more than half of it within 15 m of another level's,
# scripts/levels/report measures it): the cow and orchard tracks; the centre track and the mill
# track; the north road's top and the lookout track; the depot lane and the hospital lane; the
# village bridge and the west road; the ridge through Eastfield and the east road; the meadow track
# and the quarry track; the mountain road and the high road; the heights track and the coast
# bridge; the high road by the elephant farm, the village bridge and the east road.
LEVELS = [
    dict(meeting=((90, 117), (-1, -13)), farm='cow', animals=['cow'],
         destination=((219, 162), 79, (-3, 14))),
    dict(meeting=((-19, 107), (13, -1)), farm='sheep', animals=['sheep'],
         destination=((-110, 122), 43, (11, -10))),
    dict(meeting=((60, 230), (-13, 0)), farm='goat', animals=['goat'],
         destination=((185, 333), 60, (6, -12))),
    dict(meeting=((-54, 167), (0, -13)), farm='bend', animals=['buffalo'],
         destination=((-263, 210), 2, (14, 0))),
    dict(meeting=((104, 55), (-2, 13)), farm='sheep', animals=['sheep', 'sheep'],
         destination=((211, 15), 88, (0, -14))),
    dict(meeting=((255, -24), (1, 13)), farm='elephant', animals=['elephant'],
         destination=((34, 94), 45, (-10, 10))),
    dict(meeting=((219, 76), (11, 6)), farm='cow', animals=['cow', 'cow'],
         destination=((320, 52), 67, (5, -13))),
    dict(meeting=((-60, -21), (0, 13)), farm='hill', animals=['goat', 'goat'],
         destination=((105, 297), 84, (-1, 14))),
    dict(meeting=((-299, 312), (-12.5, 3)), farm='bend', animals=['buffalo', 'buffalo'],
         destination=((47, -21), 89, (0, 14))),
    dict(meeting=((228, 268), (12, 4)), farm='buffalo', animals=['buffalo', 'buffalo'],
         destination=((134, 214), 80, (-2, 14))),
]

# Each kind's call, played when its set piece starts (and every 10 s while it runs).
VOICES = kit.VOICES
NAMES = {"sheep": "Sheep", "goat": "Goat", "cow": "Cow", "buffalo": "Buffalo", "elephant": "Elephant"}


def farm_name(farm):
    return FARM_NAMES.get(farm, farm)

CALL_LINES = [
    "Dorran: Hello! My son and I need your truck today.",
    "Dorran: Meet us on the road, then fetch our %s at the farm.",
    "Dorran: Bring them to our house. Walk to your truck and get in!",
]


# ---- route lengths over the world's roads ---------------------------------------------------


def _graph():
    nodes, edges = [], {}

    def node(p):
        for i, q in enumerate(nodes):
            if math.dist(p, q) < 0.5:
                return i
        nodes.append(p)
        return len(nodes) - 1

    def link(a, b):
        d = math.dist(nodes[a], nodes[b])
        edges.setdefault(a, []).append((b, d))
        edges.setdefault(b, []).append((a, d))

    for road in ROADS + LINKS:
        for i in range(len(road) - 1):
            link(node(road[i]), node(road[i + 1]))
    # A track that starts on the middle of a road joins it there.
    for road in ROADS + LINKS:
        for end in (road[0], road[-1]):
            n = node(end)
            if len(edges[n]) == 1:
                _on_road(nodes, edges, end, join=n)
    return nodes, edges


def _on_road(nodes, edges, p, join=None):
    """Joins point p to the graph where its nearest road segment (not one of `join`'s own) passes
    closest: the segment is split there. Returns p's node (`join` when given; None when the
    nearest segment is further than 1 m from it)."""
    best = None
    for a, outs in edges.items():
        for b, _ in outs:
            if join is not None and join in (a, b):
                continue
            ax, az = nodes[a]
            bx, bz = nodes[b]
            dx, dz = bx - ax, bz - az
            if dx == 0 and dz == 0:
                continue
            t = max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - az) * dz) / (dx * dx + dz * dz)))
            q = (ax + t * dx, az + t * dz)
            d = math.dist(p, q)
            if best is None or d < best[0]:
                best = (d, a, b, q)
    d, a, b, q = best
    if join is not None and d > 3:
        return None

    def unlink(u, v):
        edges[u] = [(w, l) for w, l in edges[u] if w != v]

    def link(u, v):
        length = math.dist(nodes[u], nodes[v])
        edges.setdefault(u, []).append((v, length))
        edges.setdefault(v, []).append((u, length))

    unlink(a, b)
    unlink(b, a)
    nodes.append(q)
    m = len(nodes) - 1
    link(a, m)
    link(m, b)
    if join is not None:
        link(join, m)
        return join
    nodes.append(p)
    link(m, len(nodes) - 1)
    return len(nodes) - 1


def road_path(a, b):
    """The shortest way by road from a to b: (points from a to b, metres)."""
    nodes, edges = _graph()
    na, nb = _on_road(nodes, edges, a), _on_road(nodes, edges, b)
    dist = {na: 0.0}
    prev = {}
    todo = [(0.0, na)]
    while todo:
        d, n = heapq.heappop(todo)
        if n == nb:
            out = [nb]
            while out[-1] != na:
                out.append(prev[out[-1]])
            points = []
            for i in reversed(out):
                p = tuple(round(c, 1) for c in nodes[i])
                if not points or math.dist(points[-1], p) > 0.5:
                    points.append(p)
            return points, d
        if d > dist.get(n, math.inf):
            continue
        for m, w in edges.get(n, []):
            if d + w < dist.get(m, math.inf):
                dist[m] = d + w
                prev[m] = n
                heapq.heappush(todo, (d + w, m))
    raise ValueError("no road from %s to %s" % (a, b))


def road_distance(a, b):
    return road_path(a, b)[1]


def route_length(trip):
    farm = FARMS[trip["farm"]][0]
    meet = trip["meeting"][0]
    dest = trip["destination"][0]
    return road_distance(DEPOT, meet) + road_distance(meet, farm) + road_distance(farm, dest)


# Levels come in order of their route length; rewards rise with it, and the countdown (on some
# levels) gives a truck at about 22 km/h on average, set pieces included, time to spare.
LEVELS.sort(key=lambda trip: route_length(trip))
REWARDS = [250, 300, 400, 450, 550, 650, 800, 900, 1100, 1400]
# From level 6 on, rain sets in on the way to the destination (the sky volumes of the truck).
RAIN_FROM_LEVEL = 6
COUNTDOWN_LEVELS = {3, 5, 7, 9, 10}


def countdown_of(index):
    if index + 1 not in COUNTDOWN_LEVELS:
        return None
    return int(math.ceil((route_length(LEVELS[index]) / 6 + 90) / 10) * 10)



# ---- set pieces -----------------------------------------------------------------------------

WALK_TIME = 5.0  # seconds an animal walks in a set piece (AnimalEnterManager)
DRIVER_SEAT = (-0.45, 0.45, 1.4)  # in the cab, on the left, low enough to sit behind the windscreen
BED_Y = 1.0
TAIL_Z = -2.7
RAMP_FOOT_Z = -5.6


def _walk_clip(points, kind, length=WALK_TIME):
    """A clip that walks an animal (its root) along points in `length` seconds in its own gait;
    points are (x, y, z) in the set piece."""
    return kit.walk_clip(kind, points, length)


def _yaw_of(a, b):
    return math.degrees(math.atan2(-(b[2] - a[2]), b[0] - a[0]))


def loading_paths(n):
    """Where the animals walk in the loading set piece: from the pasture behind the truck up the
    ramp to their place in the bed (front first)."""
    out = []
    for i in range(n):
        side = (-2.5, 2.5)[i]
        bed_z = (-0.9, -2.1)[i] if n == 2 else -1.2
        out.append([(side, 0, -12.5), (0, 0, -8), (0, 0, RAMP_FOOT_Z), (0, BED_Y, TAIL_Z), (0, BED_Y, bed_z)])
    return out


def unloading_paths(n, house):
    """From the bed down the ramp towards the house (`house`, in set-piece coordinates) to where
    the delivered animals stand, off the road between the truck's tail and the house."""
    foot = (0, 0, -8)
    hx, _, hz = house
    dx, dz = hx - foot[0], hz - foot[2]
    d = math.hypot(dx, dz)
    ux, uz = dx / d, dz / d
    stand = min(d * 0.6, d - 6)
    out = []
    for i in range(n):
        bed_z = (-0.9, -2.1)[i] if n == 2 else -1.2
        side = (0, 0) if n == 1 else ((-1.5, 1.5)[i], 0)
        end = (foot[0] + ux * stand - uz * side[0], 0, foot[2] + uz * stand + ux * side[0])
        out.append([(0, BED_Y, bed_z), (0, BED_Y, TAIL_Z), (0, 0, RAMP_FOOT_Z), foot, end])
    return out


def house_in_set_piece(trip, pose):
    """The destination house's position in the unloading set piece's coordinates."""
    (dx, dz), _, (hx, hz) = trip["destination"]
    (x, z), heading = pose
    a = math.radians(heading)
    wx, wz = dx + hx - x, dz + hz - z
    # The inverse of _world's turn.
    return (wx * math.cos(a) - wz * math.sin(a), 0, wx * math.sin(a) + wz * math.cos(a))


def ramp():
    length = TAIL_Z - RAMP_FOOT_Z
    return kit.part("Ramp", "Wedge", "mat_wood", (0, BED_Y / 2, (TAIL_Z + RAMP_FOOT_Z) / 2), (1.8, BED_Y, length))


def sparkles(name, id):
    return kit.node(name, (0, 1.5, -5), id=id, active=False, components=[
        {"type": "ParticleSystem", "rate": 40, "lifetime": 1.2, "speed": 3, "spread": 60, "size": 0.25,
         "end_size": 0.05, "color": [1.0, 0.89, 0.416, 1.0], "end_color": [1.0, 1.0, 1.0, 0.0], "gravity": [0, -2, 0]}])


def set_piece(name, id, pose, kinds, paths, unload, clips, level, y=0):
    """A loading or unloading set piece at `pose` ((x, z), yaw): the live truck is put there; the
    animals walk `paths` on their "walk" parameter."""
    (x, z), heading = pose
    animals = []
    for i, (kind, path) in enumerate(zip(kinds, paths)):
        clip_name = "career%d_%s_%d" % (level, id, i + 1)
        clips[clip_name] = _walk_clip(path, kind)
        anim = kit.animator(states=[kit.state("Walk", clip_name, parameter="walk", value=True)])
        animal_id = "%s_a%d" % (id, i + 1)
        animal = kit.animal(kind, "%s%d" % (NAMES[kind], i + 1), path[0], _yaw_of(path[0], path[1]),
                            id=animal_id, animator=anim)
        animals.append(kit.calling(animal, kind, animal_id))
    # The truck's driver sits in the cab while the animals walk: the set piece's own clip shows him
    # (activeDriver) a moment after it starts.
    driver = kit.person("Driver", "mat_shirt_player", DRIVER_SEAT, 0, id=id + "_driver", active=False)
    clips["career%d_%s_driver" % (level, id)] = kit.clip(0.2, events=[kit.event(0.1, "activeDriver", "AnimalEnterManager")])
    manager = {
        "type": "AnimalEnterManager",
        "Animal": "@%s_a1/Animator" % id,
        "driverPlant": "@%s_driver" % id,
        "fadingWhenAnimalLoaded": "@fade_loaded",
        "taskCompleteParticles": "@%s_sparkles" % id,
        "fadedWhenAnimalUnloaded": "@fade_unloaded",
        "allTrucks": [],
        "unload": unload,
    }
    if len(animals) > 1:
        manager["Animal2"] = "@%s_a2/Animator" % id
    # allTrucks stays empty: truckAtSetPiece puts the player's own truck into the set piece, so a
    # model of it here would stand beside the real one.
    components = [{"type": "truckAtSetPiece"}, manager,
                  kit.animator(states=[kit.state("Driver", "career%d_%s_driver" % (level, id))],
                               state="Driver")]
    if unload:
        # The cargo model in the bed gives way to the animals that walk out of it.
        components.append(kit.timeline([kit.cue(1.25, [kit.call("@career_manager/levelManager", "deleteObjects")])]))
    return kit.node(name, (x, y, z), kit.yaw(heading), id=id, active=False, components=components,
                    children=[ramp(), sparkles("Sparkles", id + "_sparkles"), driver] + animals)


def _world(pose, local):
    """A set-piece point (x, y, z) in world coordinates (heading about y; +z is the truck's front)."""
    (x, z), heading = pose
    a = math.radians(heading)
    lx, ly, lz = local
    return (x + lx * math.cos(a) + lz * math.sin(a), ly, z - lx * math.sin(a) + lz * math.cos(a))


# ---- the level ------------------------------------------------------------------------------


def conversation(trip):
    kind = trip["animals"][0]
    what = NAMES[kind].lower() + ("s" if len(trip["animals"]) > 1 and kind != "sheep" else "")
    lines = [CALL_LINES[0], CALL_LINES[1] % what, CALL_LINES[2]]
    # The talk's panel lies on a canvas of its own: a layout straight under the level's objects
    # would be a canvas itself and cover the whole screen.
    return kit.node("LevelObjects", id="objects", active=False, children=[kit.node("CallOverlay", components=[
        {"type": "RectLayout", "size": [1280, 720]}], children=[
        kit.node("PhoneTalk", components=[
            # Above the bottom banner, between the on-foot stick and the screen's right side.
            {"type": "RectLayout", "anchor_min": [0.5, 0], "anchor_max": [0.5, 0], "pivot": [0.5, 0], "anchored_position": [0, 100], "size": [720, 90]},
            {"type": "Image", "color": [0.08, 0.1, 0.12, 0.85]},
        ], children=[
            kit.node("Line", id="call_line", components=[
                {"type": "RectLayout", "anchored_position": [0, 0], "size": [690, 80]},
                {"type": "TextLabel", "text": "", "font_size": 28},
                {"type": "conversationManager", "conversation": "@call_line/TextLabel", "allConversation": lines},
            ]),
        ]),
    ])])


def ground_at(x, z):
    """The level of the road or yard nearest (x, z): markers and set pieces stand on it."""
    return round(gen_world.road_at(x, z)[1], 2)


def family(trip):
    (mx, mz), (ox, oz) = trip["meeting"]
    house_at = (mx + ox, 0, mz + oz)
    # The family stand between their house and the road, then walk to the meeting point.
    dad_at = (ox * 0.55 - 1, 0, oz * 0.55)
    son_at = (ox * 0.55 + 1, 0, oz * 0.55 + 1)
    clips = {}
    people = []
    for who, at, shirt, height, hat in (("Dad", dad_at, "mat_shirt_dad", 1.0, "mat_wood"),
                                        ("Son", son_at, "mat_shirt_son", 0.75, None)):
        to = (at[0] * 0.25, 0, at[2] * 0.25)
        pos, rot, _ = kit.walk_keys([at, to], kit.path_length([at, to]) / 2.5)
        # People face +z: their yaw is the walk's heading plus 90 degrees.
        rot = [[k[0], 0, k[2] + 90, 0] for k in rot]
        name = "career_%s_walk_%s" % (trip["id"], who.lower())
        clips[name] = kit.clip(2.5, [kit.track("", "position", pos), kit.track("", "rotation", rot)] +
                               kit.person_walk_tracks(2.5, stride=0.9 if who == "Dad" else 0.7))
        people.append(kit.person(who, shirt, at, _yaw_of(at, to) + 90, id=who.lower(), height=height, hat=hat,
                                 animator=kit.animator(states=[kit.state("Walk", name, parameter="walk", value=True)])))
    house_yaw = math.degrees(math.atan2(-ox, -oz))  # door (+z) towards the road
    props = kit.node("OwnerHouse", (mx, ground_at(mx, mz), mz), id="point1_props", children=[
        kit.house("House", (ox, 0, oz), house_yaw, "mat_roof_blue"),
        *people,
        kit.part("Luggage", "Box", "mat_wood", (dad_at[0] - 1, 0.4, dad_at[2]), (0.8, 0.8, 0.8)),
    ])
    return props, clips


def destination_props(trip, pose, kinds):
    """The house at the destination and, shown at the end, the delivered animals in their yard."""
    (dx, dz), _, (hx, hz) = trip["destination"]
    house_yaw = math.degrees(math.atan2(-hx, -hz))
    dy = ground_at(dx, dz)
    house = kit.building("DorranHouse", (8, 4, 6), "mat_white_trim", "mat_roof_green", (dx + hx, dy, dz + hz), house_yaw)
    ends = [p[-1] for p in unloading_paths(len(kinds), house_in_set_piece(trip, pose))]
    centre = tuple(sum(e[i] for e in ends) / len(ends) for i in range(3))
    cx, _, cz = _world(pose, centre)
    (_, heading) = pose
    animals = []
    for i, (kind, end) in enumerate(zip(kinds, ends)):
        wx, _, wz = _world(pose, end)
        animals.append(kit.animal(kind, "Delivered%s%d" % (NAMES[kind], i + 1), (wx - cx, 0, wz - cz),
                                  60 + 70 * i, id="delivered_%d" % (i + 1)))
    props = kit.node("DestinationProps", (cx, dy, cz), id="point2_props", active=False,
                     children=animals + [kit.fence_ring("Yard", (0, 0, 0), 5.5, posts=12)])
    return [house, props]


def overlay():
    """The three fades. Showing one plays its clip on the task object (see fade_clips)."""
    def fade(name, id, clip, extra=()):
        return kit.node(name, id=id, active=False, components=[
            {"type": "RectLayout", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
            {"type": "Image", "color": [0, 0, 0, 0], "raycast_target": False},
            kit.timeline([kit.cue(0, [kit.call("@task/Animator", "play", clip)]), *extra]),
        ])
    return kit.node("LevelOverlay", id="overlay", components=[{"type": "RectLayout", "size": [1280, 720]}], children=[
        fade("FadingScreen", "fading", "Fade"),
        fade("FadeWhenLoaded", "fade_loaded", "Loaded"),
        fade("FadeWhenUnloaded", "fade_unloaded", "Unloaded"),
    ])


def fade_clips(level):
    """The set-piece clips of the fades, played on the task object: the screen darkens, and at
    1 s the step is handed on in the order the mission needs: the fade after the farm starts the
    loading (loadAnimal), the loading's closing fade gives the truck back (animalLoaded), the
    unloading's closing fade completes the level (levelCompleted2)."""
    dark = [[0, 0, 0, 0, 0], [0.4, 0, 0, 0, 0.85], [1, 0, 0, 0, 0.85]]

    def fade(path, hide, show, step):
        tracks = [kit.track("LevelOverlay/" + path, "color", dark, component="Image", field="color"),
                  kit.track("LevelOverlay/" + path, "active", [[0, 1], [1, 0]])]
        tracks += [kit.track(h, "active", [[0, 1], [1, 0]]) for h in hide]
        tracks += [kit.track(o, "active", [[0, 0], [1, 1]]) for o in show]
        return kit.clip(1, tracks, [kit.event(1, step, "levelTask")])

    return {
        "career%d_fade" % level: fade("FadingScreen", [], [], "loadAnimal"),
        "career%d_loaded" % level: fade("FadeWhenLoaded", ["LoadAnimalInTruck"], [], "animalLoaded"),
        "career%d_unloaded" % level: fade("FadeWhenUnloaded", ["UnloadScene"], ["DestinationProps"],
                                          "levelCompleted2"),
    }


def rain_on_the_way(level, farm, destination):
    """A rain volume 40 % of the way from the farm to the destination, on the later levels."""
    if level < RAIN_FROM_LEVEL:
        return []
    road, _ = road_path(farm, destination)
    (x, z), heading = kit.along(road, 0.4)
    return [kit.weather("Rain", "rain", (x, ground_at(x, z), z), heading)]


def objective(text):
    return kit.timeline([kit.cue(0, [kit.call("@objective_text/TextLabel", "set_text", text)])])


def load_name(kinds):
    name = NAMES[kinds[0]].lower()
    if len(kinds) == 1:
        return name
    return "two " + (name if name == "sheep" else name + "s")


def load_text(kinds):
    """The load as the level table lists it."""
    return load_name(kinds)


def build(index):
    trip = dict(LEVELS[index], id=str(index + 1))
    level = index + 1
    kinds = trip["animals"]
    farm_at, farm_yaw = FARMS[trip["farm"]]
    load_pose = (farm_at, farm_yaw)
    (dx, dz), dest_yaw, _ = trip["destination"]
    unload_pose = ((dx, dz), dest_yaw)
    clips = {}
    props, family_clips = family(trip)
    clips.update(family_clips)
    farm_y = FARM_HEIGHT.get(trip["farm"], 0)
    load = set_piece("LoadAnimalInTruck", "load_set", load_pose, kinds, loading_paths(len(kinds)), False, clips, level,
                     farm_y)
    unload = set_piece("UnloadScene", "unload_set", unload_pose, kinds,
                       unloading_paths(len(kinds), house_in_set_piece(trip, unload_pose)), True, clips,
                       level, ground_at(dx, dz))
    # While a set piece plays, the objective says what is happening rather than where to drive.
    load["children"].append(kit.node("Objective", components=[
        objective("Watch the %s walk into the truck" % load_name(kinds))]))
    unload["children"].append(kit.node("Objective", components=[
        objective("Watch the %s walk to the Dorran house" % load_name(kinds))]))
    countdown = countdown_of(index)
    task = kit.node("LevelTask", id="task", active=False, components=[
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
            "animalNo": CARGO[(kinds[0], len(kinds))],
        },
        {"type": "levelTimeLimit", "seconds": countdown or 3600, "shown": countdown is not None},
        kit.timeline([kit.cue(0, [kit.call("@objective_text/TextLabel", "set_text", "Drive to the meeting point")])]),
        kit.animator(states=[kit.state("Fade", "career%d_fade" % level), kit.state("Loaded", "career%d_loaded" % level),
                             kit.state("Unloaded", "career%d_unloaded" % level)]),
    ], children=[
        kit.marker("MeetingPoint", (trip["meeting"][0][0], ground_at(*trip["meeting"][0]), trip["meeting"][0][1]),
                   id="point", tag="point"),
        props,
        # A marker is switched on when it becomes the target: it names the next objective.
        kit.marker("Farm", (farm_at[0], farm_y, farm_at[1]), id="farm", tag="farmTrigger", active=False,
                   components=[objective("Drive to the %s farm" % farm_name(trip["farm"]))]),
        kit.marker("Destination", (dx, ground_at(dx, dz), dz), id="destination", tag="Destination", active=False,
                   components=[objective("Take the %s to the Dorran house" % load_name(kinds))]),
        *destination_props(trip, unload_pose, kinds),
        *rain_on_the_way(level, farm_at, (dx, dz)),
        load,
        unload,
        overlay(),
    ])
    root = kit.node("CareerLevel%d" % level, active=False, children=[
        kit.node("SpawnPoint", (DEPOT[0], 0.2, DEPOT[1]), kit.yaw(0), id="spawn"),
        kit.node("AfterLoadSpot", (farm_at[0], farm_y, farm_at[1]), kit.yaw(farm_yaw), id="after_load"),
        conversation(trip),
        task,
    ])
    assets = kit.materials()
    assets.update(clips)
    assets.update(fade_clips(level))
    for voice in sorted({VOICES[k] for k in kinds}):
        assets[voice] = kit.voice_clip(voice)
    return root, assets


def summary(index):
    trip = LEVELS[index]
    kinds = trip["animals"]
    animals = "%d %s" % (len(kinds), NAMES[kinds[0]].lower() + ("s" if len(kinds) > 1 and kinds[0] != "sheep" else ""))
    countdown = "%d s" % countdown_of(index) if countdown_of(index) else "none"
    return "career %2d: route %4.0f m, %s from the %s farm, countdown %s, reward %d" % (
        index + 1, route_length(trip), animals, farm_name(trip["farm"]), countdown, REWARDS[index])


def main(argv):
    indices = [int(a) - 1 for a in argv] if argv else range(len(LEVELS))
    for i in indices:
        root, assets = build(i)
        print("wrote", kit.write_prefab("assets/prefabs/levels/career_%d.json" % (i + 1), root, assets))
    for i in indices:
        print(summary(i))


if __name__ == "__main__":
    main(sys.argv[1:])
