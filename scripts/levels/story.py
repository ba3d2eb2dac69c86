#!/usr/bin/env python3
"""Writes the story levels: assets/prefabs/levels/story_N.json (one prefab per level) and
assets/prefabs/levels/story_mode.json, the story root of the gameplay scene (LevelHelepedMode)
that holds the story's phone call, its level manager and the five levels.

Run from anywhere: scripts/levels/story.py

A story level is a rescue: the opening cut scene (an owner tells of a hurt animal, typed out
panel by panel, closing with a fade), the phone call, the walk to the truck, the drive to the
farm where the owner and the animal are picked up, and the drive to the place that can help the
animal (the vet at the river bend farm, at Eastfield or in the village, the hospital, the
sanctuary's boat at the harbour), where a helper comes out to meet the truck,
the animal is handed over and the level is complete. The truck's Mode5Controll runs the pick-up
("PickAnimal") and the drop (the volume tagged "Hospital", wherever it stands); Level1 holds the
two volumes and the fade.

Ids the gameplay scene reaches (with the instance ids, e.g. @story_mode.story1.objects):
  story_mode: manager (levelManager), fake_character, phone_call, answer, on_board (shown by the
              enter button: starts the mission of the level in play), story1..story5
  story_N:    cut_scene (GameController.CutScenes), objects (LevelObject), conversation (levelTask:
              the call's talk, hidden when it ends), pickup, hospital (the two volumes), owner
              (Mode5Controll.Dad), animal (Mode6Animal), fading, mission (Level1)
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

import career  # noqa: E402  (the world's roads: route lengths follow them)

DEPOT = (5, 2)
# Where a story ends: the drop-off volume on a road or yard, the door the helper comes out of, the
# helper's walk (five points, the last beside the bench), the bench ((x, z), yaw), the helper's
# look, and the building the place adds to the world (None where the world has one).
# The hospital's drop-off is in its yard, in front of the entrance (the building's front is at z 23).
DROPS = {
    "hospital": dict(name="the hospital", drop=(154, 0, 13), door=(158, 0, 22.5),
                     walk=[(158, 0, 20.5), (160, 0, 18.5), (162, 0, 16.5), (164, 0, 15.5), (166, 0, 15.5)],
                     bench=((166.6, 15.5), 0), helper="mat_white_trim", building=None),
    # The vet's surgery north of the village square, behind the well.
    "village": dict(name="the vet in the village", drop=(-40, 0, 212), door=(-40, 0, 234.5),
                    walk=[(-40, 0, 233), (-36, 0, 231), (-33, 0, 228), (-31, 0, 225), (-31, 0, 222.5)],
                    bench=((-30.4, 222.5), 0), helper="mat_white_trim",
                    building=((-40, 0, 238), 180, "mat_roof_green")),
    # The vet's surgery at the foot of Eastfield, west of the ridge road above the hospital lane.
    "eastfield": dict(name="the vet at Eastfield", drop=(293, 0, 30), door=(282.5, 0, 30),
                      walk=[(283.5, 0, 30.4), (284.5, 0, 30.8), (285.5, 0, 31.2), (286.3, 0, 31.6), (286.8, 0, 32)],
                      bench=((287.4, 32.4), -6.9), helper="mat_white_trim",
                      building=((279, 0, 30), 90, "mat_roof_blue")),
    # The farm vet's house east of the river bend farm's yard, between it and the river.
    "bend": dict(name="the vet at the river bend farm", drop=(-222, 0, 256), door=(-203.5, 0, 266),
                 walk=[(-204.5, 0, 265), (-205.5, 0, 262), (-206.3, 0, 259), (-207, 0, 256.5), (-207, 0, 254)],
                 bench=((-207.6, 254), 0), helper="mat_shirt_dad",
                 building=((-200, 0, 266), -90, "mat_barn_red")),
    # The sanctuary's boat hand at the harbour, out of the warehouse's door.
    "harbour": dict(name="the sanctuary boat at the harbour", drop=(12, 0, -40), door=(-9.5, 0, -43.5),
                    walk=[(-8, 0, -44), (-6, 0, -44), (-4, 0, -44), (-2, 0, -44), (0, 0, -44)],
                    bench=((0, -44.6), 90), helper="mat_shirt_son", building=None),
}
# Each animal's call (the assets below), repeated every 10 s while it waits.
CALLS = kit.VOICES

# index 0 = story level 1. `cargo` is the truck's cargo model of the animal (truckObjects order).
LEVELS = [
    {
        "owner": "Dorran", "animal": "sheep", "animal_name": "Bella", "cargo": 1, "shirt": "mat_shirt_dad",
        "passenger": "DropPassenger1",
        "farm": "ford in the forest", "to": "bend", "pickup": (-178, 0, 26), "wait": (-176, 0, 31.5),
        "lying": (-173, 0, 32),
        "panels": [
            ("Dorran", "Help! My old ewe Bella slipped on the stones at the ford and cannot stand up."),
            ("Dorran", "The vet at the river bend farm can mend her leg, but my tractor is broken."),
            ("You", "Hold on, Dorran. I am taking the truck from the depot. Wait for me by the track."),
        ],
        "call": [
            "Dorran: Are you coming? Bella is so weak, she keeps trying to get up.",
            "You: I am at the depot now. Keep her warm, I will come through the forest.",
            "Dorran: Thank you! We will wait by the ford, then up to the river bend.",
        ],
    },
    {
        "owner": "Marta", "animal": "cow", "animal_name": "Daisy", "cargo": 3, "shirt": "mat_shirt_son",
        "passenger": "DropPassenger", "runaway_cart": True,
        "farm": "cow farm", "to": "eastfield", "pickup": (150, 0, 112), "wait": (150, 0, 118.5), "lying": (145, 0, 120),
        "panels": [
            ("Marta", "The camel cart ran away down the track, through the fence and into our animals!"),
            ("Marta", "The dog is fine, but Daisy got her leg caught in the broken fence. The vet at Eastfield must see her."),
            ("You", "I know the cow track. Stay with her, Marta, I will be there soon."),
        ],
        "call": [
            "Marta: Daisy is lying down now. Please hurry.",
            "You: I am starting the truck. Is the gate open?",
            "Marta: Wide open. Drive right up to the end of the track.",
        ],
    },
    {
        # Story level 3 opens on foot at once: no cut scene (the gameplay controller's rule).
        "owner": "Pim", "animal": "goat", "animal_name": "Nibbles", "cargo": 2, "shirt": "mat_shirt_player",
        "passenger": "DropPassenger1",
        "farm": "hill farm", "to": "hospital", "pickup": (-128, 17, 350), "wait": (-122, 17, 356), "lying": (-118, 17, 357),
        "panels": [],
        "call": [
            "Pim: Hello? It is Pim, up at the hill farm at the top of the mountain road.",
            "Pim: Nibbles ate something bad and he is shaking. Can you take him to the hospital?",
            "You: It is a long climb, but I am on my way. Wait for me in the yard.",
        ],
    },
    {
        "owner": "Osei", "animal": "buffalo", "animal_name": "Thunder", "cargo": 4, "shirt": "mat_shirt_dad",
        "passenger": "PassengerAnimation1",
        "farm": "buffalo farm", "to": "village", "pickup": (-264, 0, 80), "wait": (-266, 0, 86), "lying": (-270, 0, 87),
        "panels": [
            ("Osei", "Thunder, my strongest buffalo, ran into the old plough. He is cut and bleeding."),
            ("Osei", "The vet in the village can stitch him, but only a big truck can carry him."),
            ("You", "Keep him calm, Osei. I will take the coast road west and be there as fast as I can."),
        ],
        "call": [
            "Osei: Thunder will not let anyone near him.",
            "You: Talk to him softly. I will be at the end of the buffalo track.",
            "Osei: I will bring him to the gate. Then over the river to the village!",
        ],
    },
    {
        "owner": "Ravi", "animal": "elephant", "animal_name": "Moti", "cargo": 5, "shirt": "mat_shirt_son",
        "passenger": "DropPassenger",
        "farm": "high road by the elephant farm", "to": "harbour", "pickup": (200, 0, 298.5), "wait": (202, 0, 304),
        "lying": (207, 0, 307),
        "tiger": True,
        "panels": [
            ("Ravi", "A tiger came down from the hills last night and went after the deer by our farm."),
            ("Ravi", "Moti, our young elephant, chased it away, but it clawed her leg. The sanctuary's boat waits at the harbour!"),
            ("You", "I am coming with the big truck. Stay away from that tiger, Ravi!"),
        ],
        "call": [
            "Ravi: The tiger is still close. I can hear it in the trees.",
            "You: Keep Moti near the road. I will come along the high road.",
            "Ravi: We will be waiting by the high road. Hurry!",
        ],
    },
]

TYPE_DELAY = 0.03  # seconds a character while a panel is typed
# The gameplay controller closes a cut scene after 20 s; panels open at 2 s and last 5 s each, so
# three panels end at 17 s and leave the closing fade its 3 s.
MAX_PANELS = 3


def load_text(chapter):
    """The load as the level table lists it: the animal and its owner."""
    return "%s (%s) and %s" % (chapter["animal"], chapter["animal_name"], chapter["owner"])


def drop_of(chapter):
    return DROPS[chapter["to"]]


def route_length(chapter):
    """Metres by road: depot to the pick-up, then to the drop-off."""
    pick, drop = chapter["pickup"], drop_of(chapter)["drop"]
    return career.road_distance(DEPOT, pick[::2]) + career.road_distance(pick[::2], drop[::2])


# ---- the opening cut scene -------------------------------------------------------------------


def full_screen(name, colour, id=None, active=None, extra=None):
    return kit.node(name, id=id, active=active, components=[
        {"type": "RectLayout", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
        {"type": "Image", "color": list(colour)},
    ] + (extra or []))


def panel(index, speaker, text):
    """A talking panel at the bottom of the screen; its line is typed out when it shows."""
    return kit.node("Panel%d" % index, id="panel%d" % index, active=False, components=[
        # Between the phone call and the bottom banner, left of the horn (the on-foot controls are
        # off in a cut scene). Words to read, not to tap: a press goes through to what lies below
        # (the phone's Answer).
        {"type": "RectLayout", "anchor_min": [0.5, 0], "anchor_max": [0.5, 0], "pivot": [0.5, 0], "anchored_position": [0, 88], "size": [980, 130]},
        {"type": "Image", "color": [0.06, 0.07, 0.09, 0.88], "corner_radius": 16, "raycast_target": False},
    ], children=[
        kit.node("Speaker", components=[
            {"type": "RectLayout", "anchored_position": [-360, 40], "size": [240, 40]},
            {"type": "TextLabel", "text": speaker, "font_size": 30, "bold": True,
             "color": list(kit.MATERIALS["mat_ring"])},
        ]),
        kit.node("Line", id="line%d" % index, components=[
            {"type": "RectLayout", "anchored_position": [0, -20], "size": [940, 76]},
            {"type": "TextLabel", "text": text, "font_size": 26, "wrap": True},
            {"type": "Typingtext", "Delay": TYPE_DELAY},
        ]),
    ])


def look_at(eye, at):
    """Euler angles (pitch, yaw) of a camera at `eye` looking at `at` (+z forward)."""
    dx, dy, dz = at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return (round(pitch, 2), round(yaw, 2), 0)


def runaway_cart(near):
    """What went wrong at the cow farm, played in the cut scene: a camel cart runs away down the
    track, bowls over a sheep and knocks the farm dog aside; the cart's wheels and bell stop."""
    x, _, z = near
    lane = z - 2.5
    cart_path = [(x - 14, 0, lane), (x + 14, 0, lane)]
    cart = kit.node("CamelCart", cart_path[0], id="cart", tag="Camel", components=[
        {"type": "PhysicsBody", "mass": 600, "is_kinematic": True},
        {"type": "BoxCollider", "size": [4.2, 2.2, 1.8], "center": [0, 1.1, 0]},
        {"type": "WaypointFollower", "points": [kit.v3(p) for p in cart_path], "speed": 2.2},
        {"type": "AudioSource", "clip": "horn", "loop": True, "play_on_awake": True, "volume": 0.3},
    ], children=[
        # The touched cart's children 2 and 4 are the spinning wheels that stop.
        kit.animal("camel", "Camel", (1.3, 0, 0), 0, animator=kit.animator(
            states=[kit.state("Walk", "story_camel_walk")], state="Walk")),
        kit.part("Cart", "Box", "mat_wood", (-1.2, 0.9, 0), (1.8, 0.6, 1.5)),
        kit.node("WheelL", (-1.2, 0.55, 0.85), (90, 0, 0), components=[
            {"type": "ConstantSpin", "axis": [0, 1, 0], "speed": -200}],
            children=[kit.part("Rim", "Cylinder", "mat_tyre", (0, 0, 0), (1.1, 0.12, 1.1))]),
        kit.part("Axle", "Cylinder", "mat_chrome", (-1.2, 0.55, 0), (0.1, 1.7, 0.1), (90, 0, 0)),
        kit.node("WheelR", (-1.2, 0.55, -0.85), (90, 0, 0), components=[
            {"type": "ConstantSpin", "axis": [0, 1, 0], "speed": -200}],
            children=[kit.part("Rim", "Cylinder", "mat_tyre", (0, 0, 0), (1.1, 0.12, 1.1))]),
    ])
    hop = kit.animator(states=[kit.state("Hit", "story_hit_hop", trigger="Hit")])
    sheep = kit.animal("sheep", "Sheep", (x - 4, 0, lane), 90, id="hit_sheep", animator=hop)
    sheep["components"] += [
        {"type": "BoxCollider", "is_trigger": True, "size": [1.1, 1.2, 0.7], "center": [0, 0.8, 0]},
        {"type": "AudioSource", "clip": "bleat"},
        {"type": "Sheep", "audioSource": "@hit_sheep/AudioSource", "SheepSound": "bleat", "Partical": "@sheep_fx"},
    ]
    dog_start, dog_end = (x + 3, 0, lane - 5), (x + 3, 0, lane + 4)
    # The dog trots along its path (its follower moves it) until the cart knocks it aside.
    dog = kit.animal("dog", "Dog", dog_start, 90, id="dog", animator=kit.animator(states=[
        kit.state("Trot", "story_dog_trot"), kit.state("Hit", "story_hit_hop", trigger="Hit")], state="Trot"))
    dog["components"] += [
        {"type": "PhysicsBody", "mass": 25, "use_gravity": False, "freeze_rotation_x": True,
         "freeze_rotation_z": True},
        {"type": "BoxCollider", "is_trigger": True, "size": [0.9, 0.7, 0.4], "center": [0, 0.5, 0]},
        {"type": "WaypointFollower", "points": [kit.v3(dog_start), kit.v3(dog_end)], "speed": 0.75},
        {"type": "AudioSource", "clip": "bark"},
        {"type": "dog", "audioSource": "@dog/AudioSource", "SheepSound": "bark", "CarSound": "horn",
         "Partical": "@dog_fx"},
    ]
    puff = lambda name, id, at: kit.node(name, at, id=id, active=False, components=[
        {"type": "ParticleSystem", "rate": 40, "lifetime": 0.8, "speed": 2, "spread": 90, "radius": 0.4,
         "size": 0.3, "end_size": 0.8, "color": [0.9, 0.9, 0.85, 0.9], "end_color": [0.9, 0.9, 0.85, 0]}])
    return [cart, sheep, dog, puff("SheepPuff", "sheep_fx", (x - 4, 0.8, lane)),
            puff("DogPuff", "dog_fx", (x + 3, 0.6, lane))]


