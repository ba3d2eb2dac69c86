"""Shared builders for the level generators under scripts/levels/ (career.py, and the other modes'
modules). Every builder returns plain dicts in the scene-file form (see assets/scenes/*.json);
nothing here touches the disk except write_prefab.

Coordinates are metres, x east, z north, y up, rotations Euler degrees; levels stand on the world
(assets/prefabs/world/README.md lists its farms, roads and yards). Objects without an id are
reached by their path, so keep sibling names distinct.

Objects
  node(name, position=None, rotation=None, scale=None, id=None, tag=None, active=None,
       components=None, children=None)                 any object; None fields are left out
  part(name, mesh, material, position, scale, rotation=None, extra=None)
                                                        one drawn mesh ("Box", "Sphere", "Cylinder",
                                                        "Capsule", "Cone", "Wedge", "Plane", "Quad")
  yaw(deg) -> [0, deg, 0]                               a turn about the vertical axis

Materials
  MATERIALS                                             name -> sRGB colour table (see ART.md)
  materials(names=None) -> {name: Material asset}       the whole table, or only `names`

Buildings and props
  building(name, size=(8, 4, 6), walls=..., roof=..., position, rotation, id=None)
  house(name, position, rotation=0, roof="mat_roof_blue", id=None)    8 x 4 x 6 m, door towards +z
  barn(name, position, rotation=0, id=None)                           10 x 6 x 8 m, red
  fence_ring(name, position, radius, posts=12, id=None)               posts and rails in a ring
  hay_bale(name, position), trough(name, position, rotation=0)

Animals and people (each has an Animator on its root; legs Leg0..Leg3 (hind left, hind right,
fore left, fore right) swung about their hips by the clips, Head on the neck, Tail on its root;
a person's LegL, LegR, ArmL, ArmR)
  ANIMAL_KINDS                                          ("sheep", "goat", "cow", "buffalo",
                                                         "elephant", "tiger", "dog", "camel", "deer",
                                                         "lamb", "calf")
  animal(kind, name, position=(0, 0, 0), rotation=0, id=None, active=None, animator=None, still=False)
  person(name, shirt, position=(0, 0, 0), rotation=0, id=None, active=None, animator=None, height=1.0,
         hat=None)
                                                        shirt: "mat_shirt_dad", "mat_shirt_son",
                                                        "mat_shirt_player", or any material
  animator(states=None, state=None, reactions=None)     an Animator component
  state(name, clip, trigger=None, parameter=None, value=None, speed=None)
  body_size(kind) -> (length, back height, width)       metres
  VOICES                                                kind -> its call (assets/audio/NAME.wav)
  voice_clip(name)                                      the AudioClip asset of a call
  calling(animal, kind, id)                             adds the call, sounded when the animal shows
                                                        and every 10 s after (animalSound)

Walking (each kind's gait in GAITS: stride, swing, bob, nod, tail, the legs' phases)
  walk_clip(kind, points, length)                       walks the animal along points in its gait
  gait_loop(kind, at=None, strides=2, phase=0.0)        its gait on the spot (at) or under a follower
  gait_tracks(kind, length, loop=False, phase=0.0)      the legs', head's and tail's tracks alone
  person_walk_tracks(length, stride=0.9, loop=False)    a person's legs and arms swinging

Mission markers and volumes
  trigger_volume(name, size=(8, 4, 8), position, id=None, tag=None, active=None, children=None)
                                                        a trigger BoxCollider standing on the ground
  marker(name, position, id=None, tag=None, size=8, active=None, children=None)
                                                        a trigger volume with the glowing ring and
                                                        the floating, turning arrow
  ring(size=8), arrow()                                 the two marker parts on their own

Weather
  weather(name, kind, position, heading, width=30)      a "day" or "rain" sky volume across a road
  along(road, f) -> ((x, z), heading)                   the point at fraction f of a polyline

Timed calls (Timeline cues and button/UI calls)
  call(target, method, arg=None)                        {"target": "@id/Comp", "method": ..., "arg": ...}
  show(target, on=True)                                 call(target, "set_active", on)
  timeline(cues)                                        a Timeline component; cues = [cue(...), ...]
  cue(time, calls)
  fade_overlay(name, id, calls, time=1, colour=(0, 0, 0, 0.85), active=False)
                                                        a full-screen dark image whose Timeline runs
                                                        `calls` `time` seconds after it is shown

Set-piece clips (AnimationClip assets; put them in the prefab's assets and play them with an
Animator state)
  clip(length, tracks=(), events=(), loop=False)        the asset dict
  track(path, prop, keys, component=None, field=None)   prop: "position", "rotation", "scale",
                                                        "active", "float", "color", "fill"
  event(time, method, component, path="", arg=None)     calls component.method on root/path at time
  walk_keys(points, speed, start=0.0, pause=0.0)        position and yaw keys along points at speed
                                                        m/s; returns (position_keys, rotation_keys,
                                                        end_time); yaw faces the direction walked,
                                                        with +x (the animals' heads) forward
  path_length(points)                                   metres along a polyline of (x, z) or (x, y, z)

Writing
  write_prefab(path, root, assets)                      writes {"format": 1, "assets", "object"}
                                                        in the repository's JSON layout
  dumps(value)                                          that layout: a value on one line when it
                                                        fits in 120 columns, else one item a line
  ROOT                                                  the repository root
"""
import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def _num(x, digits=3):
    """Whole numbers stay ints; others keep `digits` decimals (no 0.7000000000000001)."""
    if isinstance(x, bool) or not isinstance(x, (int, float)):
        return x
    r = round(float(x), digits)
    return int(r) if r == int(r) and isinstance(x, int) else r


def v3(v, digits=3):
    return [_num(x, digits) for x in v]


