// Level start and set-up: mode roots, vehicle, level tables, countdown and horn.
#include "gameplay/GameController.h"

#include <cmath>
#include <cstdlib>

#include "ads/AdsHandler.h"
#include "frontend/SoundManager.h"
#include "gameplay/KitLink.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "progress/ProgressKeys.h"
#include "progress/SaveData.h"
#include "selection/Level_Selections.h"

namespace {

constexpr int kCareerLevelRoots = 10;
constexpr int kStoryCutSceneWait = 20;

bool is_ship_level(int n) {
    return n == 2 || n == 5 || n == 8;
}

// True for 0, 1, 3, 4, 6, 7 and 9; together with is_ship_level this covers 0 to 9, and other
// numbers belong to neither.
bool is_truck_level_of_ship_mode(int n) {
    return n >= 0 && n < 10 && !is_ship_level(n);
}

// At least two digits, the sign in front: 5 -> "05", -1 -> "-01".
std::string two_digits(int v) {
    std::string digits = std::to_string(std::abs(v));
    if (digits.size() < 2) digits.insert(0, "0");
    return v < 0 ? "-" + digits : digits;
}

}  // namespace

// The vehicle group is hidden first, and the mode-specific steps below show it again where it is
// needed. checkModeStats sets the mode roots and control groups before a level or a vehicle is
// activated.
void GameController::on_start() {
    instance = this;
    set_active_required(&GameController::allPlayers, false);
    set_active_required(&GameController::env, true);
    // A short table is only reported; the level start goes on, and the later lookups check their
    // own index.
    const auto check_table = [&](const std::vector<Level_Data>& table, const char* name) {
        if (static_cast<int>(table.size()) < playableLevels)
            engine::log_error("GameController." + std::string(name) + " holds " +
                              std::to_string(table.size()) + " levels, fewer than playableLevels (" +
                              std::to_string(playableLevels) + ") (\"" + object().path() + "\")");
    };
    // The career table also holds every mode's reward and the spawn points of modes 2 and 6.
    check_table(levels, "levels");
    if (SaveData::Instance().ModeID() == 5) check_table(levelsShip, "levelsShip");
    checkModeStats();
    if (AdsHandler* ads = engine::find_first<AdsHandler>()) ads->Show_SmallBanner1();
    // These three can be called in a row because each tests the mode itself: the first acts in
    // modes 1, 2 and 6, the other two in mode 5.
    ActivePlayer();
    ActiveLevelShip();
    ActivePlayerShip();
    engine::set_active(Game_Elements.Timer, false);
    LevelStartEvent.invoke();
    // The first tick comes without delay and already subtracts a second, so a LevelTime of 60 is
    // first shown as 00:59.
    if (isTimerEnabled) invoke_repeating("GameTimer", 0, 1);
    if (SoundManager* sound = SoundManager::instance.get()) {
        sound->playGamePlaySound();
        sound->gamePlay = true;
    }
    // Levels up to 5 start the character at the first point, later ones at the second. If either
    // the character or the point is unset, SetPlayerPosition leaves things where they are.
    const bool early = SaveData::Instance().CurrentLevel < 6;
    if (engine::SceneObject* character = required(&GameController::characterPlayer))
        SetPlayerPosition(character, early ? required(&GameController::characterPoint1)
                                           : required(&GameController::characterPoint2));
    if (engine::Image* fuel = element(Game_Elements.fuelBar)) fuel->set_fill_amount(1);
    engine::set_time_scale(1);
    truckSound = engine::find_object("All Audio Sources");
    engine::set_active(truckSound, false);
}

// Finds the field's name by comparing addresses, so panel must point at a member of this
// controller's own Game_Elements; the address of a copy would be logged as "<unregistered field>".
void GameController::report_element(const void* panel) const {
    std::string name = "<unregistered field>";
    if (const engine::RecordInfo* record = engine::RecordTable<Game_Dialogues>::info)
        for (const engine::FieldInfo& f : record->fields)
            if (f.address && f.address(&Game_Elements) == panel) name = f.name;
    engine::log_error(type_name() + "." + field_name(&Game_Elements) + "." + name + " is not set (\"" +
                      object().path() + "\")");
}

void GameController::set_element_active(const engine::Ref<engine::SceneObject>& panel, bool active) const {
    if (engine::SceneObject* o = element(panel)) o->set_active(active);
}

