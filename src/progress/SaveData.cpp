/*
 * Maps each stored property to one preference key: the getter supplies the default for a missing
 * key, and the setter writes the value as given.
 */
#include "progress/SaveData.h"

#include "platform/engine/Prefs.h"
#include "progress/ProgressKeys.h"

using engine::Prefs;
namespace keys = progress_keys;

SaveData& SaveData::Instance() {
    // Built once, on the first call, and it keeps its address afterwards; register_progress_types
    // relies on that when it registers pointers to the level indices.
    static SaveData instance;
    return instance;
}

int SaveData::Coins() const {
    return Prefs::get_int(keys::kCoins, 0);
}
void SaveData::Coins(int value) {
    Prefs::set_int(keys::kCoins, value);
    allCashUpdate.raise();
}

int SaveData::Gems() const {
    return Prefs::get_int(keys::kGems, 0);
}
// The write comes before the raise because CashUpdate's callback reads Gems() back to fill its
// label. Writing an unchanged value raises too.
void SaveData::Gems(int value) {
    Prefs::set_int(keys::kGems, value);
    allGemsUpdate.raise();
}

int SaveData::finalPlayer() const {
    return Prefs::get_int(keys::kSelectedPlayer, 0);
}
void SaveData::finalPlayer(int value) {
    Prefs::set_int(keys::kSelectedPlayer, value);
}

int SaveData::Level() const {
    return Prefs::get_int(keys::kLevel, 1);
}
void SaveData::Level(int value) {
    Prefs::set_int(keys::kLevel, value);
}

int SaveData::Levelship() const {
    return Prefs::get_int(keys::kLevelShip, 1);
}
void SaveData::Levelship(int value) {
    Prefs::set_int(keys::kLevelShip, value);
}

int SaveData::Levelstory() const {
    return Prefs::get_int(keys::kLevelStory, 1);
}
void SaveData::Levelstory(int value) {
    Prefs::set_int(keys::kLevelStory, value);
}

int SaveData::ModeID() const {
    return Prefs::get_int(keys::kPlayMode, 1);
}
void SaveData::ModeID(int value) {
    Prefs::set_int(keys::kPlayMode, value);
}
