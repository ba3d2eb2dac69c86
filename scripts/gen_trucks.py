#!/usr/bin/env python3
"""Writes the truck models: assets/prefabs/trucks/truck0.json ... truck4.json and the truck
materials in assets/common.json (shared by every scene, so a paint change lasts for the run).

Each truck is built from the engine's meshes (Box, Wedge, Cylinder) under one root object:
  Chassis, Cab (lower body, upper body, windscreen, windows, grille, lights), Bumpers,
  Bed or Box (with rails or slats), Cargo (empty: where a load sits), Wheels/<6 wheel slots>
  each holding Tyre0..Tyre3, Spoilers/Spoiler0..3 and Decals/Decal0..3 (hidden until chosen).
The root carries PlayerCustomization with the truck's key, stock paint and item models.
Parts painted with the truck's body material ("TruckBody<N>") change colour with paint.

Run from the repository root: scripts/gen_trucks.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def srgb(hex_colour, alpha=1.0):
    h = hex_colour.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255.0, 3) for i in (0, 2, 4)] + [alpha]


SHARED_MATERIALS = {
    "TruckChassis": "#3b3d40",
    "TruckGlass": "#2c4a5e",
    "TruckChrome": "#d8dde2",
    "TruckLight": "#fff3c4",
    "TruckTailLight": "#d0302a",
    "TruckGrille": "#23262a",
    "TruckRubber": "#26272a",
    "TruckHub": "#c9ccd0",
    "TruckHubDark": "#4a4d52",
    "TruckHubRed": "#c8382f",
    "TruckHubGold": "#e0b440",
    "TruckWood": "#8d6e4c",
    "TruckTrim": "#f4f1ea",
    "TruckDecalBlack": "#1d1e20",
    "TruckDecalOrange": "#f07a22",
    "TruckDecalYellow": "#f2d04b",
    "TruckDecalGreen": "#558b2f",
}

# Per truck: body colour and proportions (metres). Axles: z of the front axle and the two rear axles.
TRUCKS = [
    dict(name="Truck0", paint="#c8382f", length=5.2, width=2.1, wheel_r=0.42, wheel_w=0.32,
         cab_len=1.9, cab_h=1.3, chassis_h=0.28, axles=(1.65, -1.05, -1.95),
         load=dict(kind="bed", height=0.45, rails="TruckChrome", slats=1)),
    dict(name="Truck1", paint="#2f6fb8", length=6.4, width=2.3, wheel_r=0.48, wheel_w=0.34,
         cab_len=1.8, cab_h=1.5, chassis_h=0.3, axles=(2.2, -1.4, -2.45),
         load=dict(kind="box", height=2.1, slats=0)),
    dict(name="Truck2", paint="#f2b632", length=7.4, width=2.4, wheel_r=0.5, wheel_w=0.36,
         cab_len=2.0, cab_h=1.4, chassis_h=0.3, axles=(2.7, -1.9, -3.0),
         load=dict(kind="bed", height=1.25, rails="TruckWood", slats=4)),
    dict(name="Truck3", paint="#3f9b57", length=7.0, width=2.6, wheel_r=0.6, wheel_w=0.42,
         cab_len=2.3, cab_h=1.9, chassis_h=0.36, axles=(2.3, -1.6, -2.8),
         load=dict(kind="bed", height=0.75, rails="TruckChrome", slats=2)),
    dict(name="Truck4", paint="#7b4fa3", length=8.0, width=2.5, wheel_r=0.52, wheel_w=0.36,
         cab_len=2.1, cab_h=1.6, chassis_h=0.32, axles=(2.95, -2.1, -3.2),
         load=dict(kind="slatted", height=1.9, slats=5)),
]

TYRES = 4
SPOILERS = 4
DECALS = 4


def r3(v):
    return [round(x, 3) for x in v]


def part(name, mesh, material, position, scale, rotation=None, active=None, children=None):
    # The engine's wedge rises towards +z; the trucks' slopes fall towards the front (+z).
    if mesh == "Wedge" and rotation is None:
        rotation = [0, 180, 0]
    o = {"name": name, "position": r3(position), "scale": r3(scale)}
    if rotation:
        o["rotation"] = rotation
    if active is not None:
        o["active"] = active
    o["components"] = [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "material": material}]
    if children:
        o["children"] = children
    return o


def group(name, position=(0, 0, 0), children=None, active=None, rotation=None, oid=None):
    o = {"name": name}
    if oid:
        o["id"] = oid
    o["position"] = r3(position)
    if rotation:
        o["rotation"] = rotation
    if active is not None:
        o["active"] = active
    o["children"] = children or []
    return o


def tyre_model(i, r, w):
    """Tyre item i: rubber and hub, axis along x (the cylinder's y turned by 90 degrees about z)."""
    looks = [
        (r, w, "TruckHub", 0.55),        # stock: light hub
        (r * 1.06, w * 1.3, "TruckHubDark", 0.5),  # off-road: wide, dark hub
        (r, w * 0.85, "TruckChrome", 0.75),  # sport: large chrome rim
        (r, w, "TruckHubRed", 0.6),      # red rim
    ]
    rr, ww, hub, hub_frac = looks[i]
    children = [
        part("Rubber", "Cylinder", "TruckRubber", (0, 0, 0), (2 * rr, ww, 2 * rr)),
        part("Hub", "Cylinder", hub, (0, 0, 0), (2 * rr * hub_frac, ww * 1.04, 2 * rr * hub_frac)),
    ]
    if i == 1:
        children.append(part("Cap", "Cylinder", "TruckHubGold", (0, 0, 0), (0.22, ww * 1.08, 0.22)))
    return group("Tyre%d" % i, rotation=[0, 0, 90], children=children, active=(i == 0))


def wheels(t, ids):
    r, w = t["wheel_r"], t["wheel_w"]
    x = t["width"] / 2 - w / 2 + 0.04
    slots = []
    for label, z in zip(("F", "M", "R"), t["axles"]):
        for side, sx in (("L", -x), ("R", x)):
            name = "Wheel" + label + side
            wheel_id = "wheel_" + label.lower() + side.lower()
            ids.append(wheel_id)
            children = []
            for i in range(TYRES):
                tyre = tyre_model(i, r, w)
                tyre["id"] = "%s_tyre%d" % (wheel_id, i)
                children.append(tyre)
            slots.append(group(name, (sx, r, z), children, oid=wheel_id))
    return group("Wheels", children=slots)


def cab(t, body):
    W, L = t["width"], t["length"]
    cl, ch = t["cab_len"], t["cab_h"]
    base = t["wheel_r"] + t["chassis_h"] / 2 + t["chassis_h"] / 2
    front = L / 2
    zc = front - cl / 2
    lower_h = ch * 0.55
    upper_h = ch - lower_h
    upper_len = cl * 0.62
    screen_len = cl - upper_len
    zu = front - cl + upper_len / 2
    zs = front - screen_len / 2
    yl = base + lower_h / 2
    yu = base + lower_h + upper_h / 2
    children = [
        part("Lower", "Box", body, (0, yl, zc), (W, lower_h, cl)),
        part("Upper", "Box", body, (0, yu, zu), (W * 0.96, upper_h, upper_len)),
        part("Windscreen", "Wedge", "TruckGlass", (0, yu, zs), (W * 0.9, upper_h, screen_len)),
        part("WindowL", "Box", "TruckGlass", (-W * 0.48 - 0.01, yu + 0.02, zu + upper_len * 0.1),
             (0.03, upper_h * 0.62, upper_len * 0.6)),
        part("WindowR", "Box", "TruckGlass", (W * 0.48 + 0.01, yu + 0.02, zu + upper_len * 0.1),
             (0.03, upper_h * 0.62, upper_len * 0.6)),
        part("Grille", "Box", "TruckGrille", (0, yl, front + 0.01), (W * 0.5, lower_h * 0.6, 0.04)),
        part("HeadlightL", "Box", "TruckLight", (-W * 0.38, yl + lower_h * 0.1, front + 0.02),
             (0.32, 0.2, 0.05)),
        part("HeadlightR", "Box", "TruckLight", (W * 0.38, yl + lower_h * 0.1, front + 0.02),
             (0.32, 0.2, 0.05)),
    ]
    return group("Cab", children=children), dict(roof_y=base + ch, roof_z=zu, upper_len=upper_len,
                                                 door_y=yl, door_z=zc, base=base, lower_h=lower_h)


def load_body(t, body):
    W, L = t["width"], t["length"]
    lk = t["load"]
    frame_top = t["wheel_r"] + t["chassis_h"]
    # The load sits clear of the rear tyres, on a subframe over the chassis.
    base = max(frame_top, 2 * t["wheel_r"] + 0.06)
    back = -L / 2
    start = L / 2 - t["cab_len"] - 0.15
    length = start - back
    zc = (start + back) / 2
    h = lk["height"]
    subframe = []
    if base > frame_top + 0.01:
        subframe = [part("Subframe", "Box", "TruckChassis", (0, (base + frame_top) / 2, (start + back) / 2),
                         (W * 0.6, base - frame_top, start - back - 0.2))]
    if lk["kind"] == "box":
        children = subframe + [
            part("Box", "Box", body, (0, base + h / 2 + 0.05, zc), (W, h, length)),
            part("TrimL", "Box", "TruckTrim", (-W / 2 - 0.01, base + h * 0.3, zc), (0.03, 0.18, length * 0.98)),
            part("TrimR", "Box", "TruckTrim", (W / 2 + 0.01, base + h * 0.3, zc), (0.03, 0.18, length * 0.98)),
            part("Door", "Box", "TruckTrim", (0, base + h / 2 + 0.05, back - 0.01), (W * 0.9, h * 0.9, 0.03)),
        ]
        return group("Box", children=children), dict(top=base + h, roof=base + h + 0.05, zc=zc, length=length)
    floor_t = 0.14
    children = subframe + [part("Floor", "Box", body, (0, base + floor_t / 2, zc), (W, floor_t, length))]
    rail_mat = lk.get("rails", body)
    if lk["kind"] == "slatted":
        rail_mat = body
    n = max(1, lk["slats"])
    gap = h / (n * 2)
    for i in range(n):
        y = base + floor_t + gap * (2 * i + 1.5)
        for side, x in (("L", -W / 2 + 0.05), ("R", W / 2 - 0.05)):
            children.append(part("Rail%s%d" % (side, i), "Box", rail_mat, (x, y, zc), (0.08, gap, length)))
        children.append(part("RailB%d" % i, "Box", rail_mat, (0, y, back + 0.05), (W - 0.1, gap, 0.08)))
        children.append(part("RailF%d" % i, "Box", rail_mat, (0, y, start - 0.05), (W - 0.1, gap, 0.08)))
    posts = max(2, int(length / 1.4) + 1)
    for i in range(posts):
        z = back + 0.05 + (length - 0.1) * i / (posts - 1)
        for side, x in (("L", -W / 2 + 0.05), ("R", W / 2 - 0.05)):
            children.append(part("Post%s%d" % (side, i), "Box", "TruckChassis" if rail_mat != "TruckWood"
                                 else "TruckWood", (x, base + floor_t + h / 2, z), (0.1, h, 0.1)))
    if lk["kind"] == "slatted":
        children.append(part("Roof", "Box", body, (0, base + floor_t + h + 0.04, zc), (W, 0.08, length)))
    roof = base + floor_t + h + (0.08 if lk["kind"] == "slatted" else 0)
    return group("Bed", children=children), dict(top=base + floor_t, roof=roof, zc=zc, length=length)


def spoilers(t, body, c, ids):
    W = t["width"]
    y, z, ul = c["roof_y"], c["roof_z"], c["upper_len"]
    items = [
        # 0: roof air deflector in the body colour
        [part("Deflector", "Wedge", body, (0, y + 0.25, z), (W * 0.85, 0.5, ul * 0.9))],
        # 1: chrome light bar
        [part("Bar", "Box", "TruckChrome", (0, y + 0.12, z + ul * 0.3), (W * 0.8, 0.1, 0.12))] +
        [part("Lamp%d" % i, "Box", "TruckLight", (-W * 0.3 + i * W * 0.2, y + 0.2, z + ul * 0.3 + 0.02),
              (0.18, 0.12, 0.08)) for i in range(4)],
        # 2: rear wing at the back of the load
        [part("Wing", "Box", "TruckDecalBlack", (0, c["load_top"] + 0.5, -t["length"] / 2 + 0.3),
              (W * 0.95, 0.06, 0.45)),
         part("StrutL", "Box", "TruckDecalBlack", (-W * 0.35, c["load_top"] + 0.25, -t["length"] / 2 + 0.3),
              (0.06, 0.5, 0.2)),
         part("StrutR", "Box", "TruckDecalBlack", (W * 0.35, c["load_top"] + 0.25, -t["length"] / 2 + 0.3),
              (0.06, 0.5, 0.2))],
        # 3: twin chrome exhaust stacks behind the cab
        [part("StackL", "Cylinder", "TruckChrome", (-W * 0.42, y + 0.1, z - ul / 2 - 0.12), (0.14, 1.2, 0.14)),
         part("StackR", "Cylinder", "TruckChrome", (W * 0.42, y + 0.1, z - ul / 2 - 0.12), (0.14, 1.2, 0.14))],
    ]
    out = []
    for i, children in enumerate(items):
        sid = "spoiler%d" % i
        ids.append(sid)
        out.append(group("Spoiler%d" % i, children=children, active=False, oid=sid))
    return group("Spoilers", children=out)


def decals(t, c, ids):
    W = t["width"]
    y, z, lh = c["door_y"], c["door_z"], c["lower_h"]
    cl = t["cab_len"]
    x = W / 2 + 0.015

    def both(name, mat, pos, scale, mesh="Box", rotation=None):
        px, py, pz = pos
        return [part(name + "L", mesh, mat, (-px, py, pz), scale, rotation),
                part(name + "R", mesh, mat, (px, py, pz), scale, rotation)]

    items = [
        # 0: white door stripe
        both("Stripe", "TruckTrim", (x, y + lh * 0.25, z), (0.02, 0.12, cl * 0.95)),
        # 1: black racing stripes over the bonnet and roof
        [part("StripeA", "Box", "TruckDecalBlack", (-W * 0.12, c["base"] + lh + 0.012, z), (0.18, 0.02, cl)),
         part("StripeB", "Box", "TruckDecalBlack", (W * 0.12, c["base"] + lh + 0.012, z), (0.18, 0.02, cl))],
        # 2: orange flames: three tapered tongues on each door
        sum((both("Flame%d" % i, "TruckDecalOrange",
                  (x, y - lh * 0.15 + i * 0.12, z + cl * 0.1 - i * 0.12), (0.02, 0.1, cl * (0.7 - i * 0.15)))
             for i in range(3)), []),
        # 3: green farm badge on each door
        both("Badge", "TruckDecalGreen", (x + 0.01, y, z), (0.5, 0.03, 0.5), "Cylinder", [0, 0, 90]) +
        both("BadgeCentre", "TruckDecalYellow", (x + 0.02, y, z), (0.26, 0.03, 0.26), "Cylinder", [0, 0, 90]),
    ]
    out = []
    for i, children in enumerate(items):
        did = "decal%d" % i
        ids.append(did)
        out.append(group("Decal%d" % i, children=children, active=False, oid=did))
    return group("Decals", children=out)


def truck(index, t):
    body = "TruckBody%d" % index
    W, L = t["width"], t["length"]
    r = t["wheel_r"]
    ch_y = r + t["chassis_h"] / 2
    wheel_ids, spoiler_ids, decal_ids = [], [], []
    cab_obj, c = cab(t, body)
    load_obj, lk = load_body(t, body)
    c["load_top"] = lk["roof"]
    children = [
        part("Chassis", "Box", "TruckChassis", (0, ch_y, -0.1), (W * 0.7, t["chassis_h"], L - 0.3)),
        cab_obj,
        load_obj,
        group("Cargo", (0, lk["top"], lk["zc"]), oid="cargo"),
        group("Bumpers", children=[
            part("Front", "Box", "TruckChrome", (0, r + t["chassis_h"] * 0.7, L / 2 + 0.06), (W * 1.02, 0.24, 0.14)),
            part("Rear", "Box", "TruckChassis", (0, r, -L / 2 - 0.05), (W, 0.18, 0.12)),
            part("TailLightL", "Box", "TruckTailLight", (-W * 0.4, r + 0.16, -L / 2 - 0.02), (0.22, 0.14, 0.05)),
            part("TailLightR", "Box", "TruckTailLight", (W * 0.4, r + 0.16, -L / 2 - 0.02), (0.22, 0.14, 0.05)),
        ]),
        wheels(t, wheel_ids),
        spoilers(t, body, c, spoiler_ids),
        decals(t, c, decal_ids),
    ]
    customization = {
        "type": "PlayerCustomization",
        "playerID": index,
        "defaultColor": srgb(t["paint"]),
        "tyres": [{"name": w, "Models": ["@%s_tyre%d" % (w, i) for i in range(TYRES)]} for w in wheel_ids],
        "spoilers": ["@" + s for s in spoiler_ids],
        "decals": ["@" + d for d in decal_ids],
    }
    return {"format": 1, "object": {"name": t["name"], "components": [customization], "children": children}}


def write_json(path, doc):
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    out_dir = os.path.join(ROOT, "assets", "prefabs", "trucks")
    os.makedirs(out_dir, exist_ok=True)
    for i, t in enumerate(TRUCKS):
        write_json(os.path.join(out_dir, "truck%d.json" % i), truck(i, t))

    common_path = os.path.join(ROOT, "assets", "common.json")
    common = {"assets": {}}
    if os.path.exists(common_path):
        with open(common_path) as f:
            common = json.load(f)
    assets = common.setdefault("assets", {})
    for i, t in enumerate(TRUCKS):
        assets["TruckBody%d" % i] = {"type": "Material", "color": srgb(t["paint"])}
    for name, colour in SHARED_MATERIALS.items():
        assets[name] = {"type": "Material", "color": srgb(colour)}
    write_json(common_path, common)


if __name__ == "__main__":
    main()
