#pragma once
// One vehicle of the vehicle selection screen; its list index is the stored "selectedPlayer".

#include <string>

#include "platform/engine/SceneObject.h"

struct PlayerAttributes {
    int playerID = 0;                               // id in the ownership key "UnlockedPlayer<id>"
    engine::Ref<engine::SceneObject> PlayerObject;  // the model shown on the selection screen
    int Speed = 0;                                  // ratings, 0..100
    int Health = 0;
    int Acceleration = 0;
    bool Locked = false;  // not yet owned
    bool UnlockThroughGems = false;
    bool UnlockThroughWatchVideo = false;
    bool UnlockThroughCoins = false;  // wins over gems
    int CoinsPrice = 0;               // in coins, or in gems for a gems vehicle
    std::string playerStats;
};
