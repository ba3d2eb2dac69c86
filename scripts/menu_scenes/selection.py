#!/usr/bin/env python3
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui import *

TRUCKS = [  # playerID, stats (speed, handling, acceleration), kind, price, label
    (0, (45, 70, 55), "free", 0, "Farm Pickup"),
    (1, (55, 60, 50), "coins", 1500, "Box Hauler"),
    (2, (65, 55, 70), "gems", 20, "Stock Rack"),
    (3, (60, 85, 60), "video", 0, "Heavy Hauler"),
    (4, (85, 75, 80), "coins", 5000, "Ranch King"),
]
PALETTE = [[0.784, 0.22, 0.184, 1], [0.953, 0.945, 0.918, 1], [0.114, 0.118, 0.125, 1], [0.184, 0.435, 0.722, 1],
           [0.949, 0.714, 0.196, 1], [0.247, 0.608, 0.341, 1], [0.941, 0.478, 0.133, 1], [0.482, 0.31, 0.639, 1]]
COLOUR_NAMES = ["Stock", "White", "Black", "Blue", "Yellow", "Green", "Orange", "Purple"]
TYRES = ["Stock", "Off-road", "Sport", "Red rim"]
SPOILERS = ["Deflector", "Light bar", "Wing", "Stacks"]
DECALS = ["Stripe", "Racing", "Flames", "Farm badge"]

SEL = "@selection/PlayerSelection"
CUS = "@customization/Customization"

target = (0, 1.4, 0)
cam_rest = (5.6, 3.0, 7.4)
poses = {
    "cam_rest": cam_rest,
    "cam_color": (9.5, 2.6, 2.5),
    "cam_tyre": (4.8, 1.0, 4.6),
    "cam_spoiler": (4.5, 6.0, 5.5),
    "cam_decals": (7.5, 1.8, 5.0),
}
looks = {"cam_rest": target, "cam_color": (0, 1.4, 0), "cam_tyre": (1.2, 0.6, 2.0), "cam_spoiler": (0, 2.2, 1.0),
         "cam_decals": (1.0, 1.2, 2.0)}

def stage():
    trees = []
    for i, (x, z, s) in enumerate([(-14, -12, 1.2), (-9, -16, 1.0), (12, -15, 1.3), (17, -9, 0.9), (-18, -4, 1.1)]):
        trees.append(obj("tree%d" % i, "Tree%d" % i, position=r([x, 0, z]), scale=[s, s, s], children=[
            mesh("tree%d_trunk" % i, "Trunk", "Cylinder", "StageWood", (0, 1, 0), (0.5, 2, 0.5)),
            mesh("tree%d_crown" % i, "Crown", "Cone", "StageLeaves", (0, 3.4, 0), (2.8, 3.6, 2.8))]))
    fence = []
    for i in range(9):
        x = -12 + i * 3
        fence.append(mesh("fence%d" % i, "Post%d" % i, "Box", "StageWood", (x, 0.6, -8), (0.2, 1.2, 0.2)))
    fence += [mesh("fence_rail0", "Rail0", "Box", "StageWood", (0, 0.9, -8), (24, 0.12, 0.08)),
              mesh("fence_rail1", "Rail1", "Box", "StageWood", (0, 0.45, -8), (24, 0.12, 0.08))]
    return obj("env", "MainEnv", children=[
        obj("sun", "Sun", [{"type": "Light", "color": [1, 0.957, 0.878, 1], "intensity": 1.1}], rotation=[50, 330, 0]),
        mesh("ground", "Ground", "Plane", "StageGrass", (0, 0, 0), (80, 1, 80)),
        mesh("road", "Road", "Plane", "StageDirt", (0, 0.01, 0), (12, 1, 80)),
        mesh("turntable", "Turntable", "Cylinder", "StageTurntable", (0, 0.1, 0), (11, 0.2, 11)),
        mesh("turntable_rim", "TurntableRim", "Cylinder", "StageTrim", (0, 0.05, 0), (11.6, 0.1, 11.6)),
        obj("barn", "Barn", position=[-6, 0, -14], rotation=[0, 20, 0], children=[
            mesh("barn_walls", "Walls", "Box", "StageBarn", (0, 3, 0), (10, 6, 7)),
            mesh("barn_roof", "Roof", "Wedge", "StageRoof", (0, 7, 1.75), (10.4, 2, 3.6), rot=[0, 180, 0]),
            mesh("barn_roof_back", "RoofBack", "Wedge", "StageRoof", (0, 7, -1.75), (10.4, 2, 3.6)),
            mesh("barn_door", "Door", "Box", "StageTrim", (0, 2, 3.52), (3.6, 4, 0.05))]),
        obj("fence", "Fence", children=fence),
        obj("trees", "Trees", children=trees),
        obj("dust", "Dust", active=False, children=[
            mesh("dust_puff%d" % i, "Puff%d" % i, "Sphere", "StageDust", (i * 0.4 - 0.4, 0.3, 0), (0.6, 0.5, 0.6))
            for i in range(3)]),
    ])

