"""Helpers for the menu scene generators (menu.py writes assets/scenes/MainMenu.json,
selection.py writes assets/scenes/PlayerSelection.json). The two scenes are generated: change
the layout here and rerun, e.g. scripts/menu_scenes/menu.py && scripts/menu_scenes/selection.py
"""
import os
import json, math

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')

def r(v): return [round(x, 3) for x in v]

def look(pos, target):
    d = [target[i] - pos[i] for i in range(3)]
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = math.degrees(math.atan2(-d[1], math.hypot(d[0], d[2])))
    return r([pitch, yaw % 360, 0])

# Screen places: an element at one of them is pinned to that edge or corner of its parent (the
# screen, for elements of a canvas), `pos` counting from there inwards on the screen's axes. On a
# wider or taller screen than 1280x720 the elements at the edges move out with them, so the
# middle keeps its room. Banners sit in the middle of the top and of the bottom edge: the corners
# and the band below the top banner are for the controls.
EDGES = {"top_left": (0, 1), "top": (0.5, 1), "top_right": (1, 1), "left": (0, 0.5), "right": (1, 0.5),
         "bottom_left": (0, 0), "bottom": (0.5, 0), "bottom_right": (1, 0)}
# Clear of the top banner (75 px at the reference size) with a margin.
BELOW_BANNER = 92

