#pragma once
// The game's scenes: the value is the scene's build index, the member's name is the scene's
// name (assets/scenes/NAME.json with "name": NAME).

#include <string>

#include "platform/engine/EnumNames.h"

enum class Scenes : int { Splash = 0, MainMenu = 1, PlayerSelection = 2, LevelSelection = 3, Gameplay = 4 };

// Every member with its name, in value order; the registry's enumeration is built from it.
inline constexpr engine::EnumNames<Scenes, 5> kSceneNames{{
    {"Splash", Scenes::Splash},
    {"MainMenu", Scenes::MainMenu},
    {"PlayerSelection", Scenes::PlayerSelection},
    {"LevelSelection", Scenes::LevelSelection},
    {"Gameplay", Scenes::Gameplay},
}};

// The name the engine loads the scene by; "" for a value that names no member.
std::string scene_name(Scenes scene);