def yaw(deg):
    return [0, _num(deg, 2), 0]


# ---- materials ------------------------------------------------------------------------------

MATERIALS = {
    "mat_grass": [0.486, 0.702, 0.259, 1.0],
    "mat_dark_grass": [0.333, 0.545, 0.184, 1.0],
    "mat_dirt": [0.784, 0.631, 0.396, 1.0],
    "mat_asphalt": [0.333, 0.345, 0.361, 1.0],
    "mat_centre_line": [0.949, 0.816, 0.294, 1.0],
    "mat_sand": [0.91, 0.831, 0.604, 1.0],
    "mat_sea": [0.165, 0.561, 0.847, 1.0],
    "mat_barn_red": [0.698, 0.227, 0.196, 1.0],
    "mat_white_trim": [0.957, 0.945, 0.918, 1.0],
    "mat_wood": [0.553, 0.431, 0.298, 1.0],
    "mat_rock": [0.541, 0.522, 0.502, 1.0],
    "mat_leaf": [0.247, 0.49, 0.165, 1.0],
    "mat_roof_blue": [0.227, 0.431, 0.647, 1.0],
    "mat_roof_green": [0.306, 0.553, 0.29, 1.0],
    "mat_chrome": [0.788, 0.8, 0.82, 1.0],
    "mat_tyre": [0.169, 0.169, 0.169, 1.0],
    "mat_hub": [0.741, 0.741, 0.741, 1.0],
    "mat_glass": [0.624, 0.827, 0.91, 1.0],
    "mat_sheep": [0.961, 0.961, 0.941, 1.0],
    "mat_face": [0.227, 0.204, 0.192, 1.0],
    "mat_goat": [0.557, 0.514, 0.471, 1.0],
    "mat_cow": [0.98, 0.973, 0.949, 1.0],
    "mat_patch": [0.125, 0.125, 0.125, 1.0],
    "mat_buffalo": [0.165, 0.149, 0.141, 1.0],
    "mat_elephant": [0.561, 0.573, 0.588, 1.0],
    "mat_tiger": [0.878, 0.541, 0.173, 1.0],
    "mat_deer": [0.627, 0.439, 0.235, 1.0],
    "mat_skin": [0.878, 0.706, 0.549, 1.0],
    "mat_shirt_dad": [0.184, 0.435, 0.702, 1.0],
    "mat_shirt_son": [0.878, 0.635, 0.106, 1.0],
    "mat_shirt_player": [0.761, 0.231, 0.231, 1.0],
    "mat_hay": [0.886, 0.753, 0.31, 1.0],
    "mat_ring": [1.0, 0.89, 0.416, 1.0],
    "mat_route": [0.192, 0.878, 1.0, 1.0],
    "mat_coin": [0.965, 0.769, 0.192, 1.0],
    "mat_ship_hull": [0.957, 0.945, 0.918, 1.0],
    "mat_ship_deck": [0.553, 0.431, 0.298, 1.0],
    "mat_splash": [0.851, 0.945, 1.0, 1.0],
}
EMISSIVE = {"mat_ring"}  # materials that glow in their own colour


def materials(names=None):
    out = {}
    for name in names if names is not None else MATERIALS:
        m = {"type": "Material", "color": list(MATERIALS[name])}
        if name in EMISSIVE:
            m["colors"] = {"_EmissionColor": list(MATERIALS[name])}
        out[name] = m
    return out


# ---- objects --------------------------------------------------------------------------------


def node(name, position=None, rotation=None, scale=None, id=None, tag=None, active=None, components=None,
         children=None):
    o = {}
    if id is not None:
        o["id"] = id
    o["name"] = name
    if tag is not None:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = v3(position)
    if rotation is not None:
        o["rotation"] = v3(rotation, 2)
    if scale is not None:
        o["scale"] = v3(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def part(name, mesh, material, position, scale, rotation=None, extra=None):
    comps = [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "material": material}]
    comps += extra or []
    return node(name, position, rotation, scale, components=comps)


# ---- buildings and props --------------------------------------------------------------------


def _building_parts(size, walls, roof):
    w, h, d = size
    return [
        part("Walls", "Box", walls, (0, h / 2, 0), (w, h, d)),
        part("Roof", "Cone", roof, (0, h + 1.2, 0), (w + 0.6, 2.4, d + 0.6)),
        part("Door", "Box", "mat_wood", (0, 1.1, d / 2 + 0.02), (1.2, 2.2, 0.05)),
        part("Trim", "Box", "mat_white_trim", (0, h, 0), (w + 0.1, 0.2, d + 0.1)),
    ]


def building(name, size=(8, 4, 6), walls="mat_white_trim", roof="mat_roof_blue", position=(0, 0, 0), rotation=0,
             id=None, active=None):
    # Solid walls (untagged: a truck that touches them is stopped, the level goes on).
    w, h, d = size
    solid = {"type": "BoxCollider", "size": v3((w, h, d)), "center": v3((0, h / 2, 0))}
    return node(name, position, yaw(rotation), id=id, active=active, components=[solid],
                children=_building_parts(size, walls, roof))


def house(name, position, rotation=0, roof="mat_roof_blue", id=None, active=None):
    return building(name, (8, 4, 6), "mat_white_trim", roof, position, rotation, id, active)


def barn(name, position, rotation=0, id=None, active=None):
    return building(name, (10, 6, 8), "mat_barn_red", "mat_white_trim", position, rotation, id, active)


