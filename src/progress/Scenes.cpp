#include "progress/Scenes.h"

std::string scene_name(Scenes scene) {
    for (const auto& [name, value] : kSceneNames)
        if (value == scene) return name;
    return {};
}
