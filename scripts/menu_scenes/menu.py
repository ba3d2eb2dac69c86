#!/usr/bin/env python3
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui import *
import selection

MM = "@menu/MainMenu"
GS = "@settings/GraphicSetting"

def scheme_button(i, text, method, x):
    oid = "ctrl%d" % i
    return obj(oid, "Steering%d" % i, [rect((x, 0), (190, 110)), {"type": "Button", "on_click": [call(MM, method)]}], [
        image(oid + "_off", "Unchosen", [0.25, 0.3, 0.25, 1], (0, 0), (190, 110), children=[
            label(oid + "_off_label", "Label", text, (0, 0), (180, 40), 24)]),
        image(oid + "_on", "Chosen", [0.95, 0.6, 0.1, 1], (0, 0), (190, 110), active=False, children=[
            label(oid + "_on_label", "Label", text, (0, 0), (180, 40), 24)]),
    ])

def gfx_button(i, text, x):
    oid = "gfx%d" % i
    return obj(oid, "Quality%d" % i, [rect((x, 0), (190, 88)), {"type": "Button", "on_click": [call(GS, "updateGraphics", i)]}], [
        image(oid + "_on", "Chosen", [0.95, 0.6, 0.1, 1], (0, 0), (190, 88), active=False, children=[
            label(oid + "_on_label", "Label", text, (0, 0), (180, 40), 26)]),
        image(oid + "_off", "Unchosen", [0.25, 0.3, 0.25, 1], (0, 0), (190, 88), children=[
            label(oid + "_off_label", "Label", text, (0, 0), (180, 40), 26)]),
    ])

def settings():
    gs = {"type": "GraphicSetting", "lowGraphic": ["@gfx0_on", "@gfx0_off"], "mediumGraphic": ["@gfx1_on", "@gfx1_off"],
          "highGraphic": ["@gfx2_on", "@gfx2_off"]}
    d = dialog("settings", "SettingDialogue", "Settings", [
        label("sound_caption", "SoundCaption", "Sound", (-330, 140), (200, 36), 28),
        button("sound_off", "SoundOffButton", (-60, 140), (260, 88), [0.3, 0.75, 0.25, 1], [call(MM, "soundOff")], "Sound: on", 28, click=False),
        button("sound_on", "SoundOnButton", (-60, 140), (260, 88), [0.45, 0.45, 0.45, 1], [call(MM, "soundOn")], "Sound: off", 28, click=False, active=False),
        label("steer_caption", "SteeringCaption", "Steering", (-310, 20), (160, 36), 28),
        obj("steering", "Steering", [rect((80, 20), (640, 110))], [
            scheme_button(1, "Buttons", "setLeftRight", -210), scheme_button(2, "Tilt", "setTilt", 0),
            scheme_button(3, "Wheel", "setSteering", 210),
        ]),
        obj("steer_icon", "WheelIcon", [rect((-430, 20), (48, 48)), {"type": "Image", "color": [1, 1, 1, 1], "sprite": "wheel"},
                                        {"type": "ChangeSteeringPng", "CarSteeringSprite": "wheel", "ShipSteeringSprite": "circle",
                                         "SteeringImage": "@steer_icon/Image", "checkSteeringForShip": False}]),
        label("gfx_caption", "GraphicsCaption", "Graphics", (-330, -100), (200, 36), 28),
        obj("graphics", "Graphics", [rect((80, -100), (640, 88))], [gfx_button(0, "Low", -210), gfx_button(1, "Medium", 0), gfx_button(2, "High", 210)]),
        button("settings_close", "CloseButton", (0, -205), (220, 80), [0.95, 0.6, 0.1, 1], [show("settings", False)], "Done", 30),
    ], size=(920, 540), back="settings_close")
    d["components"].append(gs)
    return d