def trucks():
    out = []
    for i in range(len(TRUCKS)):
        out.append({"prefab": "trucks/truck%d" % i, "id": "truck%d" % i, "position": [0, 0.2, 0],
                    "rotation": [0, 25, 0], "active": i == 0})
    return obj("vehicles", "Vehicles", children=out)

def players():
    out = []
    for pid, (sp, ha, ac), kind, price, _ in TRUCKS:
        p = {"playerID": pid, "PlayerObject": "@truck%d" % pid, "Speed": sp, "Health": ha, "Acceleration": ac,
             "Locked": pid != 0, "UnlockThroughCoins": kind == "coins", "UnlockThroughGems": kind == "gems",
             "UnlockThroughWatchVideo": kind == "video", "CoinsPrice": price}
        out.append(p)
    return out

def stat_row(i, name, bar_id):
    return obj("stat_%s" % bar_id, name, [rect((20, 170 + i * 70), (300, 60), at="top_left")], [
        label("stat_%s_label" % bar_id, "Label", name, (0, 18), (300, 30), 22, shadow=True),
        image("stat_%s_back" % bar_id, "Back", [0.1, 0.12, 0.1, 0.8], (0, -12), (280, 20)),
        image(bar_id, "Fill", [0.98, 0.78, 0.2, 1], (0, -12), (280, 20), fill=0)])

def confirm_dialog(oid, title, on_buy, price=None, price_text=None, currency="coins"):
    """A purchase that asks first: "Buy for PRICE CURRENCY?", then Buy runs `on_buy`."""
    comp = {"type": "PurchaseConfirm", "line": "@%s_line/TextLabel" % oid, "currency": currency, "onBuy": on_buy}
    if price_text: comp["priceText"] = price_text
    if price is not None: comp["price"] = price
    d = dialog(oid, name_of(oid), title, [
        label(oid + "_line", "Line", "", (0, 30), (560, 44), 30),
        button(oid + "_no", "NoButton", (-130, -100), (220, 96), [0.3, 0.3, 0.32, 1], [call("@%s/PurchaseConfirm" % oid, "no")], "Cancel", 30),
        button(oid + "_yes", "YesButton", (130, -100), (220, 96), [0.95, 0.6, 0.1, 1], [call("@%s/PurchaseConfirm" % oid, "yes")], "Buy", 32, click=False),
    ], size=(620, 360), back=oid + "_no")
    d["components"].append(comp)
    return d

def name_of(oid): return "".join(w.title() for w in oid.split("_"))

# What plays when a truck or a part becomes the player's: a burst of gold over the stage and a fanfare.
CELEBRATE = [call("@celebration/ParticleSystem", "emit", 80), call("@celebration/AudioSource", "play")]

def celebration():
    return obj("celebration", "Celebration", [
        {"type": "ParticleSystem", "emitting": False, "rate": 0, "lifetime": 1.4, "speed": 6, "spread": 70,
         "size": 0.25, "end_size": 0.06, "color": [1.0, 0.84, 0.25, 1], "end_color": [1, 1, 1, 0],
         "gravity": [0, -6, 0], "max_particles": 200},
        {"type": "AudioSource", "clip": "fanfare"}], position=[0, 2.6, 0])