def cut_scene(chapter):
    """Shown by the gameplay controller for 20 s; the panels open 2 s in, 5 s each, then a fade.
    Its own camera looks at the owner beside the hurt animal while the panels talk."""
    if not chapter["panels"]:
        return None
    assert len(chapter["panels"]) <= MAX_PANELS, "a cut scene longer than the controller shows it"
    # The cut scene has its own actors a few metres from the pick-up, since the level's objects
    # only show once the call has been answered.
    lying = (chapter["lying"][0], 0, chapter["lying"][2] + 7)
    eye = (lying[0] + 7, 3.2, lying[2] - 7)
    canvas = kit.node("CutCanvas", id="cut_canvas", active=False,
                      components=[{"type": "RectLayout", "size": [1280, 720]}],
                      children=[panel(i, who, text) for i, (who, text) in enumerate(chapter["panels"])])
    fade = kit.node("CutFade", id="cut_fade", active=False, components=[
        {"type": "RectLayout", "size": [1280, 720]},
        {"type": "fadeInOut", "fadeIn": "@cut_fade_in", "fadeOut": "@cut_fade_out"},
    ], children=[
        full_screen("FadeIn", (0, 0, 0, 0.92), id="cut_fade_in", active=False),
        full_screen("FadeOut", (0, 0, 0, 0.35), id="cut_fade_out", active=False),
    ])
    camera = kit.node("CutCamera", eye, look_at(eye, (lying[0], 1.0, lying[2])), components=[
        {"type": "Camera", "field_of_view": 50, "far_clip": 600, "depth": 5,
         "background": [0.561, 0.827, 1.0, 1.0]},
    ])
    actors = [
        kit.person("Owner", chapter["shirt"], (lying[0] + 1.5, 0, lying[2] - 1.5), 200),
        kit.animal(chapter["animal"], chapter["animal_name"], lying, 30),
    ]
    if chapter.get("tiger"):
        actors += tiger_attack(lying)
    if chapter.get("runaway_cart"):
        actors += runaway_cart(lying)
    return kit.node("CutScene", id="cut_scene", active=False, components=[{
        "type": "AnimalFirstCutScene",
        "canvas": "@cut_canvas",
        "talkingConversation": ["@panel%d" % i for i in range(len(chapter["panels"]))],
        "fading": "@cut_fade",
    }], children=[camera] + actors + [
        kit.node("CutOverlay", components=[{"type": "RectLayout", "size": [1280, 720]}], children=[canvas, fade])])