def fence_ring(name, position, radius, posts=12, id=None, active=None):
    kids = []
    step = 360.0 / posts
    chord = 2 * radius * math.sin(math.radians(step / 2))
    for i in range(posts):
        a = math.radians(i * step)
        kids.append(part("Post%d" % i, "Box", "mat_wood", (radius * math.cos(a), 0.6, radius * math.sin(a)),
                         (0.2, 1.2, 0.2)))
        m = math.radians(i * step + step / 2)
        kids.append(part("Rail%d" % i, "Box", "mat_wood", (round(radius * math.cos(m), 2), 0.8, round(radius * math.sin(m), 2)),
                         (0.1, 0.15, round(chord, 2)), yaw(-(i * step + step / 2))))
    return node(name, position, id=id, active=active, children=kids)


def hay_bale(name, position):
    return part(name, "Cylinder", "mat_hay", (position[0], 0.7, position[-1]), (1.4, 1.4, 1.4), (0, 0, 90))


def trough(name, position, rotation=0):
    return part(name, "Box", "mat_wood", (position[0], 0.3, position[-1]), (2.4, 0.6, 0.8),
                yaw(rotation) if rotation else None)


# ---- animals and people ---------------------------------------------------------------------


def animator(states=None, state=None, reactions=None):
    c = {"type": "Animator"}
    if reactions:
        c["reactions"] = reactions
    if states:
        c["states"] = states
    if state:
        c["state"] = state
    return c


def state(name, clip, trigger=None, parameter=None, value=None, speed=None):
    s = {"name": name, "clip": clip}
    for k, v in (("trigger", trigger), ("parameter", parameter), ("value", value), ("speed", speed)):
        if v is not None:
            s[k] = v
    return s


# Body (length, height, width), body centre height, leg height, head size; the head points +x.
_ANIMALS = {
    "sheep": ((1.1, 0.8, 0.7), 0.9, 0.5, 0.345, "mat_sheep", "mat_patch"),
    "goat": ((1.0, 0.6, 0.45), 0.85, 0.55, 0.3, "mat_goat", "mat_goat"),
    "cow": ((1.9, 1.0, 0.9), 1.25, 0.8, 0.5, "mat_cow", "mat_cow"),
    "buffalo": ((2.0, 1.1, 1.0), 1.25, 0.75, 0.55, "mat_buffalo", "mat_buffalo"),
    "elephant": ((3.0, 2.0, 1.8), 2.4, 1.5, 1.0, "mat_elephant", "mat_elephant"),
    "tiger": ((1.7, 0.6, 0.5), 0.8, 0.5, 0.42, "mat_tiger", "mat_tiger"),
    "dog": ((0.8, 0.4, 0.3), 0.55, 0.38, 0.28, "mat_wood", "mat_wood"),
    "camel": ((1.8, 0.9, 0.7), 1.75, 1.35, 0.42, "mat_sand", "mat_sand"),
    "deer": ((1.2, 0.55, 0.42), 1.05, 0.8, 0.3, "mat_deer", "mat_deer"),
    # The young: short legs and a big head for their size.
    "lamb": ((0.62, 0.46, 0.4), 0.56, 0.34, 0.26, "mat_sheep", "mat_patch"),
    "calf": ((1.1, 0.62, 0.52), 0.82, 0.55, 0.38, "mat_cow", "mat_cow"),
}
ANIMAL_KINDS = tuple(_ANIMALS)


def _hips(kind):
    """Where the legs join the body (x, z): hind left, hind right, fore left, fore right."""
    (L, H, W), _, _, _, _, _ = _ANIMALS[kind]
    return [(sx * 0.35 * L, sz * 0.3 * W) for sx, sz in ((-1, -1), (-1, 1), (1, -1), (1, 1))]