def selection_panel():
    coin_gem = balances()
    # Clear of the bottom banner; everything it holds lies inside it.
    price_panel = obj("price", "PricePanel", [rect((0, 100), (600, 170), at="bottom"), {"type": "Image", "color": [0.1, 0.14, 0.1, 0.9]}], [
        label("price_caption", "Caption", "Price", (-150, 40), (220, 36), 24),
        label("price_value", "Price", "0", (-150, -4), (220, 48), 40),
        button("buy_coins", "BuyCoins", (140, 28), (260, 84), [0.95, 0.6, 0.1, 1], [call("@confirm_coins/PurchaseConfirm", "ask")], "Buy"),
        button("buy_gems", "BuyGems", (140, 28), (260, 84), [0.3, 0.7, 0.95, 1], [call("@confirm_gems/PurchaseConfirm", "ask")], "Buy with gems", 26),
        button("buy_video", "BuyVideo", (140, 28), (260, 84), [0.55, 0.35, 0.85, 1], [call(SEL, "UnlockPlayerWatchVideo")], "Watch video", 26),
        button("video_unlock", "WatchVideoUnlock", (140, -50), (260, 44), [0.45, 0.3, 0.7, 1], [call(SEL, "UnlockPlayerWatchVideo")], "Free with a video", 20),
    ])
    return obj("selection_panel", "SelectionPanel", [rect(full=True), back_key("back")], [
        label("title", "Title", "Choose your truck", (0, BELOW_BANNER), (600, 56), 44, at="top", shadow=True),
        button("back", "BackButton", (20, 20), (140, 80), [0.3, 0.3, 0.32, 1], [call(SEL, "BackBtn")], "Back", click=False, at="top_left"),
    ] + coin_gem + [
        stat_row(0, "Speed", "speed_bar"), stat_row(1, "Handling", "handling_bar"), stat_row(2, "Acceleration", "accel_bar"),
        # The arrows at the screen's sides, below the stat bars.
        button("prev", "PrevButton", (20, -80), (110, 110), [0.3, 0.3, 0.32, 0.9], [call(SEL, "Previous")], "<", 56, click=False, at="left"),
        button("next", "NextButton", (20, -80), (110, 110), [0.3, 0.3, 0.32, 0.9], [call(SEL, "Next")], ">", 56, click=False, at="right"),
        price_panel,
        button("play", "PlayButton", (0, 110), (320, 100), [0.3, 0.75, 0.25, 1], [call(SEL, "PlayLevel")], "Play", 44, click=False, at="bottom"),
        button("customize", "CustomizeButton", (20, 20), (240, 84), [0.2, 0.55, 0.75, 1], [call(SEL, "cutmizationActive")], "Customize", 28, click=False, at="bottom_right"),
    ])

def item_bar(kind, bar_id, names, method, colours=None, active=False, y=110):
    """A row of item buttons along the bottom, above the bottom banner. Each button's first child
    is its state tag: a dark strip under the text, so the text reads on every swatch colour."""
    buttons = []
    n = len(names)
    for i, nm in enumerate(names):
        x = (i - (n - 1) / 2) * 140
        bid = "%s_item%d" % (kind, i)
        col = colours[i] if colours else [0.25, 0.3, 0.25, 0.95]
        stock = ("Stock" if colours else "Free") if i == 0 else "Price:100"
        kids = [obj(bid + "_state", "State", [rect((0, -29), (104, 28)), {"type": "Image", "color": [0.05, 0.06, 0.05, 0.78], "corner_radius": 8},
                                              {"type": "TextLabel", "text": stock, "font_size": 19}])]
        if not colours:
            kids.append(label(bid + "_name", "Name", nm, (0, 10), (116, 30), 20))
        b = obj(bid, str(i), [rect((x, y), (120, 96), at="bottom"), {"type": "Image", "color": col},
                              {"type": "Button", "on_click": [call(CUS, method, i)]}], kids)
        buttons.append(b)
    return obj(bar_id, bar_id[0].upper() + bar_id[1:], [rect(full=True)], buttons, active), ["@" + "%s_item%d" % (kind, i) for i in range(n)]