# ---- the level's objects -------------------------------------------------------------------


def conversation(chapter):
    """The phone call's talk: three lines, 4 s each; its end gives the walk back to the player."""
    talk = kit.node("Conversation", id="conversation", components=[
        # Below the objective bar, clear of an opening cut scene's lines, which may still run.
        {"type": "RectLayout", "anchor_min": [0.5, 1], "anchor_max": [0.5, 1], "pivot": [0.5, 1], "anchored_position": [0, -212], "size": [720, 110]},
        {"type": "Image", "color": [0.06, 0.07, 0.09, 0.85], "corner_radius": 12},
        {"type": "conversationManager", "conversation": "@conversation_text/TextLabel",
         "allConversation": chapter["call"]},
    ], children=[kit.node("Text", id="conversation_text", components=[
        {"type": "RectLayout", "size": [690, 100]},
        {"type": "TextLabel", "text": "", "font_size": 26, "wrap": True},
    ])])
    return kit.node("CallOverlay", components=[{"type": "RectLayout", "size": [1280, 720]}], children=[talk])


def owner_walk_clip(chapter):
    """The owner walks from where he waits to the truck at the pick-up in 1.5 s."""
    wait, pick = chapter["wait"], chapter["pickup"]
    # Local to the owner's parent (the level root sits at the origin): from his spot to 1.5 m
    # short of the volume's centre, where the truck stops.
    dx, dz = pick[0] - wait[0], pick[2] - wait[2]
    d = max((dx * dx + dz * dz) ** 0.5, 0.01)
    end = (pick[0] - dx / d * 1.5, pick[1], pick[2] - dz / d * 1.5)
    pos, _, t = kit.walk_keys([wait, end], d / 1.5)
    return kit.clip(t, [kit.track("", "position", pos)] + kit.person_walk_tracks(t, stride=0.7))


