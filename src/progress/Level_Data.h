#pragma once
// One level of a level table (career, ship or story mode), indexed by the stored level index.

#include "platform/engine/SceneObject.h"

struct Level_Data {
    engine::Ref<engine::SceneObject> LevelObject;  // root of the level's own objects
    engine::Ref<engine::SceneObject> levelTask;    // the level's mission-step object
    engine::Ref<engine::SceneObject> SpawnPoint;   // where the vehicle is placed (its position and rotation)
    bool isRewardBase = false;                     // the level pays coinReward on completion
    int coinReward = 0;                            // coins paid when isRewardBase and above 0
};