def customization_panel():
    colour_bar, colour_ids = item_bar("color", "colorBar", COLOUR_NAMES, "updateColor", PALETTE, True)
    tyre_bar, tyre_ids = item_bar("tyre", "tyreBar", TYRES, "updateTyres")
    spoiler_bar, spoiler_ids = item_bar("spoiler", "spoilerBar", SPOILERS, "updateSpoiler")
    decal_bar, decal_ids = item_bar("decal", "decalBar", DECALS, "updateDecals")
    bars = ["colorBar", "tyreBar", "spoilerBar", "decalBar"]
    def tab(i, text, method):
        # The chosen tab is lit (its mark shows); the tabs other than paint put the owned paint back.
        calls = ([call(CUS, method)] + ([] if i == 0 else [call(CUS, "showStoredColor")]) +
                 [show(b, b == bars[i]) for b in bars] + [show("tab_%d_mark" % j, j == i) for j in range(len(bars))])
        kids = [image("tab_%d_mark" % i, "Chosen", [0.95, 0.6, 0.1, 1], (0, 0), (190, 80), active=i == 0),
                label("tab_%d_label" % i, "Label", text, (0, 0), (190, 80), 28)]
        return button("tab_%d" % i, "Tab" + text.replace(" ", ""), (-315 + i * 210, BELOW_BANNER + 70), (190, 80),
                      [0.2, 0.4, 0.6, 1], calls, at="top", children=kids)
    def buy(oid, name, method):
        return button(oid, name, (20, 20), (300, 80), [0.95, 0.6, 0.1, 1],
                      [call("@confirm_%s/PurchaseConfirm" % oid, "ask")], "Buy: 100", 30, active=False, at="bottom_right")
    def confirm(oid, method):
        return confirm_dialog("confirm_" + oid, "Buy this item?", [call(CUS, method), call("@custom_coins/CashUpdate", "updateCash")],
                              price=100)
    # The stock paint item shows the stock colour of the truck on show.
    comp = {"type": "Customization", "defaultColor": "@color_item0/Image", "allColors": PALETTE,
            "UI_ColorsObj": colour_ids, "UI_TyresObj": tyre_ids, "UI_SpoilersObj": spoiler_ids, "UI_DecalsObj": decal_ids,
            "Players": [{"playerMat": ["TruckBody%d" % i]} for i in range(len(TRUCKS))],
            "insufficentCash": "@no_cash", "successfullyPurchased": "@bought",
            "buyColorsBtn": "@buy_color", "buyTyresBtn": "@buy_tyre", "buySpoilerBtn": "@buy_spoiler", "buyDecalsBtn": "@buy_decal",
            "colorBar": "@colorBar", "tyreBar": "@tyreBar",
            "cameraColorPosition": "@cam_color", "cameraTyrePosition": "@cam_tyre",
            "cameraSpoilerPosition": "@cam_spoiler", "cameraDecalsPosition": "@cam_decals"}
    ok = [button("no_cash_ok", "OkButton", (0, -120), (200, 96), [0.95, 0.6, 0.1, 1], [show("no_cash", False)], "OK")]
    ok2 = [button("bought_ok", "OkButton", (0, -120), (200, 96), [0.3, 0.75, 0.25, 1], [show("bought", False)], "OK")]
    bought = dialog("bought", "Purchased", "Purchased!", [label("bought_text", "Text", "It is yours on this truck.", (0, 20), (560, 40), 26)] + ok2, back="bought_ok")
    bought["components"].append({"type": "Timeline", "cues": [{"time": 0, "calls": CELEBRATE}]})
    return obj("customization", "CustomizationPanel", [rect(full=True), comp, back_key("custom_back")], [
        label("custom_title", "Title", "Customize", (0, BELOW_BANNER), (500, 50), 40, at="top", shadow=True),
        icon("custom_coins_icon", "CoinIcon", "coin", (168, 22), color=(1, 0.84, 0.2, 1), at="top_right"),
        obj("custom_coins", "Coins", [rect((20, 20), (140, 44), at="top_right"),
                                      {"type": "TextLabel", "text": "0", "font_size": 32, "alignment": "MiddleLeft",
                                       "shadow": True},
                                      {"type": "CashUpdate", "CashText": "@custom_coins/TextLabel", "cash": True}]),
        button("custom_back", "BackButton", (20, 20), (140, 80), [0.3, 0.3, 0.32, 1], [call(CUS, "backBtn")], "Back", click=False, at="top_left"),
        tab(0, "Paint", "colors"), tab(1, "Tyres", "tyres"), tab(2, "Spoilers", "Spoilers"), tab(3, "Decals", "Decals"),
        colour_bar, tyre_bar, spoiler_bar, decal_bar,
        buy("buy_color", "BuyColor", "buyColor"), buy("buy_tyre", "BuyTyres", "buyTyres"),
        buy("buy_spoiler", "BuySpoiler", "buySpoiler"), buy("buy_decal", "BuyDecals", "buyDecals"),
        dialog("no_cash", "InsufficientCash", "Not enough coins", [label("no_cash_text", "Text", "Each item costs 100 coins.", (0, 20), (560, 40), 26)] + ok, back="no_cash_ok"),
        confirm("buy_color", "buyColor"), confirm("buy_tyre", "buyTyres"),
        confirm("buy_spoiler", "buySpoiler"), confirm("buy_decal", "buyDecals"),
        bought,
    ], active=False)

