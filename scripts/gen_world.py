#!/usr/bin/env python3
"""Writes the landscape every level of the gameplay scene plays on: assets/prefabs/world/World.json.

One prefab, one root object "World", built from the engine's meshes and from meshes made here:
  Terrain   the ground as a heightfield collider, drawn by TerrainSurface (flat-shaded, a kind
            of ground per triangle: grass, dark grass, sand, rock), a seabed plane
  Roads     asphalt roads with dashed centre lines, dirt farm tracks and yards, as merged
            meshes under a NavMeshSurface, so paths (and the route line) follow them
  Places    farms (barn, silo, fenced pasture, hay, trough), the village, the harbour with its
            pier, the hospital, the helipad, the depot where trucks start, island jetties
  Nature    trees (instances of world/PineTree and world/LeafTree, also written here), rocks and
            bushes, kept off the roads and out of the yards
  Sea       a flat sea surface; the sea levels bring their own moving sea
  SeaLanes  the water deep and clear enough for a ship, as an undrawn mesh under a second
            NavMeshSurface, so a ship's route line leads round the islands and the pier
The same seed gives the same file. The anchor points (see ANCHORS) are listed in
assets/prefabs/world/README.md for level authors.

Run from the repository root: scripts/gen_world.py
"""
import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "assets", "prefabs", "world", "World.json")


def srgb(hex_colour, alpha=1.0):
    h = hex_colour.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255.0, 3) for i in (0, 2, 4)] + [alpha]


MATERIALS = {
    "WorldGrass": "#7cb342",
    "WorldDarkGrass": "#558b2f",
    "WorldSand": "#e8d49a",
    "WorldRock": "#8a857f",
    "WorldRockDark": "#6d6964",
    "WorldSeabed": "#c9b27a",
    "WorldSea": "#2a8fd8",
    "WorldAsphalt": "#55585c",
    "WorldLine": "#f2d04b",
    "WorldDirt": "#c8a165",
    "WorldConcrete": "#b9b6ae",
    "WorldBarnRed": "#b23a32",
    "WorldTrim": "#f4f1ea",
    "WorldWood": "#8d6e4c",
    "WorldWoodDark": "#6b5138",
    "WorldHay": "#e2c04f",
    "WorldWater": "#3d9be0",
    "WorldLeaf": "#4f8f2c",
    "WorldPine": "#2f6b3a",
    "WorldBark": "#6e5238",
    "WorldRoofRed": "#c0483a",
    "WorldRoofBlue": "#3a6ea5",
    "WorldRoofGreen": "#4e8d4a",
    "WorldWallCream": "#efe3c2",
    "WorldWallPeach": "#f0c9a4",
    "WorldWallBlue": "#cfe0ea",
    "WorldGlass": "#2c4a5e",
    "WorldCross": "#d3302a",
    "WorldPad": "#4a4d52",
    "WorldMetal": "#9aa1a8",
    "WorldOrange": "#f07a22",
    "WorldFlower": "#e85d9a",
}

# ---- layout ---------------------------------------------------------------------------------

SEED = 14
CELL = 10.0        # terrain grid spacing, metres
CHUNK = 16         # cells a side of one terrain render mesh
GROUND_KINDS = ["Grass", "DarkGrass", "Sand", "Rock"]  # TerrainSurface kinds 0..3
GRID = 81          # heights a side: the terrain spans +-400 m
HALF = (GRID - 1) * CELL / 2
SEA_LEVEL = -0.5   # the flat sea surface; the moving sea of the sea levels sits at about this height
SEABED = -8.0

# Roads: (name, material, width, points). Asphalt roads get a dashed centre line. A point is
# (x, z) on the ground (y 0) or (x, z, y) where a road climbs; the ground along a road follows it.
ROADS = [
    ("CoastRoad", "asphalt", 8, [(-330, -22), (-230, -22), (-150, -20), (2, -22), (150, -20), (300, -26)]),
    ("NorthRoad", "asphalt", 8, [(2, -22), (2, 62), (60, 120), (60, 200), (60, 300)]),
    ("VillageRoad", "asphalt", 8, [(60, 200), (-40, 200), (-150, 190), (-225, 130), (-230, -22)]),
    ("EastRoad", "asphalt", 8, [(60, 200), (180, 222), (255, 240)]),
    ("HospitalRoad", "asphalt", 8, [(150, -20), (150, 8)]),
    ("SheepTrack", "dirt", 7, [(2, 62), (-70, 62)]),
    ("CowTrack", "dirt", 7, [(60, 120), (140, 112)]),
    ("GoatTrack", "dirt", 7, [(60, 300), (60, 318)]),
    ("BuffaloTrack", "dirt", 7, [(-226, 80), (-268, 80)]),
    ("HarbourRoad", "asphalt", 8, [(12, -22), (12, -36)]),
    # The east: from the coast's end up the ridge through Eastfield to the elephant farm, and a
    # lane from the hospital across to it.
    ("RidgeRoad", "asphalt", 8, [(300, -26), (292, 40), (272, 100), (266, 160), (268, 226)]),
    ("HospitalLane", "asphalt", 8, [(181, 14), (240, 16), (294, 16)]),
    # The west: a dirt track from the sheep farm through the forest, over the ford, to the
    # village road; and the mountain road up to the hill farm.
    ("ForestTrack", "dirt", 7, [(-84, 51), (-92, 28), (-150, 26), (-228, 26)]),
    # Across the north from the top of the north road to the elephant farm; a track from the cow
    # farm through the orchards to Eastfield; a track from the sheep track north, behind the village,
# to the foot of the mountain road.
    # North from the buffalo track, past the buffalo pasture, along the western hills to the river's bend.
    ("WestRoad", "asphalt", 8, [(-248, 80), (-248, 130), (-264, 180), (-262, 236), (-222, 247)]),
    # Up from the west road into the western heights, where the shepherds' track ends.
    ("HeightsTrack", "dirt", 7, [(-262, 236), (-292, 268, 2), (-300, 318, 6), (-284, 350, 10), (-250, 368, 14),
                                 (-215, 374, 17)]),
    ("DepotLane", "asphalt", 8, [(2, 22), (60, 48), (112, 56), (118, 20), (135, 14)]),
    ("HighRoad", "asphalt", 8, [(60, 292), (150, 302), (218, 296), (234, 252), (254, 240)]),
    ("OrchardTrack", "dirt", 7, [(150, 123), (160, 150), (230, 164), (266, 160)]),
    ("CentreTrack", "dirt", 7, [(-24, 62), (-18, 120), (-24, 166), (-80, 168), (-122, 176), (-131, 191)]),
    ("MountainRoad", "asphalt", 7, [(-130, 192), (-134, 226, 2), (-108, 252, 5), (-104, 282, 8),
                                    (-140, 300, 12), (-146, 326, 15), (-128, 342, 17)]),
    # Tracks that lead off to one place each and end there: up the eastern hills from the south
    # end of Eastfield to the old quarry, up the northern hills from the high road to the lookout,
    # from the forest north to the old mill, from the hospital lane north into the meadows.
    ("QuarryTrack", "dirt", 7, [(292, 40), (320, 52, 3), (336, 80, 6)]),
    ("LookoutTrack", "dirt", 7, [(150, 302), (172, 326, 3), (200, 342, 6)]),
    ("MillTrack", "dirt", 7, [(-150, 26), (-148, 64), (-130, 100), (-106, 126)]),
    ("MeadowTrack", "dirt", 7, [(240, 16), (234, 50), (218, 78)]),
]

# The river: from the northern hills south to the sea, west of the village. Its bed is carved
# into the ground except under the ford; the coast road and the village road cross it on bridges.
RIVER = [(-186, 395), (-178, 300), (-180, 230), (-186, 160), (-190, 90), (-193, 26), (-195, -20), (-198, -70)]
RIVER_WIDTH = 9
RIVER_BED = -1.8
BRIDGES = [("CoastBridge", "CoastRoad"), ("VillageBridge", "VillageRoad")]
FORD = ("Ford", "ForestTrack")