// list is the address of the table member itself, from which field_name gets the name, and entry
// is the text after it: &levels with "[3].SpawnPoint" logs levels[3].SpawnPoint as not set.
void GameController::report_entry(const void* list, const std::string& entry) const {
    engine::log_error(type_name() + "." + field_name(list) + entry + " is not set (\"" + object().path() +
                      "\")");
}

// Another controller may have put itself into instance before this one is destroyed; the test
// keeps that newer reference.
void GameController::on_destroy() {
    if (instance.get() == this) instance = nullptr;
}

// Each argument has three states: 1 shows the group, 0 hides it, and a negative value leaves it
// alone. So (1, -1) shows the walking controls and does not touch the driving ones.
void GameController::set_control_groups(int on_foot, int driving) {
    if (on_foot >= 0) set_active_required(&GameController::characterController, on_foot == 1);
    if (driving >= 0) set_active_required(&GameController::carController, driving == 1);
}

// Modes 1, 5 and 6 show one of the three mode roots and hide the other two. Mode 2 leaves those
// roots alone and sets up the free-mode objects, and other values, including the 0 of a missing
// key, change nothing.
void GameController::checkModeStats() {
    const int mode = engine::Prefs::get_int(progress_keys::kMode, 0);
    SaveData& save = SaveData::Instance();
    const auto roots = [&](bool career, bool ship, bool story) {
        set_active_required(&GameController::LevelCareerMode, career);
        set_active_required(&GameController::LevelShipMode, ship);
        set_active_required(&GameController::LevelHelepedMode, story);
    };
    switch (mode) {
        case 1: {
            roots(true, false, false);
            const int level = save.CurrentLevel;
            // Outside 0 to 9 neither the level roots nor the control groups are changed.
            if (level < 0 || level >= kCareerLevelRoots) break;
            // Hides the whole list first, so that only the current level's root is shown
            // afterwards.
            for (const ObjectRef& root : allLevels) engine::set_active(root, false);
            if (level >= static_cast<int>(allLevels.size()))
                engine::log_error("GameController.allLevels has no entry " + std::to_string(level) +
                                  " (SaveData.CurrentLevel) (\"" + object().path() + "\")");
            else if (!allLevels[level])
                report_entry(&allLevels, "[" + std::to_string(level) + "]");
            else
                allLevels[level]->set_active(true);
            // Career levels 0 and 2 hide the walking controls and the others show them. This also
            // runs after a missing root has been reported.
            set_control_groups(level == 0 || level == 2 ? 0 : 1, -1);
            break;
        }
        case 2:
            for (const ObjectRef& o : freeMode) engine::set_active(o, false);
            set_active_required(&GameController::allPlayers, true);
            set_active_required(&GameController::MiniMap, false);
            set_control_groups(0, 1);
            set_active_required(&GameController::Coin_Check, true);
            set_active_required(&GameController::FreeModeMission, true);
            break;
        case 5:
            roots(false, true, false);
            break;
        case 6: {
            roots(false, false, true);
            const int level = save.CurrentLevelHeleped;
            // Story level 2 has no cut scene, so walking is possible at once. Levels 0, 1, 3 and 4
            // show CutScenes[level] and hide the walking controls until DelayLevel1cutScene brings
            // them back.
            if (level == 2) {
                set_control_groups(1, -1);
            } else if (level >= 0 && level <= 4) {
                if (level >= static_cast<int>(CutScenes.size())) {
                    engine::log_error("GameController.CutScenes has no entry " + std::to_string(level) +
                                      " (SaveData.CurrentLevelHeleped) (\"" + object().path() + "\")");
                    break;
                }
                // An empty slot is reported, but the delay below still runs; without it the
                // walking controls would stay hidden.
                if (!CutScenes[level]) report_entry(&CutScenes, "[" + std::to_string(level) + "]");
                engine::set_active(CutScenes[level], true);
                set_control_groups(0, -1);
                start_sequence(DelayLevel1cutScene(level));
            }
            break;
        }
        default:
            break;
    }
}