def _animal_parts(kind):
    (L, H, W), by, leg_h, head, body_mat, leg_mat = _ANIMALS[kind]
    woolly = kind in ("sheep", "lamb")
    hx, hy = _head_at(kind)
    body_mesh = "Box" if kind in ("cow", "calf") else "Sphere"
    body_rot = (0, 0, 90) if body_mesh == "Capsule" else None
    body_scale = (L, H, W) if body_mesh != "Capsule" else (H, L / 2, W)
    kids = [part("Body", body_mesh, body_mat, (0, by, 0), body_scale, body_rot),
            part("Head", "Sphere", "mat_face" if woolly else body_mat, (hx, hy, 0), (head, head, head))]
    leg_w = (0.12 if kind in ("sheep", "goat", "lamb") else 0.09 if kind == "deer" else 0.16 if kind in ("tiger", "calf")
             else 0.24 if kind != "elephant" else 0.5)
    for i, (x, z) in enumerate(_hips(kind)):
        kids.append(part("Leg%d" % i, "Cylinder", leg_mat, (x, leg_h / 2, z), (leg_w, leg_h, leg_w)))
    # Ears on the head's sides and a tail at the back, by kind: what tells them apart at a glance.
    ears = {"sheep": 0.12, "lamb": 0.1, "cow": 0.14, "calf": 0.13, "goat": 0.1, "buffalo": 0.14}
    if kind in ears:
        e = ears[kind]
        for i, z in enumerate((-1, 1)):
            kids.append(part("Ear%d" % i, "Box", "mat_skin" if woolly else body_mat,
                             (hx - head * 0.1, hy + head * 0.15, z * (head / 2 + e * 0.3)), (e * 0.6, e * 0.35, e * 1.6),
                             (z * 25, 0, 0)))
    tails = {"sheep": 0.25, "lamb": 0.18, "cow": 0.7, "calf": 0.45, "buffalo": 0.6, "elephant": 0.8, "camel": 0.5}
    if kind in tails:
        t = tails[kind]
        kids.append(part("Tail", "Cylinder", body_mat if kind != "cow" else "mat_patch",
                         (-L / 2 - 0.04, by + H * 0.2 - t * 0.4, 0), (0.07 + 0.04 * (kind == "elephant"), t, 0.07),
                         (0, 0, -15)))
    if woolly:
        # Puffs of wool over the back and flanks and a tuft on the crown: a cloud on legs.
        k = L / 1.1
        puffs = ((-0.32, 0.38, 0, 0.5), (0.05, 0.42, 0, 0.52), (0.36, 0.34, 0, 0.44), (0, 0.1, 0.25, 0.48),
                 (0, 0.1, -0.25, 0.48), (-0.5, 0.05, 0, 0.38))
        for i, (x, y, z, s) in enumerate(puffs):
            kids.append(part("Wool%d" % i, "Sphere", "mat_sheep", (x * k, by + H * y, z * k), (s * k, s * k * 0.9, s * k)))
        kids.append(part("Tuft", "Sphere", "mat_sheep", (hx - head * 0.15, hy + head * 0.42, 0),
                         (head * 0.7, head * 0.45, head * 0.7)))
    elif kind == "goat":
        for i, z in enumerate((-0.07, 0.07)):
            kids.append(part("Horn%d" % i, "Cone", "mat_white_trim", (hx - 0.05, hy + 0.2, z), (0.06, 0.2, 0.06),
                             (0, 0, 20)))
        kids.append(part("Beard", "Cone", "mat_white_trim", (hx + 0.05, hy - 0.2, 0), (0.08, 0.15, 0.08), (180, 0, 0)))
        kids.append(part("Tail", "Cone", "mat_goat", (-L / 2, by + 0.25, 0), (0.08, 0.18, 0.08), (0, 0, 40)))
    elif kind in ("cow", "calf"):
        k = L / 1.9
        for i, (x, z, s) in enumerate(((-0.4, W / 2, 0.45), (0.35, -W / 2, 0.4), (0.1, W / 2, 0.3))):
            kids.append(part("Patch%d" % i, "Box", "mat_patch", (x * k, by + 0.1 * k, z), (s * k, s * 0.8 * k, 0.04)))
        kids.append(part("Patch3", "Box", "mat_patch", (-0.2 * k, by + H / 2, 0), (0.5 * k, 0.04, 0.4 * k)))
        kids.append(part("Muzzle", "Box", "mat_skin", (hx + head * 0.45, hy - head * 0.15, 0), (head * 0.4, head * 0.4, head * 0.7)))
        if kind == "cow":
            for i, z in enumerate((-0.2, 0.2)):
                kids.append(part("Horn%d" % i, "Cone", "mat_white_trim", (hx - 0.05, hy + 0.3, z), (0.07, 0.2, 0.07)))
            kids.append(part("Udder", "Sphere", "mat_skin", (-0.25, by - H / 2, 0), (0.3, 0.2, 0.3)))
    elif kind == "buffalo":
        for i, z in enumerate((-1, 1)):
            kids.append(part("Horn%d" % i, "Cone", "mat_white_trim", (hx - 0.1, hy + 0.2, z * 0.45), (0.12, 0.6, 0.12),
                             (z * 70, 0, 0)))
        kids.append(part("Hump", "Sphere", "mat_buffalo", (0.4, by + H * 0.45, 0), (0.9, 0.5, 0.8)))
    elif kind == "elephant":
        for i, z in enumerate((-1, 1)):
            kids.append(part("Ear%d" % i, "Cylinder", "mat_elephant", (hx - 0.25, hy, z * 0.55), (1.0, 0.06, 1.0),
                             (90, 0, 0)))
            kids.append(part("Tusk%d" % i, "Cone", "mat_white_trim", (hx + 0.45, hy - 0.45, z * 0.2), (0.1, 0.5, 0.1),
                             (0, 0, -110)))
        for i in range(4):  # the trunk: tapered pieces hanging from the face
            s = 0.32 - i * 0.05
            kids.append(part("Trunk%d" % i, "Cylinder", "mat_elephant", (hx + 0.45 + i * 0.05, hy - 0.2 - i * 0.3, 0),
                             (s, 0.34, s), (0, 0, 10 * i)))
    elif kind == "tiger":
        # Dark bands over the back and down the flanks, the orange showing between them.
        for i, x in enumerate((-0.5, -0.22, 0.06, 0.32)):
            kids.append(part("Stripe%d" % i, "Box", "mat_patch", (x, by + H * 0.22, 0), (0.06, H * 0.55, W * 1.02)))
        kids.append(part("Belly", "Box", "mat_white_trim", (0, by - H * 0.38, 0), (L * 0.5, 0.06, W * 0.7)))
        for i, z in enumerate((-0.14, 0.14)):
            kids.append(part("Ear%d" % i, "Cone", "mat_tiger", (hx - 0.05, hy + 0.25, z), (0.1, 0.14, 0.1)))
        kids.append(part("Tail", "Cylinder", "mat_tiger", (-L / 2 - 0.3, by + 0.1, 0), (0.08, 0.7, 0.08), (0, 0, 60)))
    elif kind == "dog":
        for i, z in enumerate((-0.09, 0.09)):
            kids.append(part("Ear%d" % i, "Cone", "mat_patch", (hx - 0.02, hy + 0.17, z), (0.08, 0.12, 0.06)))
        kids.append(part("Snout", "Box", "mat_wood", (hx + head * 0.5, hy - head * 0.12, 0), (head * 0.6, head * 0.4, head * 0.45)))
        kids.append(part("Nose", "Sphere", "mat_patch", (hx + head * 0.8, hy - head * 0.05, 0), (0.06, 0.06, 0.07)))
        kids.append(part("Chest", "Sphere", "mat_white_trim", (L * 0.3, by - H * 0.1, 0), (L * 0.3, H * 0.6, W * 0.8)))
        kids.append(part("Tail", "Cylinder", "mat_wood", (-L / 2 - 0.12, by + 0.15, 0), (0.06, 0.35, 0.06), (0, 0, 50)))
    elif kind == "deer":
        # Branched antlers, big ears, a neck that lifts the head, a white scut.
        for i, z in enumerate((-1, 1)):
            kids.append(part("Ear%d" % i, "Box", "mat_deer", (hx - 0.08, hy + 0.1, z * 0.17), (0.08, 0.06, 0.16), (z * 30, 0, 0)))
            kids.append(part("Horn%d" % i, "Cylinder", "mat_wood", (hx - 0.05, hy + 0.3, z * 0.1), (0.04, 0.4, 0.04),
                             (z * 20, 0, 10)))
            kids.append(part("Horn%dTine" % i, "Cylinder", "mat_wood", (hx + 0.02, hy + 0.35, z * 0.15), (0.03, 0.2, 0.03),
                             (z * 10, 0, -40)))
        kids.append(part("Neck", "Cylinder", "mat_deer", (L / 2 - 0.02, by + 0.22, 0), (0.2, 0.5, 0.2), (0, 0, -30)))
        kids.append(part("Muzzle", "Box", "mat_face", (hx + 0.17, hy - 0.05, 0), (0.16, 0.12, 0.13)))
        kids.append(part("Tail", "Cone", "mat_white_trim", (-L / 2 - 0.02, by + 0.15, 0), (0.1, 0.16, 0.1), (0, 0, 30)))
    elif kind == "camel":
        kids.append(part("Hump", "Sphere", "mat_sand", (0, by + H * 0.5, 0), (0.9, 0.7, 0.6)))
        kids.append(part("Neck", "Cylinder", "mat_sand", (L / 2 + 0.05, by + 0.3, 0), (0.3, 0.9, 0.3), (0, 0, -35)))
    return kids


