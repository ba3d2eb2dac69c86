/*
 * Hides the cargo models when the truck starts and, on request, restores light drag and moves the
 * truck to the current level's spot, while a shared reference lets code such as Mode5Controll
 * reach the live truck.
 */
#include "gameplay/truckObjects.h"

#include <string>

#include "gameplay/KitLink.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "progress/SaveData.h"

namespace {
constexpr float kDragAfterLoad = 0.1f;
}

void truckObjects::on_create() {
    instance = this;
}

void truckObjects::on_destroy() {
    // Only the registered truck clears the reference, so destroying an older truck after a newer
    // one was created leaves the newer one registered.
    if (instance.get() == this) instance = nullptr;
}

void truckObjects::on_start() {
    for (const auto& cargo : allObjects) engine::set_active(cargo, false);
}

void truckObjects::startAfterLoad() {
    kit::set_drag(&object(), kDragAfterLoad);
    const int level = SaveData::Instance().CurrentLevel;
    // A level outside the list and an unset entry both give nullptr: with 3 entries, level 2 is
    // looked up and level 3 is not.
    engine::SceneObject* spot =
        level >= 0 && level < static_cast<int>(allPositions.size()) ? allPositions[level].get() : nullptr;
    if (!spot) {
        engine::log_error("truckObjects.allPositions has no entry " + std::to_string(level) +
                          " (SaveData.CurrentLevel); the truck stays where it is (\"" + object().path() +
                          "\")");
        return;
    }
    kit::place(&object(), spot->position(), spot->rotation());
}
