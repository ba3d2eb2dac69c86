/*
 * Binds text names to the progress types: records with their fields, the scene enumeration, the
 * CashUpdate component and the level indices kept in memory. register_progress_types is the entry
 * point, and its two helpers write to the same registry it is given. Types and fields are bound
 * through C++ types and member pointers, while the indices are bound by address to the one live
 * SaveData instance.
 */
#include "progress/register_progress.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Registry.h"
#include "progress/CashUpdate.h"
#include "progress/Game_Dialogues.h"
#include "progress/Level_Data.h"
#include "progress/PlayerAttributes.h"
#include "progress/SaveData.h"
#include "progress/Scenes.h"
#include "progress/Selection_Elements.h"
#include "progress/TyresModel.h"
#include "progress/playerStats.h"

namespace {

// Each field pairs a string with a member pointer. The compiler checks that the member exists but
// not that the string matches it, so renaming a member leaves its registered name unchanged, and a
// new struct member stays unregistered until it gets a line here.
void register_records(engine::Registry& reg) {
    reg.record<Level_Data>("Level_Data")
        .field("LevelObject", &Level_Data::LevelObject)
        .field("levelTask", &Level_Data::levelTask)
        .field("SpawnPoint", &Level_Data::SpawnPoint)
        .field("isRewardBase", &Level_Data::isRewardBase)
        .field("coinReward", &Level_Data::coinReward);
    reg.record<Game_Dialogues>("Game_Dialogues")
        .field("levelCompleteText", &Game_Dialogues::levelCompleteText)
        .field("LevelComplete", &Game_Dialogues::LevelComplete)
        .field("levelFailedText", &Game_Dialogues::levelFailedText)
        .field("LevelFailed", &Game_Dialogues::LevelFailed)
        .field("levelCompleteGem", &Game_Dialogues::levelCompleteGem)
        .field("levelCompleteReward", &Game_Dialogues::levelCompleteReward)
        .field("gameCompleteRewardCoinsObj", &Game_Dialogues::gameCompleteRewardCoinsObj)
        .field("doubleRewardBtn", &Game_Dialogues::doubleRewardBtn)
        .field("PauseMenu", &Game_Dialogues::PauseMenu)
        .field("LoadingScreen", &Game_Dialogues::LoadingScreen)
        .field("Timer", &Game_Dialogues::Timer)
        .field("Timer_txt", &Game_Dialogues::Timer_txt)
        .field("objectivePanel", &Game_Dialogues::objectivePanel)
        .field("objectiveText", &Game_Dialogues::objectiveText)
        .field("fuelBar", &Game_Dialogues::fuelBar);
    // The "playerStats" field here is a std::string member of the vehicle; the record of that name
    // registered further down is a separate struct that holds materials.
    reg.record<PlayerAttributes>("PlayerAttributes")
        .field("playerID", &PlayerAttributes::playerID)
        .field("PlayerObject", &PlayerAttributes::PlayerObject)
        .field("Speed", &PlayerAttributes::Speed)
        .field("Health", &PlayerAttributes::Health)
        .field("Acceleration", &PlayerAttributes::Acceleration)
        .field("Locked", &PlayerAttributes::Locked)
        .field("UnlockThroughGems", &PlayerAttributes::UnlockThroughGems)
        .field("UnlockThroughWatchVideo", &PlayerAttributes::UnlockThroughWatchVideo)
        .field("UnlockThroughCoins", &PlayerAttributes::UnlockThroughCoins)
        .field("CoinsPrice", &PlayerAttributes::CoinsPrice)
        .field("playerStats", &PlayerAttributes::playerStats);
    reg.record<Selection_Elements>("Selection_Elements")
        .field("LoadingScreen", &Selection_Elements::LoadingScreen)
        .field("Speed_Bar", &Selection_Elements::Speed_Bar)
        .field("Handling_Bar", &Selection_Elements::Handling_Bar)
        .field("Acceleration_Bar", &Selection_Elements::Acceleration_Bar)
        .field("PlayBtn", &Selection_Elements::PlayBtn)
        .field("NextBtn", &Selection_Elements::NextBtn)
        .field("PrevBtn", &Selection_Elements::PrevBtn)
        .field("BuyButton", &Selection_Elements::BuyButton)
        .field("buywithGems", &Selection_Elements::buywithGems)
        .field("buywithWatchVideo", &Selection_Elements::buywithWatchVideo)
        .field("playerPrice", &Selection_Elements::playerPrice)
        .field("priceObject", &Selection_Elements::priceObject)
        .field("customizedButton", &Selection_Elements::customizedButton);
    reg.record<playerStats>("playerStats").field("playerMat", &playerStats::playerMat);
    reg.record<TyresModel>("TyresModel")
        .field("name", &TyresModel::name)
        .field("Models", &TyresModel::Models);
}

void register_scenes(engine::Registry& reg) {
    // Uses the same table as scene_name, so both agree on every name.
    reg.enumeration<Scenes>("Scenes", kSceneNames);
}

}  // namespace

void register_progress_types(engine::Registry& reg) {
    register_scenes(reg);
    register_records(reg);
    // subscription_ is left out of the fields: it is a runtime token that on_enable resets and
    // sets itself.
    reg.component<CashUpdate>("CashUpdate")
        .field("CashText", &CashUpdate::CashText)
        .field("GemsText", &CashUpdate::GemsText)
        .field("cash", &CashUpdate::cash)
        .field("gems", &CashUpdate::gems)
        .method("updateCash", &CashUpdate::updateCash);
    // Creates the instance if nothing has used it yet.
    SaveData& save = SaveData::Instance();
    // Registers the address, not the present value, so later changes to the index show through it.
    // The pointer stays good because the instance is never replaced. Coins, Gems and the other
    // stored properties have no data member to point at.
    reg.global("SaveData.CurrentLevel", &save.CurrentLevel);
    reg.global("SaveData.CurrentLevelShip", &save.CurrentLevelShip);
    reg.global("SaveData.CurrentLevelHeleped", &save.CurrentLevelHeleped);
}