def pickup_site(chapter, n):
    owner_anim = kit.animator(states=[kit.state("Walk", "story%d_owner_walk" % n, parameter="walk", value=True)])
    kind = chapter["animal"]
    lying = chapter["lying"]
    return [
        kit.person("Owner", chapter["shirt"], chapter["wait"], 180, id="owner", animator=owner_anim),
        # The hurt animal lies on its side by the track.
        kit.node("Animal", lying, id="animal", components=[
            {"type": "AudioSource", "clip": CALLS[kind]},
            {"type": "animalSound", "animalVoice": "@animal/AudioSource"},
        ], children=[
            kit.animal(kind, chapter["animal_name"], (0, 0, 0), 30),
        ]),
        kit.node("HayBale", (0, lying[1], 0), children=[kit.hay_bale("Hay", (lying[0] - 3, lying[2] + 2))]),
    ]


def hospital_marker(chapter):
    """Shown at the pick-up (Level1.trigger2); tells the player where to go next, and sends the
    place's helper out to wait for the truck."""
    drop = drop_of(chapter)
    return kit.marker("HospitalDrop", drop["drop"], id="hospital", tag="Hospital", active=False, components=[
        kit.timeline([kit.cue(0, [kit.call("@objective_text/TextLabel", "set_text", "Take %s and %s to %s" % (
            chapter["owner"], chapter["animal_name"], drop["name"])), kit.show("@passenger")])]),
    ])