# Flat yards on the navigation mesh: (name, material, centre x, z, size x, size z).
YARDS = [
    ("DepotYard", "asphalt", 22, 4, 28, 22),
    ("HarbourYard", "asphalt", 12, -40, 40, 12),
    ("HospitalYard", "asphalt", 158, 14, 46, 12),
    ("SheepFarmYard", "dirt", -84, 62, 28, 22),
    ("CowFarmYard", "dirt", 152, 112, 26, 22),
    ("GoatFarmYard", "dirt", 60, 330, 30, 24),
    ("BuffaloFarmYard", "dirt", -282, 80, 28, 22),
    ("ElephantFarmYard", "dirt", 268, 240, 28, 24),
    ("VillageSquare", "asphalt", -40, 212, 22, 16),
    ("EastfieldSquare", "asphalt", 258, 120, 18, 16),
    ("HillFarmYard", "dirt", -128, 352, 26, 20),
    ("BendFarmYard", "dirt", -222, 256, 24, 18),
]
# Yards that stand above the ground level of the roads: name -> y.
YARD_HEIGHT = {"HillFarmYard": 17}

ISLANDS = [  # name, x, z, radius, peak height
    ("GullIsland", -70, -170, 34, 7),
    ("PineIsland", 150, -235, 44, 10),
    ("FarIsland", -230, -285, 40, 8),
]

# Named places for level authors (also written into the README).
ANCHORS = [
    ("Depot (trucks start)", 5, 2, "on NorthRoad beside DepotYard"),
    ("Sheep farm", -84, 62, "yard; pasture to the north, barn to the west"),
    ("Cow farm", 152, 112, "yard; pasture to the south"),
    ("Goat farm", 60, 330, "yard at the end of NorthRoad, among the northern hills"),
    ("Buffalo farm", -282, 80, "yard at the end of BuffaloTrack"),
    ("Elephant farm", 268, 240, "yard at the end of EastRoad"),
    ("Village square", -40, 212, "houses along VillageRoad x -110..20"),
    ("Eastfield square", 258, 120, "the second village, houses along RidgeRoad z 70..160"),
    ("Bend farm", -222, 256, "yard at the end of WestRoad, by the river's bend; pasture to the north"),
    ("Hill farm", -128, 352, "yard 17 m up, at the top of MountainRoad; pasture to the east"),
    ("Ford", -193, 26, "ForestTrack crosses the river through shallow water"),
    ("Coast bridge", -195, -21, "CoastRoad over the river"),
    ("Village bridge", -186, 160, "VillageRoad over the river, narrow between its rails"),
    ("Harbour quay", 12, -40, "HarbourYard; the pier runs south to z -110"),
    ("Pier end", 12, -108, "ships moor west of the pier, about (0, -110)"),
    ("Hospital", 158, 14, "front door facing south onto HospitalYard"),
    ("Helipad", 196, 40, "H pad beside the hospital, clear of trees"),
    ("Gull Island jetty", -70, -140, "island centre (-70, -170)"),
    ("Pine Island jetty", 150, -195, "island centre (150, -235)"),
    ("Far Island jetty", -230, -248, "island centre (-230, -285)"),
]

rng = random.Random(SEED)


def r3(v, d=3):
    return [round(float(x), d) for x in v]


# ---- geometry helpers -----------------------------------------------------------------------


def smoothstep(e0, e1, x):
    t = min(1.0, max(0.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def seg_dist(px, pz, a, b):
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    L2 = dx * dx + dz * dz
    t = 0.0 if L2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / L2))
    qx, qz = ax + t * dx, az + t * dz
    return math.hypot(px - qx, pz - qz)


def flat(p):
    return (p[0], p[1])


def level_of(p):
    return p[2] if len(p) > 2 else 0.0


SEGMENTS = [(flat(pts[i]), flat(pts[i + 1]), w, level_of(pts[i]), level_of(pts[i + 1]))
            for _, _, w, pts in ROADS for i in range(len(pts) - 1)]


def road_distance(x, z):
    """Distance from the nearest road edge or yard edge (negative inside)."""
    return road_at(x, z)[0]


def road_at(x, z):
    """(distance from the nearest road or yard edge, negative inside; that road's level there)."""
    d, y = 1e9, 0.0
    for a, b, w, ya, yb in SEGMENTS:
        e = seg_dist(x, z, a, b) - w / 2
        if e < d:
            dx, dz = b[0] - a[0], b[1] - a[1]
            t = max(0.0, min(1.0, ((x - a[0]) * dx + (z - a[1]) * dz) / (dx * dx + dz * dz)))
            d, y = e, ya + (yb - ya) * t
    for name, _, cx, cz, sx, sz in YARDS:
        ex = abs(x - cx) - sx / 2
        ez = abs(z - cz) - sz / 2
        e = math.hypot(max(ex, 0), max(ez, 0)) + min(max(ex, ez), 0)
        if e < d:
            d, y = e, YARD_HEIGHT.get(name, 0.0)
    return d, y


def river_distance(x, z):
    return min(seg_dist(x, z, RIVER[i], RIVER[i + 1]) for i in range(len(RIVER) - 1))


RIVER_ANGLE = {}  # road name -> sine of the angle at which it crosses the river


def river_crossing(road):
    """Where `road` (a name in ROADS) crosses the river: (x, z, heading of the road in degrees)."""
    pts = [flat(p) for p in next(r[3] for r in ROADS if r[0] == road)]
    for a, b in zip(pts, pts[1:]):
        for c, d in zip(RIVER, RIVER[1:]):
            den = (b[0] - a[0]) * (d[1] - c[1]) - (b[1] - a[1]) * (d[0] - c[0])
            if den == 0:
                continue
            t = ((c[0] - a[0]) * (d[1] - c[1]) - (c[1] - a[1]) * (d[0] - c[0])) / den
            u = ((c[0] - a[0]) * (b[1] - a[1]) - (c[1] - a[1]) * (b[0] - a[0])) / den
            if 0 <= t <= 1 and 0 <= u <= 1:
                road_heading = math.atan2(b[0] - a[0], b[1] - a[1])
                river_heading = math.atan2(d[0] - c[0], d[1] - c[1])
                RIVER_ANGLE[road] = abs(math.sin(road_heading - river_heading))
                return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, math.degrees(road_heading))
    raise ValueError("%s does not cross the river" % road)


FORD_AT = river_crossing(FORD[1])


# Spots kept flat and free of trees besides the roads: buildings, pastures, the helipad.
CLEAR = []  # (x, z, radius)


def clear_distance(x, z):
    d = 1e9
    for cx, cz, r in CLEAR:
        d = min(d, math.hypot(x - cx, z - cz) - r)
    return d


def coast_z(x):
    return -48 + 6 * math.sin(x / 55.0) + 4 * math.sin(x / 23.0 + 1.3)


def hills(x, z):
    h = (math.sin(x / 47.0 + 0.4) * math.cos(z / 53.0 - 0.8) * 0.55 + math.sin(x / 23.0 - z / 31.0) * 0.25 +
         math.sin((x + z) / 71.0 + 2.0) * 0.35 + 0.35)
    h = max(0.0, h) * 16
    rim = max(abs(x), z * 1.05)
    h += 70 * smoothstep(290, 395, rim)
    return h


def height(x, z):
    road, level = road_at(x, z)
    near = min(road, clear_distance(x, z))
    # Beside a road the ground is at the road's level, rising to the hills away from it.
    land = level + (max(hills(x, z), level) - level) * smoothstep(10, 55, near)
    # The river's bed, but not under the ford: there the track keeps the ground.
    r = river_distance(x, z)
    if r < 14 and not (road < 5 and math.hypot(x - FORD_AT[0], z - FORD_AT[1]) < 14):
        land = land + (RIVER_BED - land) * (1 - smoothstep(RIVER_WIDTH / 2, 14, r))
    # Towards the sea: a beach, then the seabed.
    c = coast_z(x)
    shore = smoothstep(c + 14, c - 30, z)  # 0 on land, 1 out at sea
    land = land * (1 - smoothstep(c + 40, c + 5, z))
    h = land * (1 - shore) + SEABED * shore
    # Keep the harbour quay and the pier's foot on land.
    if abs(x - 12) < 30 and z > -47:
        h = max(h, 0.0 if z > -45 else h)
    for _, ix, iz, radius, peak in ISLANDS:
        d = math.hypot(x - ix, z - iz) / radius
        if d < 1.3:
            bump = SEABED + (peak - SEABED) * max(0.0, 1 - d * d) ** 0.8
            bump += 1.5 * math.sin(x / 9.0) * math.cos(z / 11.0) * max(0.0, 1 - d)
            h = max(h, bump)
    return h


# ---- meshes -----------------------------------------------------------------------------------


