/*
 * Looks names up in kSceneNames, so a new scene needs an entry there.
 */
#include "progress/Scenes.h"

std::string scene_name(Scenes scene) {
    return engine::enum_name(kSceneNames, scene, "");
}