# The waypoints' tags and fields of each passenger component, in walking order; the last of five is
# the seat.
PASSENGER_PATHS = {
    "DropPassenger1": [("Target%d" % i, "Target%d" % i) for i in range(1, 6)],
    "DropPassenger": [("target1", "DropOff"), ("target2", "Stairs5"), ("target3", "Stairs"), ("target4", "DropOF"),
                      ("target5", "Stairs3")],
    "PassengerAnimation1": [("target%d" % i, "target%d" % i) for i in range(1, 5)],
}
def passenger(chapter, n):
    """The place's helper: walks out of the door along the waypoints, facing the next one still
    there, and (with a seat) sits on the bench; where the world has no building for the place, the
    level brings one."""
    kind = chapter["passenger"]
    path = PASSENGER_PATHS[kind]
    drop = drop_of(chapter)
    door = drop["door"]
    walk = drop["walk"][-len(path):]
    comp = {"type": kind}
    for (field, _), at in zip(path, walk):
        comp[field] = "@wp_" + field.lower()
    anim = kit.animator(states=[kit.state("Sit", "story_sit", parameter="Sitting", value=True)])
    nurse = kit.person("Helper", drop["helper"], door, 180, id="passenger", active=False, animator=anim)
    nurse["components"] += [
        {"type": "PhysicsBody", "mass": 70, "is_kinematic": True},
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "WaypointFollower", "points": [kit.v3(door)] + [kit.v3(p) for p in walk], "speed": 1.4,
         "face_travel": False},
        comp,
    ]
    points = [kit.trigger_volume("Waypoint%d" % (i + 1), (0.8, 2, 0.8), at, id="wp_" + field.lower(), tag=tag)
              for i, ((field, tag), at) in enumerate(zip(path, walk))]
    (bx, bz), bench_yaw = drop["bench"]
    bench = kit.part("Bench", "Box", "mat_wood", (bx, 0.25, bz), (0.6, 0.5, 1.8), kit.yaw(bench_yaw) if bench_yaw else None)
    out = [nurse, bench] + points
    if drop["building"]:
        at, yaw, roof = drop["building"]
        out.append(kit.building("Surgery", (8, 4, 6), "mat_white_trim", roof, at, yaw))
        a = math.radians(yaw)
        sign = ((at[0] + 5.2 * math.cos(a) + 3.6 * math.sin(a), at[2] - 5.2 * math.sin(a) + 3.6 * math.cos(a)), yaw)
    else:
        sign = drop.get("sign")
    if sign:
        # A white board with a green cross by the door: where animals are cared for.
        (sx, sz), yaw = sign
        out.append(kit.node("SurgerySign", (sx, 0, sz), kit.yaw(yaw), children=[
            kit.part("Post", "Cylinder", "mat_wood", (0, 1.1, 0), (0.15, 2.2, 0.15)),
            kit.part("Board", "Box", "mat_white_trim", (0, 2.4, 0), (1.4, 1.4, 0.1)),
            kit.part("CrossV", "Box", "mat_roof_green", (0, 2.4, 0.06), (0.35, 1.0, 0.04)),
            kit.part("CrossH", "Box", "mat_roof_green", (0, 2.4, 0.06), (1.0, 0.35, 0.04)),
        ]))
    return out