class MeshBuilder:
    def __init__(self):
        self.vertices = []
        self.triangles = []

    def tri(self, a, b, c, up=True):
        # Seen from above, the engine's meshes wind so that (b - a) x (c - a) points up.
        cy = (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2])
        if (cy < 0) == up:
            b, c = c, b
        base = len(self.vertices)
        self.vertices.extend([a, b, c])
        self.triangles.extend([base, base + 1, base + 2])

    def quad(self, a, b, c, d):
        self.tri(a, b, c)
        self.tri(a, c, d)

    def asset(self):
        return {"type": "Mesh", "vertices": [r3(v, 2) for v in self.vertices], "triangles": self.triangles}


HEIGHTS = []


def ground(x, z):
    """The terrain's surface at (x, z), on the same triangles as the collider and the render mesh."""
    fx = min(max((x + HALF) / CELL, 0), GRID - 1.001)
    fz = min(max((z + HALF) / CELL, 0), GRID - 1.001)
    c, r = int(fx), int(fz)
    tx, tz = fx - c, fz - r
    h = lambda cc, rr: HEIGHTS[rr * GRID + cc]
    if tx + tz <= 1:
        return h(c, r) + (h(c + 1, r) - h(c, r)) * tx + (h(c, r + 1) - h(c, r)) * tz
    return h(c + 1, r + 1) + (h(c, r + 1) - h(c + 1, r + 1)) * (1 - tx) + (h(c + 1, r) - h(c + 1, r + 1)) * (1 - tz)