def rect(pos=(0, 0), size=(100, 100), anchor=None, full=False, at=None):
    c = {"type": "RectLayout"}
    if full:
        c.update({"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]})
        return c
    if at:
        a = EDGES[at]
        c["anchor_min"] = list(a); c["anchor_max"] = list(a); c["pivot"] = list(a)
        # Inwards from the edge: x counts leftwards from a right edge, y downwards from a top one.
        pos = (-pos[0] if a[0] == 1 else pos[0], -pos[1] if a[1] == 1 else pos[1])
    elif anchor:
        c["anchor_min"] = list(anchor); c["anchor_max"] = list(anchor)
    c["anchored_position"] = list(pos); c["size"] = list(size)
    return c

def obj(oid, name, components=None, children=None, active=None, **kw):
    o = {"id": oid, "name": name}
    if active is not None: o["active"] = active
    o.update(kw)
    if components: o["components"] = components
    if children: o["children"] = children
    return o

def label(oid, name, text, pos=(0, 0), size=(300, 40), font=28, color=None, anchor=None, at=None, align=None,
          shadow=False):
    """`shadow` for words drawn straight over the 3D view, with no panel behind them."""
    t = {"type": "TextLabel", "text": text, "font_size": font}
    if color: t["color"] = color
    if align: t["alignment"] = align
    if shadow: t["shadow"] = True
    return obj(oid, name, [rect(pos, size, anchor, at=at), t])

def image(oid, name, color, pos=(0, 0), size=(100, 100), fill=None, anchor=None, full=False, children=None, active=None, at=None):
    img = {"type": "Image", "color": color}
    if fill is not None: img["fill_amount"] = fill
    return obj(oid, name, [rect(pos, size, anchor, full, at), img], children, active)

def button(oid, name, pos, size, color, calls, text=None, font=30, anchor=None, active=None, children=None, click=True, at=None):
    kids = []
    if text is not None:
        kids.append(label(oid + "_label", "Label", text, (0, 0), size, font))
    kids += children or []
    on_click = ([{"target": "@sound/SoundManager", "method": "playClickSound"}] if click else []) + calls
    return obj(oid, name, [rect(pos, size, anchor, at=at), {"type": "Image", "color": color},
                           {"type": "Button", "on_click": on_click}], kids, active)

def call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None: c["arg"] = arg
    return c

def show(oid, on=True): return call("@" + oid, "set_active", on)

def mesh(oid, name, m, material, pos, scale, rot=None, children=None, active=None):
    o = obj(oid, name, [{"type": "MeshFilter", "mesh": m}, {"type": "MeshRenderer", "material": material}],
            children, active)
    o["position"] = r(pos); o["scale"] = r(scale)
    if rot: o["rotation"] = rot
    return o

def sound_manager():
    """The run's sound manager; its clicks and music play on while a level is paused."""
    return obj("sound", "SoundManager", [
        {"type": "AudioSource", "ignore_pause": True},
        {"type": "SoundManager", "buttonMainSound": "click", "soundSource": "@sound/AudioSource",
         "mainMenuSound": "@menu_music", "gamePlaySound": "@gameplay_music", "gamePlay": False}],
        [obj("menu_music", "MainMenuMusic", [{"type": "AudioSource", "clip": "menu_music", "loop": True, "ignore_pause": True}]),
         obj("gameplay_music", "GamePlayMusic", [{"type": "AudioSource", "clip": "gameplay_music", "loop": True, "ignore_pause": True}],
             active=False)])

AUDIO = {
    "click": {"type": "AudioClip", "file": "audio/click.wav", "length": 0.2},
    "menu_music": {"type": "AudioClip", "file": "audio/menu_music.ogg", "length": 94},
    "gameplay_music": {"type": "AudioClip", "file": "audio/gameplay_music.ogg", "length": 121},
}

def back_key(button_id=None):
    """The phone's back key while its object is shown: it taps the button `button_id` (the screen's
    Back, a dialogue's close button); without one it keeps the key from the screen below."""
    return {"type": "BackKey", "on_back": [call("@%s/Button" % button_id, "click")] if button_id else []}

def loading(oid, name, scene, bar_id):
    """A loading screen: its text and bar in the upper half, clear of the medium banner that shows
    at the bottom left while the bar fills."""
    return obj(oid, name, [rect(full=True), {"type": "Image", "color": [0.05, 0.08, 0.05, 0.95]},
                           {"type": "fakeLoading", "filBar": "@%s/Image" % bar_id, "sceneName": scene}, back_key()],
               [label(oid + "_text", "LoadingText", "Loading...", (0, 190), (400, 48), 28, at="top"),
                image(bar_id + "_track", "LoadingTrack", [1, 1, 1, 0.15], (0, 256), (600, 24), at="top"),
                image(bar_id, "LoadingBar", [0.95, 0.75, 0.2, 1], (0, 256), (600, 24), fill=0, at="top")], active=False)

def dialog(oid, name, title, children, active=False, size=(640, 420), back=None):
    """A dialogue over a dimmed screen; the back key taps its button `back` (or does nothing)."""
    return obj(oid, name, [rect(full=True), {"type": "Image", "color": [0, 0, 0, 0.55]}, back_key(back)],
               [image(oid + "_panel", "Panel", [0.16, 0.2, 0.16, 0.97], (0, 0), size, children=[
                   label(oid + "_title", "Title", title, (0, size[1] / 2 - 40), (size[0] - 40, 48), 36)] + children)],
               active)

def write(path, doc):
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")

def icon(oid, name, sprite, pos, size=(40, 40), color=(1, 1, 1, 1), at=None):
    return obj(oid, name, [rect(pos, size, at=at), {"type": "Image", "color": list(color), "sprite": sprite}])

def balances(prefix=""):
    """Gems and coins at the top right, each with its icon, right of the top banner."""
    return [
        icon(prefix + "gems_icon", "GemIcon", "gem", (344, 22), color=(0.4, 0.85, 1, 1), at="top_right"),
        obj(prefix + "gems", "Gems", [rect((226, 20), (110, 44), at="top_right"),
                                      {"type": "TextLabel", "text": "0", "font_size": 32, "alignment": "MiddleLeft",
                                       "shadow": True},
                                      {"type": "CashUpdate", "GemsText": "@%sgems/TextLabel" % prefix, "gems": True}]),
        icon(prefix + "coins_icon", "CoinIcon", "coin", (168, 22), color=(1, 0.84, 0.2, 1), at="top_right"),
        obj(prefix + "coins", "Coins", [rect((20, 20), (140, 44), at="top_right"),
                                        {"type": "TextLabel", "text": "0", "font_size": 32, "alignment": "MiddleLeft",
                                       "shadow": True},
                                        {"type": "CashUpdate", "CashText": "@%scoins/TextLabel" % prefix, "cash": True}]),
    ]