def exit_dialog():
    return dialog("exit", "ExitDialogue", "Quit the game?", [
        button("exit_yes", "YesButton", (-130, -80), (220, 96), [0.8, 0.25, 0.2, 1], [call(MM, "Exit")], "Quit", 32, click=False),
        button("exit_no", "NoButton", (130, -80), (220, 96), [0.3, 0.75, 0.25, 1], [show("exit", False)], "Stay", 32),
    ], size=(600, 340), back="exit_no")

def menu_env():
    env = selection.stage()
    for i, (x, z) in enumerate([(-3, -4), (-4.5, -3), (-3.8, -5.6)]):
        env["children"].append(mesh("hay%d" % i, "HayBale%d" % i, "Cylinder", "MenuHay", (x, 0.6, z), (1.2, 1.2, 1.2), rot=[0, 0, 90]))
    return env

def scene():
    menu = {"type": "MainMenu", "SettingDialogue": "@settings", "ExitDialogue": "@exit", "LoadingScreen": "@loading",
            "LoadingScreen1": "@loading", "MainEnv": "@env", "control1": ["@ctrl1_off", "@ctrl1_on"],
            "control2": ["@ctrl2_off", "@ctrl2_on"], "control3": ["@ctrl3_off", "@ctrl3_on"],
            "soundOffBtn": "@sound_off", "soundOnBtn": "@sound_on", "txt": "@coins/TextLabel"}
    cam = (2.0, 3.0, 9.0)
    assets = dict(AUDIO)
    assets.update({k: v for k, v in selection.scene()["assets"].items() if k.startswith("Stage")})
    assets["MenuHay"] = {"type": "Material", "color": [0.91, 0.78, 0.42, 1]}
    side = [
        button("rate", "RateButton", (20, 116), (200, 80), [0.2, 0.55, 0.75, 1], [call(MM, "playBtnSound"), call(MM, "rateus")], "Rate", 30, click=False, at="bottom_left"),
        button("more", "MoreGamesButton", (20, 20), (200, 80), [0.2, 0.55, 0.75, 1], [call(MM, "playBtnSound"), call(MM, "CP")], "More games", 28, click=False, at="bottom_left"),
        button("reward", "RewardCoinsButton", (20, 20), (300, 80), [0.55, 0.35, 0.85, 1], [call(MM, "playBtnSound"), call(MM, "RewardVideo")], "+500 coins (video)", 26, click=False, at="bottom_right"),
        button("settings_btn", "SettingsButton", (20, 84), (160, 80), [0.3, 0.3, 0.32, 1], [{"target": MM, "method": "DialogueOpen", "arg": "@settings"}], "Settings", 26, click=False, at="top_right"),
        button("quit", "QuitButton", (20, 20), (140, 80), [0.3, 0.3, 0.32, 1], [{"target": MM, "method": "DialogueOpen", "arg": "@exit"}], "Quit", 28, click=False, at="top_left"),
    ]
    return {
        "format": 1, "name": "MainMenu", "assets": assets,
        "objects": [
            obj("camera", "Main Camera", [{"type": "Camera", "field_of_view": 50, "background": [0.561, 0.827, 1, 1]}],
                position=list(cam), rotation=look(cam, (0, 1.5, -3))),
            sound_manager(),
            obj("menu", "MainMenuController", [menu]),
            menu_env(),
            obj("canvas", "Canvas", [{"type": "RectLayout", "size": [1280, 720]}], [
                label("title", "Title", "Herd Hauler", (0, BELOW_BANNER + 10), (700, 90), 80, [1, 0.9, 0.3, 1], at="top",
                      shadow=True),
] + balances() + [
                button("play", "PlayButton", (0, -20), (340, 110), [0.95, 0.6, 0.1, 1], [call(MM, "PlayBtn")], "Play", 48, click=False),
            ] + side + [settings(), exit_dialog(), loading("loading", "LoadingScreen", "PlayerSelection", "loading_bar")]),
        ]}

if __name__ == '__main__':
    write(os.path.join(ASSETS, 'scenes', 'MainMenu.json'), scene())