def cross(u, v):
    return (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


class SolidBuilder(MeshBuilder):
    """Closed shapes: every face wound so that (b - a) x (c - a) points away from the centre."""

    def face(self, a, b, c, inside=(0, 0, 0)):
        n = cross(sub(b, a), sub(c, a))
        m = ((a[0] + b[0] + c[0]) / 3 - inside[0], (a[1] + b[1] + c[1]) / 3 - inside[1],
             (a[2] + b[2] + c[2]) / 3 - inside[2])
        if n[0] * m[0] + n[1] * m[1] + n[2] * m[2] < 0:
            b, c = c, b
        base = len(self.vertices)
        self.vertices.extend([a, b, c])
        self.triangles.extend([base, base + 1, base + 2])

    def asset(self):
        return {"type": "Mesh", "vertices": [r3(v, 4) for v in self.vertices], "triangles": self.triangles}


def prism_mesh(sides):
    """A low-poly trunk or post: `sides` faces around, radius 0.5, y from -0.5 to 0.5, capped on top."""
    m = SolidBuilder()
    ring = [(0.5 * math.cos(2 * math.pi * i / sides), 0.5 * math.sin(2 * math.pi * i / sides)) for i in range(sides)]
    for i in range(sides):
        (x0, z0), (x1, z1) = ring[i], ring[(i + 1) % sides]
        m.face((x0, -0.5, z0), (x1, -0.5, z1), (x1, 0.5, z1))
        m.face((x0, -0.5, z0), (x1, 0.5, z1), (x0, 0.5, z0))
        m.face((0, 0.5, 0), (x0, 0.5, z0), (x1, 0.5, z1), (0, 0, 0))
    return m


def cone_mesh(sides):
    """A low-poly tree crown: apex at y 0.5, base radius 0.5 at y -0.5, with its base."""
    m = SolidBuilder()
    ring = [(0.5 * math.cos(2 * math.pi * i / sides), 0.5 * math.sin(2 * math.pi * i / sides)) for i in range(sides)]
    for i in range(sides):
        (x0, z0), (x1, z1) = ring[i], ring[(i + 1) % sides]
        m.face((0, 0.5, 0), (x0, -0.5, z0), (x1, -0.5, z1), (0, -0.2, 0))
        m.face((0, -0.5, 0), (x0, -0.5, z0), (x1, -0.5, z1), (0, 0, 0))
    return m


def ico_mesh(jitter=0.0, seed=0):
    """An icosahedron of radius 0.5 (a leafy crown, a bush), or a lumpy one (a boulder)."""
    r = random.Random(seed)
    t = (1 + math.sqrt(5)) / 2
    pts = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
           (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    out = []
    for p in pts:
        L = math.sqrt(sum(c * c for c in p))
        k = 0.5 * (1 + r.uniform(-jitter, jitter)) / L
        out.append((p[0] * k, p[1] * k, p[2] * k))
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
             (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11),
             (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    m = SolidBuilder()
    for a, b, c in faces:
        m.face(out[a], out[b], out[c])
    return m


PROP_MESHES = {
    "WorldTrunk": prism_mesh(6),
    "WorldCrownCone": cone_mesh(7),
    "WorldCrownBall": ico_mesh(),
    "WorldBoulder": ico_mesh(0.28, 3),
    "WorldBoulder2": ico_mesh(0.22, 8),
}


def terrain():
    heights = HEIGHTS
    for row in range(GRID):
        z = -HALF + row * CELL
        for col in range(GRID):
            x = -HALF + col * CELL
            heights.append(round(height(x, z), 2))

    def at(col, row):
        return (-HALF + col * CELL, heights[row * GRID + col], -HALF + row * CELL)

    # One character per triangle (two per cell, row by row): its kind of ground, '-' for none.
    kinds = []
    for row in range(GRID - 1):
        for col in range(GRID - 1):
            for t in ((at(col, row), at(col, row + 1), at(col + 1, row)),
                      (at(col + 1, row), at(col, row + 1), at(col + 1, row + 1))):
                ys = [v[1] for v in t]
                if max(ys) <= SEABED + 0.01:
                    kinds.append("-")  # under the sea: the seabed plane shows there
                    continue
                cx = sum(v[0] for v in t) / 3
                cz = sum(v[2] for v in t) / 3
                cy = sum(ys) / 3
                slope = max(ys) - min(ys)
                if cy < 1.2 and (cz < coast_z(cx) + 18 or cz < -100):
                    kind = "Sand"
                elif cy > 42 or slope > 22:
                    kind = "Rock"
                elif math.sin(cx / 37.0 + cz / 61.0) * math.cos(cz / 29.0 - cx / 83.0) > 0.35:
                    kind = "DarkGrass"
                else:
                    kind = "Grass"
                kinds.append(str(GROUND_KINDS.index(kind)))
    return heights, "".join(kinds)


def strip(builder, a, b, w, y, extend=0.0, yb=None):
    """A flat band of width w from a to b at height y (rising to yb at b)."""
    ax, az = a[0], a[1]
    bx, bz = b[0], b[1]
    yb = y if yb is None else yb
    L = math.hypot(bx - ax, bz - az)
    ux, uz = (bx - ax) / L, (bz - az) / L
    nx, nz = -uz * w / 2, ux * w / 2
    ax, az = ax - ux * extend, az - uz * extend
    bx, bz = bx + ux * extend, bz + uz * extend
    builder.quad((ax + nx, y, az + nz), (bx + nx, yb, bz + nz), (bx - nx, yb, bz - nz), (ax - nx, y, az - nz))


def disc(builder, x, z, r, y, sides=10):
    pts = [(x + r * math.cos(2 * math.pi * i / sides), y, z + r * math.sin(2 * math.pi * i / sides))
           for i in range(sides)]
    for i in range(sides):
        builder.tri((x, y, z), pts[i], pts[(i + 1) % sides])


def roads():
    asphalt, dirt, line = MeshBuilder(), MeshBuilder(), MeshBuilder()
    for _, kind, w, pts in ROADS:
        b = asphalt if kind == "asphalt" else dirt
        lift = 0.04 if kind == "asphalt" else 0.03
        # A climbing road lies a little higher: the ground's triangles follow it less closely.
        if any(level_of(p) for p in pts):
            lift += 0.25
        for i in range(len(pts) - 1):
            strip(b, pts[i], pts[i + 1], w, level_of(pts[i]) + lift, yb=level_of(pts[i + 1]) + lift)
        for p in pts:
            disc(b, p[0], p[1], w / 2, level_of(p) + lift)
        if kind == "asphalt":
            for i in range(len(pts) - 1):
                (ax, az), (bx, bz) = flat(pts[i]), flat(pts[i + 1])
                ya, yb = level_of(pts[i]) + lift + 0.03, level_of(pts[i + 1]) + lift + 0.03
                L = math.hypot(bx - ax, bz - az)
                n = int((L - 6) // 6)
                for k in range(n):
                    t0 = (6 + k * 6) / L
                    t1 = (9 + k * 6) / L
                    strip(line, (ax + (bx - ax) * t0, az + (bz - az) * t0),
                          (ax + (bx - ax) * t1, az + (bz - az) * t1), 0.3, ya + (yb - ya) * t0, yb=ya + (yb - ya) * t1)
    for name, kind, cx, cz, sx, sz in YARDS:
        b = asphalt if kind == "asphalt" else dirt
        y = (0.05 if kind == "asphalt" else 0.035) + YARD_HEIGHT.get(name, 0.0)
        b.quad((cx - sx / 2, y, cz - sz / 2), (cx + sx / 2, y, cz - sz / 2), (cx + sx / 2, y, cz + sz / 2),
               (cx - sx / 2, y, cz + sz / 2))
    return asphalt, dirt, line


def river_mesh():
    """The river's water, a band at y -0.7 in its bed (the ford has its own shallow water)."""
    m = MeshBuilder()
    for a, b in zip(RIVER, RIVER[1:]):
        strip(m, a, b, RIVER_WIDTH + 3, -0.7, extend=0.5)
    return m


# ---- objects --------------------------------------------------------------------------------


def obj(name, mesh, material, position, scale, rotation=None, collider=False, tag=None):
    o = {"name": name, "position": r3(position), "scale": r3(scale)}
    if rotation:
        o["rotation"] = r3(rotation, 1)
    if tag:
        o["tag"] = tag
    o["components"] = [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "material": material}]
    if collider:
        o["components"].append({"type": "BoxCollider"})
    return o


def group(name, position=(0, 0, 0), rotation=0.0, children=None, components=None):
    o = {"name": name, "position": r3(position)}
    if rotation:
        o["rotation"] = [0, round(rotation, 1), 0]
    if components:
        o["components"] = components
    o["children"] = children or []
    return o


def box_collider(name, position, size, rotation=0.0):
    o = {"name": name, "position": r3(position), "components": [{"type": "BoxCollider", "size": r3(size)}]}
    if rotation:
        o["rotation"] = [0, round(rotation, 1), 0]
    return o


def gable_roof(name, w, length, y, material, overhang=0.5, pitch=0.6):
    """A pitched roof: a box turned 45 degrees about its long axis inside a group squashed to
    `pitch`, its lower half inside the walls. Flush with the gable ends, overhanging the sides."""
    s = (w + 2 * overhang) / math.sqrt(2)
    o = {"name": name, "position": r3((0, y, 0)), "scale": [1, pitch, 1],
         "children": [obj("Slopes", "Box", material, (0, 0, 0), (s, s, length - 0.04), rotation=(0, 0, 45))]}
    return o


def barn(name, pos, rot):
    w, L, h = 12, 16, 6
    c = [
        obj("Walls", "Box", "WorldBarnRed", (0, h / 2, 0), (w, h, L)),
        gable_roof("Roof", w, L, h, "WorldRoofRed", 0.6),
        obj("Door", "Box", "WorldWoodDark", (0, 2.2, L / 2 + 0.03), (4.4, 4.4, 0.1)),
        obj("DoorFrame", "Box", "WorldTrim", (0, 2.3, L / 2 + 0.01), (5.0, 4.8, 0.06)),
        obj("DoorCross1", "Box", "WorldTrim", (0, 2.2, L / 2 + 0.1), (0.3, 6.0, 0.06), rotation=(0, 0, 45)),
        obj("DoorCross2", "Box", "WorldTrim", (0, 2.2, L / 2 + 0.1), (0.3, 6.0, 0.06), rotation=(0, 0, -45)),
        obj("Loft", "Box", "WorldTrim", (0, h + 1.3, L / 2 + 0.05), (1.6, 1.6, 0.1)),
        obj("CornerL", "Box", "WorldTrim", (-w / 2, h / 2, L / 2), (0.3, h, 0.3)),
        obj("CornerR", "Box", "WorldTrim", (w / 2, h / 2, L / 2), (0.3, h, 0.3)),
    ]
    return group(name, pos, rot, c, [{"type": "BoxCollider", "size": [w, h + 3, L], "center": [0, (h + 3) / 2, 0]}])


def silo(name, pos):
    return group(name, pos, 0, [
        obj("Tank", "Cylinder", "WorldMetal", (0, 5, 0), (5, 10, 5)),
        obj("Dome", "Sphere", "WorldTrim", (0, 10, 0), (5, 3.2, 5)),
        obj("Band", "Cylinder", "WorldBarnRed", (0, 8, 0), (5.1, 0.4, 5.1)),
    ], [{"type": "BoxCollider", "size": [5, 11, 5], "center": [0, 5.5, 0]}])


def fence_ring(name, cx, cz, sx, sz, gate_side="s", gate=6.0):
    """Posts every 3 m and two rails on each side, one collider per side (a gap on the gate side)."""
    children = []
    sides = {
        "s": ((cx - sx / 2, cz - sz / 2), (cx + sx / 2, cz - sz / 2)),
        "n": ((cx - sx / 2, cz + sz / 2), (cx + sx / 2, cz + sz / 2)),
        "w": ((cx - sx / 2, cz - sz / 2), (cx - sx / 2, cz + sz / 2)),
        "e": ((cx + sx / 2, cz - sz / 2), (cx + sx / 2, cz + sz / 2)),
    }
    for key, (a, b) in sides.items():
        parts = [(a, b)]
        if key == gate_side:
            mx, mz = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
            L = math.hypot(b[0] - a[0], b[1] - a[1])
            ux, uz = (b[0] - a[0]) / L, (b[1] - a[1]) / L
            parts = [(a, (mx - ux * gate / 2, mz - uz * gate / 2)), ((mx + ux * gate / 2, mz + uz * gate / 2), b)]
        for k, (p, q) in enumerate(parts):
            L = math.hypot(q[0] - p[0], q[1] - p[1])
            mx, mz = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
            yaw = math.degrees(math.atan2(q[0] - p[0], q[1] - p[1]))
            n = max(1, int(round(L / 3)))
            for i in range(n + 1):
                t = i / n
                children.append(obj("Post", "Box", "WorldWood", (p[0] + (q[0] - p[0]) * t, 0.6, p[1] + (q[1] - p[1]) * t),
                                    (0.18, 1.2, 0.18)))
            for y in (0.55, 1.0):
                children.append(obj("Rail", "Box", "WorldTrim", (mx, y, mz), (0.08, 0.12, L), rotation=(0, yaw, 0)))
            children.append(box_collider("Side%s%d" % (key.upper(), k), (mx, 0.6, mz), (0.3, 1.2, L), yaw))
    return group(name, (0, 0, 0), 0, children)


def hay_bales(name, pos, n):
    c = []
    for i in range(n):
        x = (i % 3) * 1.8
        y = 0.7 + (i // 3) * 1.4
        c.append(obj("Bale", "Cylinder", "WorldHay", (x, y, 0), (1.4, 1.6, 1.4), rotation=(0, 0, 90)))
    return group(name, pos, rng.uniform(0, 180), c, [{"type": "BoxCollider", "size": [5.4, 1.4, 1.6],
                                                     "center": [1.8, 0.7, 0]}])


def trough(name, pos, rot):
    return group(name, pos, rot, [
        obj("Tub", "Box", "WorldWood", (0, 0.4, 0), (3.0, 0.8, 1.0)),
        obj("Water", "Box", "WorldWater", (0, 0.78, 0), (2.7, 0.06, 0.75)),
    ], [{"type": "BoxCollider", "size": [3, 0.8, 1], "center": [0, 0.4, 0]}])


def farm(name, yard, pasture, barn_at, silo_at, extras):
    """yard: (x, z); pasture: (cx, cz, sx, sz, gate side); barn_at: (x, z, yaw)."""
    px, pz, sx, sz, gate = pasture
    CLEAR.append((px, pz, max(sx, sz) * 0.75))
    CLEAR.append((barn_at[0], barn_at[1], 14))
    c = [barn("Barn", (barn_at[0], 0, barn_at[1]), barn_at[2]), fence_ring("Pasture", px, pz, sx, sz, gate)]
    if silo_at:
        CLEAR.append((silo_at[0], silo_at[1], 5))
        c.append(silo("Silo", (silo_at[0], 0, silo_at[1])))
    c.append(trough("Trough", (px + sx * 0.25, 0, pz), 90))
    c.append(hay_bales("Hay", (px - sx * 0.3, 0, pz + sz * 0.25), 5))
    c.extend(extras)
    return group(name, (0, 0, 0), 0, c)


def hill_farm():
    """The farm at the top of the mountain road, 17 m up: its yard, pasture and barn stand on
    the terrace the yard makes."""
    f = farm("HillFarm", (-128, 352), (-96, 352, 30, 24, "w"), (-153, 352, 90), (-150, 372), [])
    f["position"] = [0, YARD_HEIGHT["HillFarmYard"], 0]
    return f


HOUSE_LOOKS = [("WorldWallCream", "WorldRoofRed"), ("WorldWallPeach", "WorldRoofBlue"),
               ("WorldWallBlue", "WorldRoofGreen"), ("WorldTrim", "WorldRoofRed"),
               ("WorldWallCream", "WorldRoofGreen"), ("WorldWallPeach", "WorldRoofRed")]


def house(name, pos, yaw, look, w=8.0, L=7.0, h=3.6):
    wall, roof = HOUSE_LOOKS[look % len(HOUSE_LOOKS)]
    c = [
        obj("Walls", "Box", wall, (0, h / 2, 0), (w, h, L)),
        gable_roof("Roof", w, L, h, roof, 0.5),
        obj("Door", "Box", "WorldWoodDark", (0, 1.1, L / 2 + 0.03), (1.2, 2.2, 0.08)),
        obj("WindowL", "Box", "WorldGlass", (-w * 0.3, 2.0, L / 2 + 0.03), (1.3, 1.1, 0.06)),
        obj("WindowR", "Box", "WorldGlass", (w * 0.3, 2.0, L / 2 + 0.03), (1.3, 1.1, 0.06)),
        obj("Chimney", "Box", "WorldRockDark", (w * 0.25, h + 2.0, -L * 0.15), (0.7, 2.0, 0.7)),
    ]
    return group(name, pos, yaw, c, [{"type": "BoxCollider", "size": [w, h + 2, L], "center": [0, (h + 2) / 2, 0]}])


def village():
    c = []
    k = 0
    # Houses along VillageRoad between x -110 and 20, both sides, facing the road.
    for x in range(-105, 25, 18):
        for side in (1, -1):
            if -52 < x < -28 and side == 1:
                continue  # the square
            zr = 200 - max(0, -40 - x) * (10.0 / 110)
            z = zr + side * 14
            yaw = 180 if side == 1 else 0
            c.append(house("House%d" % k, (x + rng.uniform(-2, 2), 0, z), yaw, k))
            CLEAR.append((x, z, 9))
            k += 1
    # Lamp posts along the road's south edge, a metre and a half off the asphalt, and a well on
    # the square.
    for i, x in enumerate(range(-100, 25, 25)):
        zr = 200 - max(0, -40 - x) * (10.0 / 110)
        c.append(group("Lamp%d" % i, (x, 0, round(zr - 5.5, 2)), 0, [
            obj("Pole", "Cylinder", "WorldRockDark", (0, 2.2, 0), (0.18, 4.4, 0.18)),
            obj("Lantern", "Box", "WorldLine", (0, 4.5, 0), (0.5, 0.5, 0.5)),
        ], [{"type": "BoxCollider", "size": [0.3, 4.4, 0.3], "center": [0, 2.2, 0]}]))
    c.append(group("Well", (-40, 0, 224), 0, [
        obj("Ring", "Cylinder", "WorldRock", (0, 0.5, 0), (2.4, 1.0, 2.4)),
        obj("Water", "Cylinder", "WorldWater", (0, 0.95, 0), (1.9, 0.05, 1.9)),
        obj("PostL", "Box", "WorldWood", (-1.0, 1.5, 0), (0.15, 2.0, 0.15)),
        obj("PostR", "Box", "WorldWood", (1.0, 1.5, 0), (0.15, 2.0, 0.15)),
        gable_roof("Roof", 1.8, 2.6, 2.6, "WorldRoofRed", 0.2),
    ], [{"type": "BoxCollider", "size": [2.4, 1, 2.4], "center": [0, 0.5, 0]}]))
    CLEAR.append((-40, 212, 14))
    return group("Village", (0, 0, 0), 0, c)


def harbour():
    c = []
    # Pier: a wooden deck on posts from the quay out to sea, solid to drive and walk on.
    z0, z1, x = -44, -110, 12
    L = z0 - z1
    # Its collider is PierWalk under Roads, so routes lead out along it.
    c.append(obj("PierDeck", "Box", "WorldWood", (x, 0.05, (z0 + z1) / 2), (6, 0.3, L)))
    for z in range(z0 - 2, z1, -6):
        for sx in (-2.7, 2.7):
            c.append(obj("Pile", "Cylinder", "WorldWoodDark", (x + sx, -2.5, z), (0.5, 5.0, 0.5)))
    for z in range(z0 - 4, z1, -12):
        c.append(obj("Bollard", "Cylinder", "WorldRockDark", (x - 2.6, 0.45, z), (0.35, 0.5, 0.35)))
    # Quay wall and harbour buildings. The quay's top runs back under the yard's edge, where the
    # ground falls away towards the sea, so a truck rolls from the yard over it onto the pier.
    c.append(obj("Quay", "Box", "WorldConcrete", (12, -2.0, -42.75), (44, 4.2, 9.5), collider=True))
    c.append(group("Warehouse", (-14, 0, -38), 0, [
        obj("Walls", "Box", "WorldWallBlue", (0, 3, 0), (12, 6, 9)),
        gable_roof("Roof", 9, 12, 6, "WorldRoofBlue", 0.4),
        obj("Door", "Box", "WorldRockDark", (4.5, 2, -4.53), (3, 4, 0.06)),
    ], [{"type": "BoxCollider", "size": [12, 8, 9], "center": [0, 4, 0]}]))
    for i, (cx, cz) in enumerate([(36, -38), (38.5, -38), (36, -35.5), (37.2, -36.8)]):
        y = 0.6 if i < 3 else 1.8
        c.append(obj("Crate%d" % i, "Box", "WorldWood", (cx, y, cz), (1.2, 1.2, 1.2), rotation=(0, 10 * i, 0),
                     collider=True))
    for i, z in enumerate((-60, -76, -92)):
        c.append(group("Boat%d" % i, (x + 7, SEA_LEVEL, z), 0, [
            obj("Hull", "Box", ("WorldTrim", "WorldRoofRed", "WorldRoofBlue")[i], (0, 0.3, 0), (2.2, 1.0, 5)),
            obj("Bow", "Wedge", ("WorldTrim", "WorldRoofRed", "WorldRoofBlue")[i], (0, 0.3, 3.2), (2.2, 1.0, 1.4),
                rotation=(0, 0, 0)),
            obj("Seat", "Box", "WorldWood", (0, 0.85, -0.5), (1.8, 0.15, 0.6)),
        ]))
    # A small lighthouse at the end of the breakwater.
    c.append(group("Lighthouse", (-22, 0, -58), 0, [
        obj("Base", "Cylinder", "WorldRock", (0, -2, 0), (6, 5, 6)),
        obj("Tower", "Cylinder", "WorldTrim", (0, 5, 0), (2.6, 10, 2.6)),
        obj("Band", "Cylinder", "WorldCross", (0, 6, 0), (2.7, 1.6, 2.7)),
        obj("Lamp", "Cylinder", "WorldLine", (0, 10.8, 0), (1.8, 1.6, 1.8)),
        obj("Cap", "Cone", "WorldCross", (0, 12.3, 0), (2.4, 1.6, 2.4)),
    ], [{"type": "BoxCollider", "size": [6, 5, 6], "center": [0, -2, 0]}]))
    CLEAR.extend([(-14, -38, 9), (-22, -58, 6), (36, -37, 4)])
    return group("Harbour", (0, 0, 0), 0, c)


def hospital():
    x, z = 158, 30
    w, d, h = 34, 14, 9
    c = [
        obj("Walls", "Box", "WorldTrim", (0, h / 2, 0), (w, h, d)),
        obj("Roof", "Box", "WorldConcrete", (0, h + 0.2, 0), (w + 0.4, 0.4, d + 0.4)),
        obj("WindowsLow", "Box", "WorldGlass", (0, 3.0, -d / 2 - 0.03), (w - 4, 1.4, 0.06)),
        obj("WindowsHigh", "Box", "WorldGlass", (0, 6.5, -d / 2 - 0.03), (w - 4, 1.4, 0.06)),
        obj("Entrance", "Box", "WorldGlass", (0, 1.5, -d / 2 - 0.05), (4, 3, 0.1)),
        obj("Canopy", "Box", "WorldTrim", (0, 3.4, -d / 2 - 2), (8, 0.3, 4)),
        obj("CanopyPostL", "Cylinder", "WorldMetal", (-3.6, 1.7, -d / 2 - 3.7), (0.25, 3.4, 0.25)),
        obj("CanopyPostR", "Cylinder", "WorldMetal", (3.6, 1.7, -d / 2 - 3.7), (0.25, 3.4, 0.25)),
        # Red crosses: on the front above the entrance and on the roof.
        obj("CrossV", "Box", "WorldCross", (0, h + 2.2, -d / 2 + 0.8), (1.2, 3.6, 0.3)),
        obj("CrossH", "Box", "WorldCross", (0, h + 2.2, -d / 2 + 0.8), (3.6, 1.2, 0.3)),
        obj("CrossBoard", "Box", "WorldTrim", (0, h + 2.2, -d / 2 + 1.0), (4.4, 4.4, 0.2)),
        obj("RoofCrossV", "Box", "WorldCross", (8, h + 0.45, 1), (1.6, 0.1, 5)),
        obj("RoofCrossH", "Box", "WorldCross", (8, h + 0.45, 1), (5, 0.1, 1.6)),
        obj("Wing", "Box", "WorldTrim", (-w / 2 - 4, 3, 2), (8, 6, 10)),
        obj("WingRoof", "Box", "WorldConcrete", (-w / 2 - 4, 6.2, 2), (8.4, 0.4, 10.4)),
    ]
    CLEAR.append((x, z, 22))
    return group("Hospital", (x, 0, z), 0, c,
                 [{"type": "BoxCollider", "size": [w + 8, h, d], "center": [-4, h / 2, 0]}])


def helipad():
    x, z = 196, 40
    c = [
        obj("Pad", "Cylinder", "WorldPad", (0, 0.15, 0), (20, 0.3, 20), collider=True),
        obj("Ring", "Cylinder", "WorldTrim", (0, 0.31, 0), (17, 0.02, 17)),
        obj("Inner", "Cylinder", "WorldPad", (0, 0.32, 0), (15.6, 0.02, 15.6)),
        obj("HLeft", "Box", "WorldTrim", (-2.2, 0.34, 0), (1.0, 0.02, 7)),
        obj("HRight", "Box", "WorldTrim", (2.2, 0.34, 0), (1.0, 0.02, 7)),
        obj("HBar", "Box", "WorldTrim", (0, 0.34, 0), (4.4, 0.02, 1.0)),
        obj("SockPole", "Cylinder", "WorldMetal", (12, 2.5, 6), (0.15, 5, 0.15)),
        obj("Sock", "Cone", "WorldOrange", (12.9, 4.7, 6), (0.7, 1.8, 0.7), rotation=(0, 0, 90)),
    ]
    CLEAR.append((x, z, 16))
    return group("Helipad", (x, 0, z), 0, c)


def depot():
    x, z = 22, 4
    c = [
        group("Garage", (12, 0, 0), -90, [
            obj("Walls", "Box", "WorldWallCream", (0, 3, 0), (14, 6, 8)),
            obj("Roof", "Box", "WorldRoofRed", (0, 6.2, 0), (14.6, 0.4, 8.6)),
            obj("DoorA", "Box", "WorldMetal", (-3.5, 2.2, 4.02), (5, 4.4, 0.06)),
            obj("DoorB", "Box", "WorldMetal", (3.5, 2.2, 4.02), (5, 4.4, 0.06)),
        ], [{"type": "BoxCollider", "size": [14, 6, 8], "center": [0, 3, 0]}]),
        group("FuelPump", (0, 0, 9), 0, [
            obj("Base", "Box", "WorldConcrete", (0, 0.1, 0), (3, 0.2, 1.6)),
            obj("Pump", "Box", "WorldCross", (0, 1.0, 0), (0.8, 1.8, 0.6)),
        ], [{"type": "BoxCollider", "size": [3, 2, 1.6], "center": [0, 1, 0]}]),
        group("Sign", (-12, 0, -10), 0, [
            obj("Post", "Box", "WorldWood", (0, 1.5, 0), (0.2, 3, 0.2)),
            obj("Board", "Box", "WorldLine", (0, 2.8, 0), (2.4, 1.0, 0.1)),
        ]),
    ]
    CLEAR.append((x + 12, z, 9))
    return group("Depot", (x, 0, z), 0, c)


def bridge(name, road, narrow):
    """A deck over the river where `road` crosses it, with rails on both sides; the deck's collider
    carries vehicles over the bed. A narrow bridge keeps its rails close in."""
    x, z, heading = river_crossing(road)
    # Long enough to cover the carved bed on both banks, wherever the road crosses at a slant.
    span = round(2 * 15.0 / max(0.4, RIVER_ANGLE[road]) + 2, 1)
    half = 3.2 if narrow else 4.3
    c = [obj("Deck", "Box", "WorldConcrete", (0, -0.25, 0), (2 * half + 0.6, 0.5, span)),
         box_collider("DeckTop", (0, -0.21, 0), (2 * half + 0.6, 0.5, span))]
    for side in (-1, 1):
        c.append(obj("Rail%s" % ("L" if side < 0 else "R"), "Box", "WorldTrim", (side * half, 0.9, 0), (0.2, 0.2, span)))
        c.append(box_collider("RailWall%s" % ("L" if side < 0 else "R"), (side * half, 0.55, 0), (0.3, 1.1, span)))
        for k in range(7):
            c.append(obj("Post", "Box", "WorldRockDark", (side * half, 0.45, -span / 2 + k * span / 6), (0.25, 0.9, 0.25)))
        c.append(obj("Pier", "Box", "WorldRock", (side * (half - 1), -1.4, 0), (0.8, 2.2, 1.2)))
    return group(name, (x, 0, z), heading, c)


def ford():
    """Shallow water across the forest track where it meets the river, and stepping stones."""
    x, z, heading = FORD_AT
    c = [obj("Water", "Box", "WorldWater", (0, 0.06, 0), (RIVER_WIDTH + 6, 0.06, 9))]
    for i in range(6):
        c.append(obj("Stone", "WorldBoulder", "WorldRock", (-6 + i * 2.4, 0.15, 6.2 + (i % 2) * 0.6), (0.9, 0.35, 0.8)))
    # x across the track: the group is turned so that +z runs along the river.
    return group("Ford", (x, 0, z), heading + 90, c)


def river():
    c = [mesh_obj("Water", "WorldRiver", "WorldWater")]
    c += [bridge(name, road, narrow=(road == "VillageRoad")) for name, road in BRIDGES]
    c.append(ford())
    return group("River", (0, 0, 0), 0, c)


# Signs at the junctions: (x, z, [(heading the board points, colour), ...]); green boards point
# to farms, blue to a village, red to the hospital, white to the harbour.
SIGNS = [
    (-4, -16, [(0, "WorldRoofGreen"), (90, "WorldCross"), (-90, "WorldRoofBlue")]),
    (18, -16, [(180, "WorldTrim")]),
    (-6, 68, [(-90, "WorldRoofGreen"), (45, "WorldRoofBlue")]),
    (52, 126, [(90, "WorldRoofGreen"), (0, "WorldRoofBlue")]),
    (68, 208, [(-90, "WorldRoofBlue"), (80, "WorldRoofGreen"), (0, "WorldRoofGreen")]),
    (-236, -14, [(0, "WorldRoofBlue"), (90, "WorldTrim")]),
    (-220, 86, [(-90, "WorldRoofGreen")]),
    (-234, 32, [(90, "WorldRoofGreen")]),
    (-118, 199, [(-10, "WorldRoofGreen")]),
    (142, -12, [(0, "WorldCross")]),
    (292, -16, [(0, "WorldRoofBlue")]),
    (186, 22, [(90, "WorldRoofBlue"), (-90, "WorldCross")]),
]


def sign(name, x, z, boards):
    c = [obj("Post", "Box", "WorldWood", (0, 1.6, 0), (0.18, 3.2, 0.18))]
    for i, (h, colour) in enumerate(boards):
        y = 2.9 - i * 0.5
        r = math.radians(h)
        sx, sz = math.sin(r), math.cos(r)
        c.append(obj("Board%d" % i, "Box", colour, (sx * 0.75, y, sz * 0.75), (0.06, 0.4, 1.3), rotation=(0, h, 0)))
        c.append(obj("Tip%d" % i, "Wedge", colour, (sx * 1.55, y, sz * 1.55), (0.06, 0.4, 0.35), rotation=(0, h, 0)))
    return group(name, (x, 0, z), 0, c, [{"type": "BoxCollider", "size": [0.3, 3.2, 0.3], "center": [0, 1.6, 0]}])


def lamp(name, x, z, y=0.0):
    return group(name, (x, y, z), 0, [
        obj("Pole", "Cylinder", "WorldRockDark", (0, 2.2, 0), (0.18, 4.4, 0.18)),
        obj("Lantern", "Box", "WorldLine", (0, 4.5, 0), (0.5, 0.5, 0.5)),
    ], [{"type": "BoxCollider", "size": [0.3, 4.4, 0.3], "center": [0, 2.2, 0]}])


def mailbox(name, x, z, yaw):
    return group(name, (x, 0, z), yaw, [
        obj("Post", "Box", "WorldWood", (0, 0.55, 0), (0.12, 1.1, 0.12)),
        obj("Box", "Box", "WorldCross", (0, 1.2, 0), (0.4, 0.35, 0.6)),
        obj("Flag", "Box", "WorldLine", (0.22, 1.35, 0.1), (0.03, 0.25, 0.1)),
    ])


def eastfield():
    """The second village, on the ridge road: houses on both sides, lamps, a square with a
    fountain and a mailbox at each door."""
    c = []
    ridge = [flat(p) for p in next(r[3] for r in ROADS if r[0] == "RidgeRoad")]
    k = 0
    for (ax, az), (bx, bz) in ((ridge[1], ridge[2]), (ridge[2], ridge[3])):
        L = math.hypot(bx - ax, bz - az)
        ux, uz = (bx - ax) / L, (bz - az) / L
        for t in (0.2, 0.5, 0.8):
            px, pz = ax + (bx - ax) * t, az + (bz - az) * t
            for side in (1, -1):
                hx, hz = px - uz * side * 14, pz + ux * side * 14
                if abs(hx - 258) < 14 and abs(hz - 120) < 14:
                    continue  # the square
                yaw = math.degrees(math.atan2(px - hx, pz - hz))
                c.append(house("House%d" % k, (hx, 0, hz), yaw, k + 2))
                mx, mz = px - uz * side * 6.5 + ux * 3, pz + ux * side * 6.5 + uz * 3
                c.append(mailbox("Mailbox%d" % k, mx, mz, yaw))
                CLEAR.append((hx, hz, 9))
                k += 1
            lx, lz = px - uz * 6, pz + ux * 6
            c.append(lamp("Lamp%d" % len(c), lx, lz))
    c.append(group("Fountain", (243, 0, 120), 0, [
        obj("Basin", "Cylinder", "WorldRock", (0, 0.4, 0), (4, 0.8, 4)),
        obj("Water", "Cylinder", "WorldWater", (0, 0.75, 0), (3.5, 0.05, 3.5)),
        obj("Column", "Cylinder", "WorldTrim", (0, 1.3, 0), (0.5, 1.8, 0.5)),
    ], [{"type": "BoxCollider", "size": [4, 0.8, 4], "center": [0, 0.4, 0]}]))
    CLEAR.append((258, 120, 12))
    return group("Eastfield", (0, 0, 0), 0, c)


def roadside():
    """Signs at the junctions and lamps along the hospital lane."""
    c = [sign("Sign%d" % i, x, z, boards) for i, (x, z, boards) in enumerate(SIGNS)]
    for i, x in enumerate(range(200, 290, 22)):
        c.append(lamp("LaneLamp%d" % i, x, 10.5))
    return group("Roadside", (0, 0, 0), 0, c)


def jetty(name, x, z0, z1, h):
    """A short wooden jetty from an island's shore out over the water."""
    L = abs(z1 - z0)
    c = [obj("Deck", "Box", "WorldWood", (x, h, (z0 + z1) / 2), (4, 0.3, L), collider=True)]
    step = 6 if z1 < z0 else -6
    for z in range(int(z0), int(z1), -step):
        for sx in (-1.7, 1.7):
            c.append(obj("Pile", "Cylinder", "WorldWoodDark", (x + sx, h - 3, z), (0.4, 6, 0.4)))
    return group(name, (0, 0, 0), 0, c)


def islands():
    c = []
    for name, ix, iz, radius, peak in ISLANDS:
        north = iz + radius * 0.85
        c.append(jetty(name + "Jetty", ix, north - 4, north + 26, 0.05))
    return group("Islands", (0, 0, 0), 0, c)


# Sea lanes: water at least this deep, clear of the pier, the island jetties and the lighthouse,
# sampled on a grid of LANE_CELL metres; the surface's agent radius keeps routes off the shores.
LANE_DEPTH = 2.0
LANE_CELL = 5.0
LANE_RADIUS = 4.0
LANE_OBSTACLES = [  # (x0, x1, z0, z1)
    (9, 15, -112, -40),     # the pier
    (-26, -18, -62, -54),   # the lighthouse
] + [(ix - 2, ix + 2, iz + radius * 0.85 - 4, iz + radius * 0.85 + 26) for _, ix, iz, radius, _ in ISLANDS]


def sea_lanes():
    """Quads at sea level over every navigable cell, merged along each row."""
    m = MeshBuilder()

    def open_water(x, z):
        if any(x0 <= x <= x1 and z0 <= z <= z1 for x0, x1, z0, z1 in LANE_OBSTACLES):
            return False
        return ground(x, z) < SEA_LEVEL - LANE_DEPTH

    n = int(2 * HALF / LANE_CELL)
    for row in range(n):
        z0 = -HALF + row * LANE_CELL
        z1 = z0 + LANE_CELL
        if z0 > -20:
            break
        col = 0
        while col < n:
            x0 = -HALF + col * LANE_CELL
            cell_open = lambda c: all(open_water(-HALF + c * LANE_CELL + dx, z0 + dz)
                                      for dx in (0, LANE_CELL / 2, LANE_CELL) for dz in (0, LANE_CELL / 2, LANE_CELL))
            if not cell_open(col):
                col += 1
                continue
            end = col
            while end + 1 < n and cell_open(end + 1):
                end += 1
            x1 = -HALF + (end + 1) * LANE_CELL
            m.quad((x0, SEA_LEVEL, z0), (x1, SEA_LEVEL, z0), (x1, SEA_LEVEL, z1), (x0, SEA_LEVEL, z1))
            col = end + 1
    return m


TREE_PREFABS = {
    "PineTree": [obj("Trunk", "WorldTrunk", "WorldBark", (0, 1.2, 0), (0.5, 2.4, 0.5)),
                 obj("Crown", "WorldCrownCone", "WorldPine", (0, 4.2, 0), (3.2, 5.5, 3.2)),
                 obj("Top", "WorldCrownCone", "WorldPine", (0, 6.4, 0), (2.2, 3.2, 2.2))],
    "LeafTree": [obj("Trunk", "WorldTrunk", "WorldBark", (0, 1.5, 0), (0.55, 3.0, 0.55)),
                 obj("Crown", "WorldCrownBall", "WorldLeaf", (0, 4.2, 0), (4.0, 3.6, 4.0))],
}
TREE_ASSETS = {"PineTree": (["WorldBark", "WorldPine"], ["WorldTrunk", "WorldCrownCone"]),
               "LeafTree": (["WorldBark", "WorldLeaf"], ["WorldTrunk", "WorldCrownBall"])}


def tree_prefab(name):
    mats, meshes = TREE_ASSETS[name]
    assets = {k: {"type": "Material", "color": srgb(MATERIALS[k])} for k in mats}
    for k in meshes:
        assets[k] = PROP_MESHES[k].asset()
    # A tree is solid (its trunk stops a truck) but no hazard: only the world's edge is.
    root = {"name": name,
            "components": [{"type": "BoxCollider", "size": [0.6, 3, 0.6], "center": [0, 1.5, 0]}],
            "children": TREE_PREFABS[name]}
    return {"format": 1, "assets": assets, "object": root}


def tree(name, x, y, z, pine, s):
    return {"name": name, "prefab": "world/" + ("PineTree" if pine else "LeafTree"), "position": r3((x, y, z)),
            "rotation": [0, round(rng.uniform(0, 360), 1), 0], "scale": r3((s, s, s))}


def nature():
    trees, rocks = [], []
    tries = 0
    while len(trees) < 420 and tries < 20000:
        tries += 1
        x, z = rng.uniform(-380, 380), rng.uniform(-60, 385)
        # Groves: more trees where a slow wave is high.
        if math.sin(x / 41.0) * math.cos(z / 37.0) + rng.uniform(-0.4, 0.8) < 0.35:
            continue
        if road_distance(x, z) < 9 or clear_distance(x, z) < 4 or river_distance(x, z) < 9:
            continue
        y = ground(x, z)
        if y < 0.8 or y > 40:
            continue
        trees.append(tree("Tree%d" % len(trees), x, y - 0.2, z, y > 8 or rng.random() < 0.35,
                          rng.uniform(0.8, 1.3)))
    # The forest the forest track runs through, between the sheep farm and the river.
    forest = 0
    while forest < 70:
        x, z = rng.uniform(-215, -95), rng.uniform(-2, 58)
        if road_distance(x, z) < 6 or clear_distance(x, z) < 4 or river_distance(x, z) < 9:
            continue
        forest += 1
        trees.append(tree("Tree%d" % len(trees), x, ground(x, z) - 0.2, z, rng.random() < 0.6, rng.uniform(0.9, 1.4)))
    for name, ix, iz, radius, peak in ISLANDS:
        for k in range(10):
            a = rng.uniform(0, 2 * math.pi)
            d = rng.uniform(0, radius * 0.6)
            x, z = ix + math.cos(a) * d, iz + math.sin(a) * d
            y = ground(x, z)
            if y > 1.5:
                trees.append(tree("Tree%d" % len(trees), x, y - 0.2, z, k % 2 == 0, rng.uniform(0.8, 1.2)))
    while len(rocks) < 90:
        x, z = rng.uniform(-380, 380), rng.uniform(-70, 385)
        if road_distance(x, z) < 6 or clear_distance(x, z) < 3 or river_distance(x, z) < 8:
            continue
        y = ground(x, z)
        if y < -1:
            continue
        s = rng.uniform(0.8, 2.6)
        mat = "WorldRock" if rng.random() < 0.6 else "WorldRockDark"
        rot = (rng.uniform(-15, 15), rng.uniform(0, 360), rng.uniform(-15, 15))
        shape = "WorldBoulder" if rng.random() < 0.6 else "WorldBoulder2"
        o = obj("Rock%d" % len(rocks), shape, mat, (x, y + 0.3 * s, z), (1.6 * s, 1.1 * s, 1.3 * s), rotation=rot,
                collider=True)
        rocks.append(o)
    bushes = []
    while len(bushes) < 80:
        x, z = rng.uniform(-300, 300), rng.uniform(-30, 330)
        d = road_distance(x, z)
        if d < 4 or d > 14 or clear_distance(x, z) < 2 or river_distance(x, z) < 7:
            continue
        y = ground(x, z)
        s = rng.uniform(0.8, 1.5)
        mat = "WorldLeaf" if rng.random() < 0.9 else "WorldFlower"
        bushes.append(obj("Bush%d" % len(bushes), "WorldCrownBall", mat, (x, y + 0.4 * s, z), (1.8 * s, 1.2 * s, 1.6 * s)))
    return group("Nature", (0, 0, 0), 0, [group("Trees", children=trees), group("Rocks", children=rocks),
                                          group("Bushes", children=bushes)])


# The one hazard of the world itself, tagged "Env": a floor far below the terrain that catches a
# vehicle gone over the edge of the world. Trees, rocks, fences and buildings are solid and untagged;
# the sea fails a level through its own water volume.
HAZARD_TAG = "Env"
EDGE_FLOOR_Y = -40.0


def world_edge():
    floor = box_collider("EdgeFloor", (0, EDGE_FLOOR_Y, 0), (4 * HALF, 2, 4 * HALF))
    floor["tag"] = HAZARD_TAG
    return group("WorldEdge", children=[floor])


def mesh_obj(name, mesh, material):
    return {"name": name, "components": [{"type": "MeshFilter", "mesh": mesh},
                                         {"type": "MeshRenderer", "material": material}]}


def build():
    places = [
        depot(),
        farm("SheepFarm", (-84, 62), (-84, 88, 40, 26, "s"), (-108, 62, 90), (-110, 44), []),
        farm("CowFarm", (152, 112), (152, 84, 44, 30, "n"), (176, 112, -90), (176, 128), []),
        farm("GoatFarm", (60, 330), (28, 336, 30, 30, "e"), (84, 334, -90), None, []),
        farm("BuffaloFarm", (-282, 80), (-282, 108, 40, 28, "s"), (-306, 80, 90), (-306, 62), []),
        farm("ElephantFarm", (268, 240), (268, 272, 48, 36, "s"), (292, 240, -90), (292, 224), []),
        hill_farm(),
        farm("BendFarm", (-222, 256), (-226, 288, 36, 26, "s"), (-250, 254, 90), None, []),
        village(),
        eastfield(),
        river(),
        roadside(),
        harbour(),
        hospital(),
        helipad(),
        islands(),
    ]
    heights, kinds = terrain()
    world_nature = nature()
    asphalt, dirt, line = roads()
    assets = {k: {"type": "Material", "color": srgb(v)} for k, v in MATERIALS.items()}
    assets["WorldSea"]["roughness"] = 0.25
    for k, m in PROP_MESHES.items():
        assets[k] = m.asset()
    assets["WorldRoadAsphalt"] = asphalt.asset()
    assets["WorldRoadDirt"] = dirt.asset()
    assets["WorldRoadLines"] = line.asset()
    assets["WorldSeaLanes"] = sea_lanes().asset()
    assets["WorldRiver"] = river_mesh().asset()

    chunks = sorted({(c // CHUNK, r // CHUNK, int(kinds[(r * (GRID - 1) + c) * 2 + t]))
                     for r in range(GRID - 1) for c in range(GRID - 1) for t in (0, 1)
                     if kinds[(r * (GRID - 1) + c) * 2 + t] != "-"})
    chunk_objs = [{"name": "Chunk%d_%d_%d" % (cx, cz, k),
                   "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer", "material": "World" + GROUND_KINDS[k]}]}
                  for cx, cz, k in chunks]
    terrain_obj = group("Terrain", children=chunk_objs + [
        obj("Seabed", "Plane", "WorldSeabed", (0, SEABED, -200), (2 * HALF, 1, 400)),
    ], components=[{"type": "HeightfieldCollider", "columns": GRID, "rows": GRID, "cell_size": CELL,
                    "heights": heights},
                   {"type": "TerrainSurface", "materials": ["World" + k for k in GROUND_KINDS], "kinds": kinds,
                    "chunk": CHUNK}])
    sea = group("Sea", children=[obj("SeaSurface", "Plane", "WorldSea", (0, SEA_LEVEL, -215), (2 * HALF, 1, 370))])
    roads_obj = group("Roads", children=[
        mesh_obj("Asphalt", "WorldRoadAsphalt", "WorldAsphalt"),
        mesh_obj("Dirt", "WorldRoadDirt", "WorldDirt"),
        mesh_obj("CentreLines", "WorldRoadLines", "WorldLine"),
        box_collider("PierWalk", (12, 0.05, -77), (6, 0.3, 66)),
    ], components=[{"type": "NavMeshSurface", "agent_radius": 1.0, "cell_size": 1.0, "max_climb": 0.5}])
    lanes = group("SeaLanes", children=[{"name": "Water", "components": [{"type": "MeshFilter", "mesh": "WorldSeaLanes"}]}],
                  components=[{"type": "NavMeshSurface", "agent_radius": LANE_RADIUS, "cell_size": 2.0,
                               "max_climb": 0.5}])
    root = group("World", children=[terrain_obj, roads_obj, group("Places", children=places), world_nature, sea,
                                     lanes, world_edge()])
    # The world is about 800 m across: fog that starts later than the default lets the hills at
    # the rim show as a soft skyline.
    root["components"] = [{"type": "Atmosphere", "fog_start": 140, "fog_end": 700}]
    return {"format": 1, "assets": assets, "object": root}


def unique_names(o):
    """Objects without an id are known by their path: siblings get distinct names (Post, Post1, ...)."""
    seen = {}
    for c in o.get("children", []):
        n = c["name"]
        if n in seen:
            seen[n] += 1
            c["name"] = "%s%d" % (n, seen[n])
        else:
            seen[n] = 0
        unique_names(c)


def main():
    doc = build()
    unique_names(doc["object"])
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    for name in TREE_PREFABS:
        path = os.path.join(os.path.dirname(OUT), name + ".json")
        with open(path, "w") as f:
            json.dump(tree_prefab(name), f, indent=1)
            f.write("\n")
        print("wrote", os.path.relpath(path, ROOT))
    with open(OUT, "w") as f:
        json.dump(doc, f, separators=(",", ":"))
        f.write("\n")
    print("wrote", os.path.relpath(OUT, ROOT))


if __name__ == "__main__":
    main()