engine::Sequence GameController::DelayLevel1cutScene(int index) {
    co_await engine::wait_seconds(kStoryCutSceneWait);
    // The upper bound is tested again because the list may have changed during the wait. The
    // caller passes only indices from 0 to 4.
    if (index < static_cast<int>(CutScenes.size())) engine::set_active(CutScenes[index], false);
    set_control_groups(1, -1);
}

// Either argument may be null, so callers can pass the result of a lookup directly; the object
// then keeps its place.
void GameController::SetPlayerPosition(engine::SceneObject* player, engine::SceneObject* Position) {
    if (player && Position) kit::place(player, Position->position(), Position->rotation());
}

// Keeps the chosen vehicle and destroys the rest: with four entries and finalPlayer 2, entry 2 is
// shown, placed and set to driving, while 0, 1 and 3 are removed for good. Modes other than 1, 2
// and 6 return before anything is touched.
void GameController::ActivePlayer() {
    SaveData& save = SaveData::Instance();
    const int mode = save.ModeID();
    if (mode != 1 && mode != 2 && mode != 6) return;
    set_active_required(&GameController::allPlayers, true);
    const int chosen = save.finalPlayer();
    if (chosen < 0 || chosen >= static_cast<int>(players.size()))
        engine::log_error("GameController.players has no entry " + std::to_string(chosen) +
                          " (\"selectedPlayer\"); no vehicle is placed (\"" + object().path() + "\")");
    // Stays null when the level or its spawn point is missing; the vehicle is then still
    // activated, but not moved.
    engine::SceneObject* spawn = nullptr;
    const int level = save.CurrentLevel;
    if (level >= 0 && level < static_cast<int>(levels.size())) {
        spawn = levels[level].SpawnPoint.get();
        if (!spawn) report_entry(&levels, "[" + std::to_string(level) + "].SpawnPoint");
    } else {
        engine::log_error("GameController.levels has no entry " + std::to_string(level) +
                          " (SaveData.CurrentLevel); the vehicle stays where it is (\"" + object().path() +
                          "\")");
    }
    for (int i = 0; i < static_cast<int>(players.size()); ++i) {
        engine::SceneObject* vehicle = players[i].get();
        if (!vehicle) continue;
        if (i != chosen) {
            engine::destroy(vehicle);
            continue;
        }
        vehicle->set_active(true);
        SetPlayerPosition(vehicle, spawn);
        // Records the vehicle in play; ActivePlayerShip does the same for truck levels.
        Activeplayer = vehicle;
        if (!kit::set_driving(vehicle, true))
            engine::log_error("GameController: vehicle \"" + vehicle->path() +
                              "\" has no driving controller");
    }
}

// Ship mode mixes two kinds of level. Level 3 is a truck level: the ship is hidden and the chosen
// truck is placed. Level 5 is a ship level: the truck group and its camera rig are hidden and the
// ship is placed. Both take their spawn point from levelsShip, and a number outside 0 to 9
// activates neither.
void GameController::ActivePlayerShip() {
    SaveData& save = SaveData::Instance();
    if (save.ModeID() != 5) return;
    const int n = save.CurrentLevelShip;
    engine::SceneObject* spawn = nullptr;
    if (n >= 0 && n < static_cast<int>(levelsShip.size()))
        spawn = levelsShip[n].SpawnPoint.get();
    else if (n >= 0 && n < 10)
        engine::log_error("GameController.levelsShip has no entry " + std::to_string(n) +
                          " (SaveData.CurrentLevelShip) (\"" + object().path() + "\")");
    if (is_truck_level_of_ship_mode(n)) {
        set_active_required(&GameController::Shipplayer, false);
        set_active_required(&GameController::allPlayers, true);
        const int chosen = save.finalPlayer();
        for (int i = 0; i < static_cast<int>(players.size()); ++i) {
            engine::SceneObject* vehicle = players[i].get();
            if (!vehicle) continue;
            if (i != chosen) {
                engine::destroy(vehicle);
                continue;
            }
            vehicle->set_active(true);
            Activeplayer = vehicle;
            SetPlayerPosition(vehicle, spawn);
        }
    } else if (is_ship_level(n)) {
        engine::log_info("Current Level" + std::to_string(n));
        set_active_required(&GameController::VehicleCameraRig, false);
        set_active_required(&GameController::allPlayers, false);
        if (engine::SceneObject* ship = required(&GameController::Shipplayer)) {
            ship->set_active(true);
            SetPlayerPosition(ship, spawn);
        }
    }
}