def sit_clip():
    return kit.clip(0.5, [
        kit.track("Body", "position", [[0, 0, 0.9, 0], [0.5, 0, 0.7, 0]]),
        kit.track("Head", "position", [[0, 0, 1.65, 0], [0.5, 0, 1.45, 0]]),
        kit.track("LegL", "rotation", [[0, 0, 0, 0], [0.5, -80, 0, 0]]),
        kit.track("LegR", "rotation", [[0, 0, 0, 0], [0.5, -80, 0, 0]]),
    ])


def tiger_attack(near):
    """What the owner tells of, played in the cut scene: a tiger stalks a deer and pounces when it
    reaches it."""
    x, _, z = near
    deer_at = (x - 4, 0, z + 5)
    start = (x - 16, 0, z + 9)
    deer = kit.animal("deer", "Deer", deer_at, 200, id="deer", animator=kit.animator(states=[
        kit.state("Dead", "tiger_deer_dead", trigger="Dead")]))
    # It prowls up to the deer (its follower moves it), growling, until it pounces.
    tiger = kit.animal("tiger", "Tiger", start, 0, id="tiger", animator=kit.animator(states=[
        kit.state("Prowl", "story_tiger_prowl"), kit.state("Attack", "tiger_pounce", trigger="Attack")], state="Prowl"))
    tiger["components"] += [
        {"type": "PhysicsBody", "mass": 200, "is_kinematic": True},
        {"type": "BoxCollider", "size": [1.7, 1.0, 0.6], "center": [0, 0.8, 0]},
        {"type": "WaypointFollower", "points": [kit.v3(start), kit.v3((deer_at[0] - 1.5, 0, deer_at[2]))],
         "speed": 2.5},
        {"type": "tiger", "Deer": "@deer", "DeerBlood": "@deer_blood"},
        {"type": "AudioSource", "clip": "growl"},
        {"type": "animalSound", "animalVoice": "@tiger/AudioSource"},
    ]
    blood = kit.part("DeerBlood", "Cylinder", "mat_barn_red", (deer_at[0], 0.03, deer_at[2]), (1.6, 0.05, 1.6))
    blood["id"] = "deer_blood"
    blood["active"] = False
    attack = kit.trigger_volume("AttackZone", (3, 2, 3), deer_at, id="attack_zone", tag="Attack")
    return [deer, tiger, blood, attack]