_HEAD_PARTS = ("Head", "Ear", "Horn", "Beard", "Muzzle", "Tusk", "Trunk", "Tuft", "Snout", "Nose")


def _rig(kind, kids):
    """Hangs the parts on joints the walking clips turn: the head and what sits on it from the neck
    (Head, the skull under it), the tail from its root (Tail). The legs stay single meshes: the
    clips swing them about their hips by moving them as they turn (fewer objects to load).
    Positions stay as drawn."""
    (L, H, W), by, leg_h, head, _, _ = _ANIMALS[kind]
    out, on_head = [], []
    hx = hy = 0.0
    for k in kids:
        name, pos = k["name"], k.get("position", [0, 0, 0])
        if name == "Tail":
            rx, ry, rz = k.get("rotation", [0, 0, 0])
            t = k["scale"][1] / 2
            a = math.radians(rz)
            tip = (-math.sin(a) * t, math.cos(a) * t)  # the top end, from the centre
            if tip[0] < 0:  # the end nearer the body is the root
                tip = (-tip[0], -tip[1])
            root = (pos[0] + tip[0], pos[1] + tip[1], pos[2])
            mesh = dict(k, name="TailMesh", position=v3((-tip[0], -tip[1], 0)))
            out.append(node("Tail", root, children=[mesh]))
        elif name.startswith(_HEAD_PARTS):
            if name == "Head":
                hx, hy = pos[0], pos[1]
            on_head.append(k)
        else:
            out.append(k)
    for k in on_head:
        p = k.get("position", [0, 0, 0])
        k["position"] = v3((p[0] - hx, p[1] - hy, p[2]))
        if k["name"] == "Head":
            k["name"] = "Skull"
    out.append(node("Head", (hx, hy, 0), children=on_head))
    return out


# How each kind walks: a stride's seconds; leg swing (degrees); body bob and head nod (metres);
# tail swing (degrees) and wags a stride; the legs' phases in a stride (hind left, hind right,
# fore left, fore right: a four-beat walk, a trot's diagonals, a pace's sides, a skip's pairs);
# `hop` bobs the body once a stride off the ground instead of twice a stride.
GAITS = {
    "sheep": dict(stride=0.7, swing=24, bob=0.03, nod=0.03, tail=12, wags=1, phases=(0, 0.5, 0.25, 0.75)),
    "goat": dict(stride=0.6, swing=28, bob=0.035, nod=0.06, tail=25, wags=2, phases=(0, 0.5, 0.25, 0.75)),
    "cow": dict(stride=1.0, swing=20, bob=0.04, nod=0.07, tail=18, wags=1, phases=(0, 0.5, 0.25, 0.75)),
    "buffalo": dict(stride=1.1, swing=18, bob=0.045, nod=0.06, tail=15, wags=1, phases=(0, 0.5, 0.25, 0.75)),
    # Slow and heavy: a long stride, small swing, a deep sway of the whole body and the head.
    "elephant": dict(stride=1.6, swing=13, bob=0.09, nod=0.08, tail=10, wags=1, phases=(0, 0.5, 0.25, 0.75)),
    # A prowl: low, smooth, the tail swaying wide.
    "tiger": dict(stride=0.9, swing=26, bob=0.015, nod=0.01, tail=30, wags=1, phases=(0, 0.5, 0.25, 0.75)),
    # Quick trot, tail wagging hard.
    "dog": dict(stride=0.36, swing=34, bob=0.035, nod=0.02, tail=40, wags=2, phases=(0, 0.5, 0.5, 0)),
    "camel": dict(stride=1.2, swing=22, bob=0.07, nod=0.1, tail=10, wags=1, phases=(0, 0.5, 0, 0.5)),
    # Light and springy.
    "deer": dict(stride=0.6, swing=26, bob=0.04, nod=0.03, tail=20, wags=2, phases=(0, 0.5, 0.25, 0.75)),
    # Skipping: hind legs together, fore legs together, a hop each stride.
    "lamb": dict(stride=0.42, swing=30, bob=0.11, nod=0.03, tail=30, wags=2, phases=(0, 0, 0.5, 0.5), hop=True),
    "calf": dict(stride=0.55, swing=30, bob=0.05, nod=0.05, tail=25, wags=2, phases=(0, 0.5, 0.5, 0)),
}