// Shows one level of a table and destroys the objects and tasks of the others. With ten entries
// and index 3, entry 3 is shown, levelID becomes 3 and the other nine are removed. The chosen
// entry's task is left as it is, for activeLevelTask to show. A mode that does not match returns
// before anything changes.
void GameController::activate_table(int mode, std::vector<Level_Data>& table, const char* table_name,
                                    int index) {
    if (Level_Selections::ModeID != mode) return;
    engine::log_info("Mode Id is  :" + std::to_string(mode));
    if (index < 0 || index >= static_cast<int>(table.size()))
        engine::log_error("GameController." + std::string(table_name) + " has no entry " +
                          std::to_string(index) + "; no level is activated (\"" + object().path() + "\")");
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        if (i == index) {
            if (!table[i].LevelObject) report_entry(&table, "[" + std::to_string(i) + "].LevelObject");
            engine::set_active(table[i].LevelObject, true);
            levelID = i;
        } else {
            engine::destroy(table[i].LevelObject.get());
            engine::destroy(table[i].levelTask.get());
        }
    }
    // Runs after a bad index too, so the game is not left paused.
    engine::set_time_scale(1);
    engine::AudioListener::set_paused(false);
}

void GameController::ActiveLevel() {
    activate_table(1, levels, "levels", SaveData::Instance().CurrentLevel);
}

void GameController::ActiveLevelShip() {
    // The mode is tested here as well, because the control groups change before activate_table
    // makes its own test; without this line other modes would get the driving controls.
    if (Level_Selections::ModeID != 5) return;
    set_control_groups(0, 1);
    activate_table(5, levelsShip, "levelsShip", SaveData::Instance().CurrentLevelShip);
}

void GameController::ActiveLevelHeleped() {
    if (Level_Selections::ModeID != 6) return;
    // Hides the driving controls and leaves the walking ones alone, since checkModeStats and the
    // cut-scene delay decide about those.
    set_control_groups(-1, 0);
    activate_table(6, levelsHeleped, "levelsHeleped", SaveData::Instance().CurrentLevelHeleped);
}

void GameController::activeLevelTask() {
    // levelID is the index activate_table last showed, so a level has to be activated before its
    // task.
    if (levelID < 0 || levelID >= static_cast<int>(levels.size())) {
        engine::log_error("GameController.levels has no entry " + std::to_string(levelID) + " (levelID)");
        return;
    }
    if (!levels[levelID].levelTask) report_entry(&levels, "[" + std::to_string(levelID) + "].levelTask");
    engine::set_active(levels[levelID].levelTask, true);
}

// Drops the fraction, then splits: 125.9 becomes 125, minutes 2 and seconds 5, so "02:05". A time
// of -1 gives minutes 0 and seconds -1, so "00:-01".
std::string GameController::countdown_text(float level_time, int& minutes_out, int& seconds_out) {
    const int s = static_cast<int>(std::trunc(level_time));
    seconds_out = s % 60;
    minutes_out = s / 60;
    return two_digits(minutes_out) + ":" + two_digits(seconds_out);
}

void GameController::GameTimer() {
    // A paused tick is skipped whole, so no time is lost during the pause.
    if (TimerPaused) return;
    // The count stops at -1, not at 0. From a whole number such as 2 the ticks give 1, 0 and -1
    // and then stay there, so the test for 0 below calls show_failure on one tick only.
    if (LevelTime >= 0) LevelTime -= 1;
    time = countdown_text(LevelTime, minutes, seconds);
    engine::TextLabel* label = element(Game_Elements.Timer_txt);
    if (label) label->set_text(time);
    // The label turns red from 15 down to 1.
    if (LevelTime > 0 && LevelTime <= 15) {
        if (label) label->color = engine::Color{1, 0, 0, 1};
    } else if (LevelTime == 0) {
        show_failure(FailReason::Time);
    }
}

void GameController::hornPlay() {
    engine::log_diagnostic("playe");
    if (engine::AudioSource* horn = required(&GameController::hornSound)) horn->play();
}

void GameController::hornStop() {
    // Reads the reference directly, without a report: hornPlay already logs an unset horn.
    if (engine::AudioSource* horn = hornSound.get()) horn->stop();
}