def objects(chapter, n):
    kids = [
        # Switched on when the player gets into the truck (story_mode's OnBoard): from then on the
        # route leads to the pick-up; on foot it is the truck the player walks to.
        kit.node("Mission", id="mission", active=False, components=[
            {"type": "Level1", "mapPoint1": "@pickup", "trigger1": "@pickup", "trigger2": "@hospital",
             "fadingScreen": "@fading"},
            kit.timeline([kit.cue(0, [kit.call("@objective_text/TextLabel", "set_text",
                                               "Drive to the %s and pick up %s" % (chapter["farm"], chapter["owner"]))])]),
        ]),
        conversation(chapter),
        kit.marker("PickUp", chapter["pickup"], id="pickup", tag="PickAnimal", active=False),
        *pickup_site(chapter, n),
        hospital_marker(chapter),
        *passenger(chapter, n),
        kit.node("Overlay", components=[{"type": "RectLayout", "size": [1280, 720]}], children=[
            kit.fade_overlay("FadingScreen", "fading", [kit.show("@fading", False)], time=0.8),
        ]),
    ]
    return kit.node("LevelObjects", id="objects", active=False, children=kids)


def clips(chapter, n):
    out = {"story%d_owner_walk" % n: owner_walk_clip(chapter), "story_sit": sit_clip()}
    kind = CALLS[chapter["animal"]]
    out[kind] = kit.voice_clip(kind)
    if chapter.get("runaway_cart"):
        out["story_hit_hop"] = kit.clip(0.5, [kit.track("", "scale", [[0, 1, 1, 1], [0.15, 1.1, 0.8, 1.1], [0.5, 1, 1, 1]])])
        out["bleat"] = kit.voice_clip("bleat")
        out["bark"] = kit.voice_clip("bark")
        out["horn"] = {"type": "AudioClip", "file": "audio/horn.wav", "length": 0.5}
        out["story_dog_trot"] = kit.gait_loop("dog")
        out["story_camel_walk"] = kit.gait_loop("camel", (1.3, 0, 0))
    if chapter.get("tiger"):
        out["growl"] = kit.voice_clip("growl")
        out["story_tiger_prowl"] = kit.gait_loop("tiger")
        out["tiger_pounce"] = kit.clip(0.6, [kit.track("", "scale", [[0, 1, 1, 1], [0.3, 1.2, 0.8, 1], [0.6, 1, 1, 1]])])
        out["tiger_deer_dead"] = kit.clip(0.8, [kit.track("", "rotation", [[0, 0, 200, 0], [0.8, 0, 200, 90]])])
    return out