def _bob(g, t):
    """The body's rise at time t (0 at the start of every stride)."""
    f = t / g["stride"]
    if g.get("hop"):
        return g["bob"] * abs(math.sin(math.pi * f))
    return g["bob"] * (1 - math.cos(4 * math.pi * f)) / 2


def _wave_times(length, period, phase):
    """0, every crest and trough within (0, length) of a wave of `period` seconds that is `phase`
    periods in at 0 (sin(2 pi (t / period + phase)) has its crests at phase 0.25), and length: the
    keys of a wave drawn as straight runs between its turns."""
    times = [0.0]
    t = ((0.25 - phase) % 0.5) * period
    while t < length - period / 8:
        if t > 1e-6:
            times.append(t)
        t += period / 2
    return times + [length]


def gait_tracks(kind, length, loop=False, phase=0.0):
    """The legs', head's and tail's tracks of `kind` walking for `length` seconds (whole strides
    when `loop`), starting `phase` strides in; a clip that does not loop ends standing."""
    g = GAITS[kind]
    stride = g["stride"]
    shift = phase * stride

    def keys(period, wave_phase, value):
        out = [[t] + list(value(t + shift)) for t in _wave_times(length, period, wave_phase + shift / period)]
        if not loop:
            out[-1] = [length] + list(value(None))
        return out
    tracks = []
    half = _ANIMALS[kind][2] / 2  # half a leg
    for i, (p, (x, z)) in enumerate(zip(g["phases"], _hips(kind))):
        def swing(t, p=p):
            return 0 if t is None else g["swing"] * math.sin(2 * math.pi * (t / stride + p))
        tracks.append(track("Leg%d" % i, "rotation", keys(stride, p, lambda t: (0, 0, swing(t)))))
        # The leg's centre round its hip, so it turns there.
        tracks.append(track("Leg%d" % i, "position", keys(stride, p, lambda t: (
            x + half * math.sin(math.radians(swing(t))), half * 2 - half * math.cos(math.radians(swing(t))), z))))
    hx, hy = _head_at(kind)
    tracks.append(track("Head", "position", keys(stride / 2, 0.25, lambda t: (
        hx, hy - (0 if t is None else g["nod"] * (1 - math.cos(4 * math.pi * t / stride)) / 2), 0))))
    wag = stride / g["wags"]
    tracks.append(track("Tail", "rotation", keys(wag, 0, lambda t: (
        0 if t is None else g["tail"] * math.sin(2 * math.pi * t / wag), 0, 0))))
    return tracks


def _bob_times(g, length, shift=0.0):
    """The times the body's bob turns (see _bob) within a walk of `length` seconds."""
    period = g["stride"] if g.get("hop") else g["stride"] / 2
    return _wave_times(length, period, 0.25 + shift / period)


def _head_at(kind):
    (L, H, W), by, leg_h, head, _, _ = _ANIMALS[kind]
    woolly = kind in ("sheep", "lamb")
    hx = L / 2 + 0.15 if woolly else L / 2 + head * 0.35
    hy = by + 0.2 if woolly else by + H * 0.35
    return hx, hy


def walk_clip(kind, points, length):
    """A clip that walks an animal of `kind` (its root) along `points` ((x, y, z), in its parent)
    in `length` seconds with its own gait: legs, head and tail, the body bobbing."""
    dist = path_length(points)
    pos, rot, end = walk_keys(points, dist / length)
    g = GAITS[kind]
    # The path's corners and the bob's turns.
    times = sorted(set(round(t, 3) for t in _bob_times(g, length) + [k[0] for k in pos] if t <= length))
    bobbed = []
    for t in times:
        x, y, z = _at(pos, t)
        bobbed.append([t, x, y + (_bob(g, t) if t < length else 0), z])
    return clip(length, [track("", "position", bobbed), track("", "rotation", rot)] + gait_tracks(kind, length))


def gait_loop(kind, at=None, strides=2, phase=0.0):
    """A looping clip of `kind` walking on the spot (or moved by something else when `at` is None,
    a waypoint follower's): the gait from `phase` strides in, and with `at` the body's bob over
    that point."""
    g = GAITS[kind]
    length = g["stride"] * strides
    tracks = gait_tracks(kind, length, loop=True, phase=phase)
    if at is not None:
        shift = phase * g["stride"]
        tracks.insert(0, track("", "position", [[t, at[0], at[1] + _bob(g, t + shift), at[2]]
                                                for t in _bob_times(g, length, shift)]))
    return clip(length, tracks, loop=True)


def _at(keys, t):
    """The position keys' value at time t (linear between keys)."""
    if t <= keys[0][0]:
        return keys[0][1:]
    for a, b in zip(keys, keys[1:]):
        if t <= b[0]:
            f = 0 if b[0] == a[0] else (t - a[0]) / (b[0] - a[0])
            return [a[j] + (b[j] - a[j]) * f for j in (1, 2, 3)]
    return keys[-1][1:]


# Each kind's call (assets/audio/NAME.wav, made by scripts/make_audio).
VOICES = {"sheep": "bleat", "goat": "goat_bleat", "cow": "moo", "buffalo": "grunt", "elephant": "trumpet",
          "tiger": "growl", "dog": "bark", "camel": "grunt", "deer": "goat_bleat", "lamb": "lamb_bleat",
          "calf": "calf_moo"}


