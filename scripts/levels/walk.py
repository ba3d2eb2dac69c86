#!/usr/bin/env python3
"""Writes mode 4, the walk on foot: assets/prefabs/levels/walk_mode.json. Its root's ModeContent
shows the walk only in mode 4, and there puts the other modes' roots and the driving controls away
and brings the on-foot controls in; the trucks stay put away (GameController's own set-up).

Run from anywhere: scripts/levels/walk.py

Three lambs have slipped out of the sheep farm's pasture. The player walks from the depot along
the roads, finds each lamb in turn (its marker shows once the one before is found, and the route
line leads there), then walks to the farm's gate: the lambs are back in the pasture, the walk's
reward is paid (GameController.levelCompleted, which in this mode only pays), and the walk's own
panel shows. A countdown runs from the start.

Ids (with the instance id, e.g. @walk_mode.lamb1): lamb1..lamb3 (the markers, each with its lamb),
gate (the last marker), home (the lambs in the pasture), walk (the countdown), done_panel, menu.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

START = (0, 0, -4)  # GameController.characterPoint1, where the player stands
# Where the lambs stray: on the north road, on the sheep track and by the sheep farm's yard.
LAMBS = [(2, 0, 30), (-30, 0, 62), (-76, 0, 54)]
GATE = (-84, 0, 71)                          # the yard's side of the pasture's gate
PASTURE = [(-90, 0, 86), (-84, 0, 90), (-78, 0, 85)]
SECONDS = 240
WALK_SPEED = 3  # m/s, the walking character's

OBJECTIVES = ["Find the lamb on the north road", "Find the lamb on the sheep track",
              "Find the lamb by the sheep farm", "Bring the lambs home to the sheep farm's gate"]


def step(i, at, then, objective):
    """A marker that, when the player walks in, goes with its lamb and shows what comes next."""
    on_enter = [kit.show("@lamb%d" % (i + 1), False), kit.show(then),
                kit.call("@route_line/MapLine", "SetTarget", then),
                kit.call("@objective_text/TextLabel", "set_text", objective)]
    # It skips on the spot and bleats (every 10 s from when its marker shows): heard before seen.
    lamb = kit.calling(kit.animal("lamb", "Lamb", (0, 0, 0), 40 * i, id="lamb%d_lamb" % (i + 1),
                                  animator=skipping((0, 0, 0))), "lamb", "lamb%d_lamb" % (i + 1))
    return kit.marker("Lamb%d" % (i + 1), at, id="lamb%d" % (i + 1), size=4, active=None if i == 0 else False,
                      children=[lamb],
                      components=[{"type": "TriggerRelay", "only_tag": "Character", "on_enter": on_enter}])


def skipping(at):
    """A lamb's Animator that skips on the spot at `at` from the start (the clip of that place)."""
    return kit.animator(states=[kit.state("Skip", _skip_clip_name(at))], state="Skip")


def _skip_clip_name(at):
    return "lamb_skip_%d_%d" % (at[0], at[2])


def clips():
    return {_skip_clip_name(at): kit.gait_loop("lamb", at) for at in [(0, 0, 0)] + PASTURE}


def done_panel():
    """The walk's own end: a panel with the way back to the main menu."""
    return kit.node("WalkOverlay", components=[{"type": "RectLayout", "size": [1280, 720]}], children=[
        kit.done_panel("Walk complete", "The lambs are home again!", "Menu", "menu",
                       [kit.call("@gc/GameController", "mainMenu")]),
    ])


def build():
    steps = [step(i, at, "@lamb%d" % (i + 2), OBJECTIVES[i + 1]) for i, at in enumerate(LAMBS[:-1])]
    steps.append(step(len(LAMBS) - 1, LAMBS[-1], "@gate", OBJECTIVES[-1]))
    home = kit.node("Home", id="home", active=False, children=[
        kit.animal("lamb", "Lamb%d" % (i + 1), at, 90 * i, animator=skipping(at)) for i, at in enumerate(PASTURE)])
    gate = kit.marker("Gate", GATE, id="gate", size=6, active=False, components=[
        {"type": "TriggerRelay", "only_tag": "Character", "on_enter": [
            kit.show("@gate", False), kit.show("@home"),
            {"target": "@route_line/MapLine", "method": "SetTarget"},
            kit.call("@objective_text/TextLabel", "set_text", "The lambs are home"),
            kit.call("@gc/GameController", "levelCompleted"),
            kit.show("@done_panel"),
        ]}])
    # The countdown starts with the walk (shown a frame after the set-up has hidden the timer).
    walk = kit.node("Walk", id="walk", active=False, components=[{"type": "levelTimeLimit", "seconds": SECONDS}])
    content = kit.node("Walks", id="walks", active=False, components=[kit.timeline([kit.cue(0, [
        kit.show("@walk"),
        kit.call("@route_line/MapLine", "SetTarget", "@lamb1"),
        kit.call("@objective_text/TextLabel", "set_text", OBJECTIVES[0]),
    ])])], children=steps + [gate, home, walk, done_panel()])
    root = kit.node("WalkMode", components=[{
        "type": "ModeContent", "mode": 4, "show": ["@walks", "@on_foot_controls"],
        "hide": ["@career_mode", "@ship_mode", "@story_mode", "@driving_controls"]}], children=[content])
    assets = kit.materials()
    assets.update(clips())
    assets["lamb_bleat"] = kit.voice_clip("lamb_bleat")
    return root, assets


def main(argv):
    root, assets = build()
    length = kit.path_length([START] + LAMBS + [GATE])
    print("wrote", kit.write_prefab("assets/prefabs/levels/walk_mode.json", root, assets),
          "walk %.0f m, about %.0f s of %d s" % (length, length / WALK_SPEED, SECONDS))


if __name__ == "__main__":
    main(sys.argv[1:])