def scene():
    sel = {"type": "PlayerSelection", "NextScene": "LevelSelection",
           "Selection_UI": {"LoadingScreen": "@loading", "Speed_Bar": "@speed_bar/Image", "Handling_Bar": "@handling_bar/Image",
                            "Acceleration_Bar": "@accel_bar/Image", "PlayBtn": "@play/Button", "NextBtn": "@next",
                            "PrevBtn": "@prev", "BuyButton": "@buy_coins/Button", "buywithGems": "@buy_gems/Button",
                            "buywithWatchVideo": "@buy_video/Button", "playerPrice": "@price_value/TextLabel",
                            "priceObject": "@price", "customizedButton": "@customize"},
           "Players": players(), "LoadingScreen1": "@loading_back", "current": 0, "currentShip": 0, "currentHeleped": 0,
           "mainCamera": "@camera", "cameraDefaultPosition": "@cam_rest", "defaultPosition": False, "ifCustomization": True,
           "onCustomization": [show("selection_panel", False), show("spoilerBar", False), show("decalBar", False)] +
                              [show("tab_%d_mark" % j, j == 0) for j in range(4)] + [show("customization"), show("selection", False)],
           "backtoPlayerSelection": [show("customization", False), show("selection"), show("selection_panel"),
                                     call("@coins/CashUpdate", "updateCash")],
           "dustParticle": "@dust", "insufficientPanel": "@no_coins", "MainEnv": "@env", "WatchVideoUnlockBtn": "@video_unlock",
           "onPurchased": CELEBRATE}
    cam_objs = [obj(k, k.replace("cam_", "Camera").title().replace("_", ""), position=r(v), rotation=look(v, looks[k]))
                for k, v in poses.items()]
    return {
        "format": 1, "name": "PlayerSelection",
        "assets": dict(AUDIO, **{
            "fanfare": {"type": "AudioClip", "file": "audio/fanfare.wav", "length": 0.82},
            "StageGrass": {"type": "Material", "color": [0.486, 0.702, 0.259, 1]},
            "StageDirt": {"type": "Material", "color": [0.784, 0.631, 0.396, 1]},
            "StageTurntable": {"type": "Material", "color": [0.333, 0.345, 0.361, 1]},
            "StageTrim": {"type": "Material", "color": [0.957, 0.945, 0.918, 1]},
            "StageBarn": {"type": "Material", "color": [0.698, 0.227, 0.196, 1]},
            "StageRoof": {"type": "Material", "color": [0.333, 0.345, 0.361, 1]},
            "StageWood": {"type": "Material", "color": [0.553, 0.431, 0.298, 1]},
            "StageLeaves": {"type": "Material", "color": [0.333, 0.545, 0.184, 1]},
            "StageDust": {"type": "Material", "color": [0.85, 0.78, 0.62, 0.6]},
        }),
        "objects": [
            obj("camera", "Main Camera", [{"type": "Camera", "field_of_view": 50, "background": [0.561, 0.827, 1, 1]}],
                position=r(cam_rest), rotation=look(cam_rest, target)),
            obj("camera_poses", "CameraPoses", children=cam_objs),
            sound_manager(),
            obj("selection", "PlayerSelectionController", [sel]),
            stage(),
            trucks(),
            celebration(),
            obj("canvas", "Canvas", [{"type": "RectLayout", "size": [1280, 720]}], [
                selection_panel(),
                customization_panel(),
                dialog("no_coins", "InsufficientPanel", "Not enough coins", [
                    label("no_coins_text", "Text", "Earn coins in the levels or from a video.", (0, 20), (600, 40), 26),
                    button("no_coins_ok", "OkButton", (0, -120), (200, 96), [0.95, 0.6, 0.1, 1], [show("no_coins", False)], "OK")], back="no_coins_ok"),
                confirm_dialog("confirm_coins", "Buy this truck?", [call(SEL, "buyPlayer"), call("@coins/CashUpdate", "updateCash")],
                               price_text="@price_value/TextLabel"),
                confirm_dialog("confirm_gems", "Buy this truck?", [call(SEL, "buyPlayer")], price_text="@price_value/TextLabel",
                               currency="gems"),
                loading("loading", "LoadingScreen", "LevelSelection", "loading_bar"),
                loading("loading_back", "LoadingScreenBack", "MainMenu", "loading_back_bar"),
            ]),
        ]}

if __name__ == '__main__':
    write(os.path.join(ASSETS, 'scenes', 'PlayerSelection.json'), scene())