def voice_clip(name):
    """The AudioClip asset of the sound assets/audio/NAME.wav, its length read from the file."""
    import wave
    with wave.open(os.path.join(ROOT, "assets", "audio", name + ".wav")) as w:
        length = w.getnframes() / w.getframerate()
    return {"type": "AudioClip", "file": "audio/%s.wav" % name, "length": _num(length, 2)}


def calling(animal_obj, kind, id):
    """Gives an animal made by animal() (with `id`) its call: an AudioSource and animalSound, which
    calls when the animal is first shown and every 10 s after."""
    animal_obj["components"] += [{"type": "AudioSource", "clip": VOICES[kind]},
                                 {"type": "animalSound", "animalVoice": "@%s/AudioSource" % id}]
    return animal_obj


def body_size(kind):
    """(length, height of the back, width) of an animal of `kind`, in metres."""
    (L, H, W), by, _, _, _, _ = _ANIMALS[kind]
    return L, by + H / 2, W


def animal(kind, name, position=(0, 0, 0), rotation=0, id=None, active=None, animator=None, still=False):
    """An animal of `kind` (see ANIMAL_KINDS) standing on the ground at `position`, head towards
    +x turned by `rotation` degrees about y. A `still` one (a load in a truck's bed) has its
    parts as drawn, without the head's and tail's joints: nothing walks it."""
    if kind not in _ANIMALS:
        raise ValueError("unknown animal kind %r (known: %s)" % (kind, ", ".join(ANIMAL_KINDS)))
    parts = _animal_parts(kind)
    return node(name, position, yaw(rotation), id=id, active=active, components=[animator or {"type": "Animator"}],
                children=parts if still else _rig(kind, parts))


def person(name, shirt, position=(0, 0, 0), rotation=0, id=None, active=None, animator=None, height=1.0, hat=None):
    """A person facing +z; `height` scales the whole figure (a child about 0.75), `hat` a material
    for a flat cap."""
    kids = [
        part("Body", "Cylinder", shirt, (0, 0.9, 0), (0.5, 1.0, 0.35)),
        part("Head", "Sphere", "mat_skin", (0, 1.65, 0), (0.32, 0.32, 0.32)),
        part("LegL", "Box", "mat_wood", (-0.12, 0.3, 0), (0.14, 0.6, 0.14)),
        part("LegR", "Box", "mat_wood", (0.12, 0.3, 0), (0.14, 0.6, 0.14)),
        part("ArmL", "Box", shirt, (-0.31, 1.05, 0), (0.11, 0.62, 0.12), (0, 0, -6)),
        part("ArmR", "Box", shirt, (0.31, 1.05, 0), (0.11, 0.62, 0.12), (0, 0, 6)),
    ]
    if hat:
        kids.append(part("Hat", "Cylinder", hat, (0, 1.83, 0.03), (0.36, 0.08, 0.4)))
    scale = (height, height, height) if height != 1.0 else None
    return node(name, position, yaw(rotation), scale, id=id, active=active,
                components=[animator or {"type": "Animator"}], children=kids)


# A person's limbs: where each joins the body (x, y), half its length, its lean (degrees about z).
_LIMBS = {"LegL": (-0.12, 0.6, 0.3, 0), "LegR": (0.12, 0.6, 0.3, 0), "ArmL": (-0.28, 1.36, 0.31, -6),
          "ArmR": (0.28, 1.36, 0.31, 6)}


def person_walk_tracks(length, stride=0.9, loop=False):
    """A person's legs and arms swinging for `length` seconds about their hips and shoulders (each
    limb turned and moved round its joint; the arms against the legs); a clip that does not loop
    ends standing."""
    tracks = []
    for path, amp, phase in (("LegL", 28, 0), ("LegR", 28, 0.5), ("ArmL", 22, 0.5), ("ArmR", 22, 0)):
        jx, jy, half, lean = _LIMBS[path]
        times = _wave_times(length, stride, phase)
        angles = [amp * math.sin(2 * math.pi * (t / stride + phase)) for t in times]
        if not loop:
            angles[-1] = 0
        rot, pos = [], []
        for t, a in zip(times, angles):
            r, l = math.radians(a), math.radians(lean)
            # The limb hangs from its joint, leaning (about z, first) and swinging (about x): people
            # face +z.
            rot.append([t, a, 0, lean])
            pos.append([t, jx + half * math.sin(l), jy - half * math.cos(l) * math.cos(r), -half * math.cos(l) * math.sin(r)])
        tracks += [track(path, "rotation", rot), track(path, "position", pos)]
    return tracks


# ---- mission markers and volumes ------------------------------------------------------------


def _box_trigger(size):
    w, h, d = size
    return {"type": "BoxCollider", "is_trigger": True, "size": v3(size), "center": [0, _num(h / 2), 0]}


def trigger_volume(name, size=(8, 4, 8), position=(0, 0, 0), id=None, tag=None, active=None, children=None,
                   components=None):
    return node(name, position, id=id, tag=tag, active=active, components=[_box_trigger(size)] + (components or []),
                children=children)


def ring(size=8):
    return part("Ring", "Cylinder", "mat_ring", (0, 0.05, 0), (size, 0.1, size),
                extra=[{"type": "TGUtilsMaterialInstance", "EmissionColor": list(MATERIALS["mat_ring"])}])


def arrow():
    return part("Arrow", "Cone", "mat_ring", (0, 5, 0), (1.5, 2, 1.5), (180, 0, 0), extra=[{"type": "Rotate"}])


def marker(name, position, id=None, tag=None, size=8, active=None, children=None, components=None):
    return trigger_volume(name, (size, 4, size), position, id, tag, active, [ring(size), arrow()] + (children or []),
                          components)