def build(index):
    chapter = LEVELS[index]
    n = index + 1
    kids = [c for c in (cut_scene(chapter), objects(chapter, n)) if c]
    root = kit.node("StoryLevel%d" % n, children=kids)
    assets = kit.materials()
    assets.update(clips(chapter, n))
    return root, assets


# ---- the story root ------------------------------------------------------------------------


def phone_call():
    """The story's incoming call, the same look as the career's; the answer starts the level."""
    return kit.node("StoryOverlay", components=[{"type": "RectLayout", "size": [1280, 720]}], children=[
        kit.node("PhoneCall", id="phone_call", active=False, components=[
            {"type": "RectLayout", "anchored_position": [0, 0], "size": [640, 280]},
            {"type": "Image", "color": [0.08, 0.1, 0.12, 0.92]},
        ], children=[
            kit.node("Caller", components=[
                {"type": "RectLayout", "anchored_position": [0, 70], "size": [600, 60]},
                {"type": "TextLabel", "text": "Incoming call...", "font_size": 34},
            ]),
            kit.node("Answer", id="answer", components=[
                {"type": "RectLayout", "anchored_position": [0, -60], "size": [260, 96]},
                {"type": "Image", "color": [0.235, 0.604, 0.373, 1.0]},
                {"type": "Button", "on_click": [
                    kit.call("@sound/SoundManager", "playClickSound"),
                    kit.call("@manager/levelManager", "acceptCall"),
                    kit.call("@objective_text/TextLabel", "set_text", "Listen to the caller"),
                ]},
            ], children=[kit.node("Label", components=[
                {"type": "RectLayout", "size": [260, 96]},
                {"type": "TextLabel", "text": "Answer", "font_size": 34},
            ])]),
        ]),
    ])


def story_mode():
    root = kit.node("LevelHelepedMode", active=False, children=[
        kit.node("StoryLevelManager", id="manager", components=[
            {"type": "levelManager", "characterAnim": "@character/Animator", "phoneCallPanel": "@phone_call",
             "orignalCharacter": "@character", "fakeCharacter": "@fake_character", "goToTheTruck": "@go_to_truck"},
            {"type": "AudioSource", "clip": "phone_ring", "loop": True},
        ]),
        kit.person("FakeCharacter", "mat_shirt_player", (0, 0, -4), id="fake_character", active=False),
        phone_call(),
        # The enter button shows this: the level in play starts its mission (the others are gone).
        kit.node("OnBoard", id="on_board", active=False, components=[kit.timeline([kit.cue(0, [
            kit.show("@story%d.mission" % (i + 1)) for i in range(len(LEVELS))])])]),
    ] + [{"prefab": "levels/story_%d" % (i + 1), "id": "story%d" % (i + 1)} for i in range(len(LEVELS))])
    return root, kit.materials(["mat_shirt_player", "mat_skin", "mat_wood"])


def main(argv):
    for i in range(len(LEVELS)):
        root, assets = build(i)
        print("wrote", kit.write_prefab("assets/prefabs/levels/story_%d.json" % (i + 1), root, assets),
              "route %.0f m" % route_length(LEVELS[i]))
    root, assets = story_mode()
    print("wrote", kit.write_prefab("assets/prefabs/levels/story_mode.json", root, assets))


if __name__ == "__main__":
    main(sys.argv[1:])