# ---- weather ---------------------------------------------------------------------------------


def weather(name, kind, position, heading, width=30):
    """A volume across the route (facing `heading`) that turns the sky to day or rain (the truck's
    and the ship's "SkyBox" and "SkyBoxRain" contacts)."""
    tag = {"day": "SkyBox", "rain": "SkyBoxRain"}[kind]
    return node(name, v3(position), yaw(heading), id=name.lower(), tag=tag,
                components=[{"type": "BoxCollider", "is_trigger": True, "size": [width, 14, 4], "center": [0, 3, 0]}])


def along(road, f):
    """The point (x, z) and heading (degrees, 0 = +z) at fraction f of a polyline's length."""
    total = path_length(road)
    goal = f * total
    for a, b in zip(road, road[1:]):
        seg = math.dist(a, b)
        if goal <= seg or b == road[-1]:
            t = 0 if seg == 0 else min(1, goal / seg)
            return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t), math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
        goal -= seg
    return road[-1], 0


# ---- timed calls ----------------------------------------------------------------------------


def call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def show(target, on=True):
    return call(target, "set_active", on)


def done_panel(title, message, button, button_id, on_click):
    """A level's or mission's closing panel ("done_panel", hidden until shown): a title, a message
    and one button."""
    return node("DonePanel", id="done_panel", active=False, components=[
        {"type": "RectLayout", "size": [640, 300]},
        {"type": "Image", "color": [0.08, 0.1, 0.12, 0.92], "corner_radius": 16},
    ], children=[
        node("Title", components=[
            {"type": "RectLayout", "anchored_position": [0, 90], "size": [600, 60]},
            {"type": "TextLabel", "text": title, "font_size": 40, "bold": True},
        ]),
        node("Message", components=[
            {"type": "RectLayout", "anchored_position": [0, 20], "size": [600, 60]},
            {"type": "TextLabel", "text": message, "font_size": 28},
        ]),
        node(button, id=button_id, components=[
            {"type": "RectLayout", "anchored_position": [0, -90], "size": [260, 90]},
            {"type": "Image", "color": [0.235, 0.604, 0.373, 1.0]},
            {"type": "Button", "on_click": on_click},
        ], children=[node("Label", components=[
            {"type": "RectLayout", "size": [260, 90]},
            {"type": "TextLabel", "text": button, "font_size": 34},
        ])]),
    ])


def cue(time, calls):
    return {"time": _num(time), "calls": list(calls)}


def timeline(cues):
    return {"type": "Timeline", "cues": list(cues)}


def fade_overlay(name, id, calls, time=1, colour=(0, 0, 0, 0.85), active=False):
    return node(name, id=id, active=active, components=[
        {"type": "RectLayout", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
        {"type": "Image", "color": list(colour)},
        timeline([cue(time, calls)]),
    ])


# ---- set-piece clips ------------------------------------------------------------------------


def clip(length, tracks=(), events=(), loop=False):
    c = {"type": "AnimationClip", "length": _num(length)}
    if loop:
        c["loop"] = True
    c["tracks"] = list(tracks)
    c["events"] = sorted(events, key=lambda e: e["time"])
    return c


def track(path, prop, keys, component=None, field=None):
    t = {"path": path, "property": prop}
    if component:
        t["component"] = component
    if field:
        t["field"] = field
    t["keys"] = [[_num(k) for k in key] for key in keys]
    return t


def event(time, method, component, path="", arg=None):
    e = {"time": _num(time), "path": path, "component": component, "method": method}
    if arg is not None:
        e["arg"] = arg
    return e


def _xyz(p):
    return (p[0], 0.0, p[1]) if len(p) == 2 else tuple(p)


def path_length(points):
    pts = [_xyz(p) for p in points]
    return sum(math.dist(pts[i], pts[i + 1]) for i in range(len(pts) - 1))


def walk_keys(points, speed, start=0.0, pause=0.0):
    """Keys that walk an object along `points` at `speed` m/s from time `start`, turning to face
    each leg first (+x is forward); `pause` seconds are spent standing at each inner point.
    Returns (position_keys, rotation_keys, end_time)."""
    pts = [_xyz(p) for p in points]
    t = start
    pos = [[t] + list(pts[0])]
    rot = []
    heading = None
    for i in range(len(pts) - 1):
        a, b = pts[i], pts[i + 1]
        dx, dz = b[0] - a[0], b[2] - a[2]
        if abs(dx) + abs(dz) > 1e-6:
            h = math.degrees(math.atan2(-dz, dx))
            if heading is None:
                rot.append([start, 0, h, 0])
            elif abs(h - heading) > 1e-3:
                rot.append([t, 0, heading, 0])
                rot.append([t + 0.01, 0, h, 0])
            heading = h
        t += math.dist(a, b) / speed
        pos.append([t] + list(b))
        if pause and i < len(pts) - 2:
            t += pause
            pos.append([t] + list(b))
    return pos, rot, t


# ---- writing --------------------------------------------------------------------------------

WIDTH = 120


def dumps(value, indent=0, lead=0):
    """`lead` is how many characters stand before the value on its first line (a key)."""
    flat = json.dumps(value, separators=(", ", ": "))
    if indent + lead + len(flat) <= WIDTH or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = []
        for k, v in value.items():
            key = json.dumps(k) + ": "
            items.append(pad + key + dumps(v, indent + 2, len(key)))
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dumps(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write_prefab(path, root, assets):
    """Writes a prefab file (path relative to the repository root or absolute)."""
    full = path if os.path.isabs(path) else os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(dumps({"format": 1, "assets": assets, "object": root}))
        f.write("\n")
    return os.path.relpath(full, ROOT)
