// Level outcome: rewards, unlock counters, the completion and failure panels and their buttons.
#include <string>

#include "ads/AdsHandler.h"
#include "frontend/SoundManager.h"
#include "gameplay/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Platform.h"
#include "platform/web/UrlOpener.h"
#include "progress/SaveData.h"

namespace {

// The unlock counter and level index of a play mode; `counter` is null for modes without them.
struct ModeProgress {
    // Getter and setter are overloads of one SaveData name; the two member types here pick the
    // right one.
    int (SaveData::*get)() const = nullptr;
    void (SaveData::*set)(int) = nullptr;
    int* index = nullptr;
};

// Maps a play mode to its counter accessors and to the address of its index inside the SaveData
// singleton, so writing through `index` changes the shared progress itself. An unlisted mode gets
// three null pointers, and callers must test `index` before using any of them.
ModeProgress progress_of(int play_mode) {
    SaveData& save = SaveData::Instance();
    switch (play_mode) {
        case 1:
            return {&SaveData::Level, &SaveData::Level, &save.CurrentLevel};
        case 5:
            return {&SaveData::Levelship, &SaveData::Levelship, &save.CurrentLevelShip};
        case 6:
            return {&SaveData::Levelstory, &SaveData::Levelstory, &save.CurrentLevelHeleped};
        default:
            return {};
    }
}

}  // namespace

// The returned pointer refers to the element inside `levels`, not to a copy, so doubleTheReward
// can change the stored reward through it.
Level_Data* GameController::reward_entry() {
    const int level = SaveData::Instance().CurrentLevel;
    if (level >= 0 && level < static_cast<int>(levels.size())) return &levels[level];
    engine::log_error("GameController.levels has no entry " + std::to_string(level) +
                      " (SaveData.CurrentLevel); no reward is paid (\"" + object().path() + "\")");
    return nullptr;
}

void GameController::checkLevelReward() {
    Level_Data* entry = reward_entry();
    if (!entry) return;
    // A reward of 100 with 250 coins saved shows "100" and stores 350. An entry that is not reward
    // based, or whose amount is zero or less, pays nothing and falls through to hiding the coin
    // display.
    if (entry->isRewardBase && entry->coinReward > 0) {
        if (engine::TextLabel* label = element(Game_Elements.levelCompleteReward))
            label->set_text(std::to_string(entry->coinReward));
        SaveData& save = SaveData::Instance();
        save.Coins(save.Coins() + entry->coinReward);
        return;
    }
    set_element_active(Game_Elements.gameCompleteRewardCoinsObj, false);
    // A reward-based entry with no positive amount keeps its double button; only entries that are
    // not reward based lose it.
    if (!entry->isRewardBase) set_element_active(Game_Elements.doubleRewardBtn, false);
}

// Shared end of a won and a skipped level. The reward is paid before the mode is looked at, so a
// mode without progress still goes through checkLevelReward but gets no unlock, event or panel.
void GameController::completion(bool skipped) {
    checkLevelReward();
    SaveData& save = SaveData::Instance();
    const int play_mode = save.ModeID();
    const ModeProgress p = progress_of(play_mode);
    if (!p.index) return;
    const int counter = (save.*p.get)();
    // The counter is 1-based and the index 0-based, so only finishing the newest open level
    // unlocks another: index 2 with counter 3 stores 4, while replaying index 0 leaves 3. With 10
    // playable levels the last win raises the counter to 11, after which it stays.
    if (counter == *p.index + 1 && counter <= playableLevels) (save.*p.set)(counter + 1);
    set_element_active(Game_Elements.levelCompleteText, true);
    LevelCompleteEvent.invoke();
    // In play mode 6 the truck sound object is left as it is.
    if (play_mode != 6) engine::set_active(truckSound, false);
    start_sequence(skipped ? completeDialogueSkip() : completeDialogue());
}

void GameController::levelCompleted() {
    completion(false);
}

void GameController::levelCompletedSkip() {
    completion(true);
}

// A skipped level takes the same path as a won one, so it also pays the reward and can unlock the
// next level.
void GameController::SkipLevel() {
    levelCompletedSkip();
}

// Replaces the completion text, shown by completion(), with the panel after a one-second wait.
engine::Sequence GameController::completeDialogue() {
    co_await engine::wait_seconds(1);
    engine::set_active(Game_Elements.levelCompleteText, false);
    set_element_active(Game_Elements.LevelComplete, true);
}

engine::Sequence GameController::completeDialogueSkip() {
    co_await engine::wait_seconds(1);
    engine::set_active(Game_Elements.levelCompleteText, false);
    set_element_active(Game_Elements.LevelComplete, true);
}

// Relies on checkLevelReward having paid the single amount already. An entry of 100 becomes 200,
// the label shows 200 and only the missing 100 is added. The doubled value stays in the entry, so
// another call would start from 200; the button is hidden at the end.
void GameController::doubleTheReward() {
    Level_Data* entry = reward_entry();
    if (!entry) return;
    entry->coinReward *= 2;
    if (engine::TextLabel* label = element(Game_Elements.levelCompleteReward))
        label->set_text(std::to_string(entry->coinReward));
    SaveData& save = SaveData::Instance();
    save.Coins(save.Coins() + entry->coinReward / 2);
    set_element_active(Game_Elements.doubleRewardBtn, false);
}

void GameController::levelFail() {
    levelFail(FailReason::None);
}

void GameController::levelFail(FailReason reason) {
    engine::set_active(truckSound, false);
    show_failure(reason);
}

// The reason line is written before the failure text appears and the event fires. FailReason::None
// writes an empty string so that no earlier reason stays visible.
void GameController::show_failure(FailReason reason) {
    if (engine::TextLabel* line = failReasonText.get()) {
        switch (reason) {
            case FailReason::Hazard:
                line->set_text(failReasonHazard);
                break;
            case FailReason::Water:
                line->set_text(failReasonWater);
                break;
            case FailReason::Time:
                line->set_text(failReasonTime);
                break;
            case FailReason::None:
                line->set_text("");
                break;
        }
    }
    set_element_active(Game_Elements.levelFailedText, true);
    LevelFailedEvent.invoke();
    start_sequence(failedDialogue());
}

engine::Sequence GameController::failedDialogue() {
    // The interstitial is requested before the wait; without an AdsHandler the failure panel still
    // follows.
    if (AdsHandler* ads = engine::find_first<AdsHandler>()) ads->ShowInterstitialAd();
    co_await engine::wait_seconds(1);
    engine::set_active(Game_Elements.levelFailedText, false);
    set_element_active(Game_Elements.LevelFailed, true);
}

int GameController::next_level_index(int index, int counter, int playable) {
    // Both limits must hold: index 3 with counter 5 of 10 gives 4, but index 9, or any index once
    // the counter reaches 10, goes to the random draw.
    if (index < playable - 1 && counter < playable) return index + 1;
    // The last level is never drawn.
    return engine::Random::range(0, playable - 1);
}

void GameController::NextBtn() {
    // Undoes the zero time scale of gamePause, and does so before the early return for modes
    // without progress.
    engine::set_time_scale(1);
    SaveData& save = SaveData::Instance();
    const ModeProgress p = progress_of(save.ModeID());
    if (!p.index) return;
    SoundManager::playClick();
    int next = next_level_index(*p.index, (save.*p.get)(), playableLevels);
    // Story mode has fewer levels than the other modes: past its last one, Next draws one of its
    // own (never the last), as the other modes do once all their levels are open.
    const int story_levels = static_cast<int>(levelsHeleped.size());
    // With 5 story levels a computed index of 5 is redrawn from 0 to 3. With one level or none
    // there is no range to draw from, so the index is kept.
    if (save.ModeID() == 6 && next >= story_levels && story_levels > 1)
        next = engine::Random::range(0, story_levels - 1);
    *p.index = next;
    set_element_active(Game_Elements.LoadingScreen, true);
}

// Leaves the saved level index alone, so it still names the level just played when the loading
// screen comes up.
void GameController::restart() {
    engine::set_time_scale(1);
    SoundManager::playClick();
    set_element_active(Game_Elements.LoadingScreen, true);
}

void GameController::mainMenu() {
    engine::set_time_scale(1);
    SoundManager::playClick();
    set_active_required(&GameController::LoadingFake, true);
}

void GameController::gamePause() {
    set_element_active(Game_Elements.PauseMenu, true);
    // Time stays stopped until resume, restart, mainMenu or NextBtn sets the scale back to 1.
    engine::set_time_scale(0);
}

void GameController::resume() {
    engine::set_time_scale(1);
    set_element_active(Game_Elements.PauseMenu, false);
}

// Completes nothing by itself: the level is skipped only when the ad handler runs the callback,
// and without a handler the button does nothing.
void GameController::LevelSkipVideo() {
    AdsHandler* ads = engine::find_first<AdsHandler>();
    if (!ads) return;
    // The reward may arrive after this scene is gone; then it finds no controller and pays nothing.
    ads->ShowRewardedAdsBoth([self = engine::Ref<GameController>(this)] {
        if (GameController* controller = self.get()) controller->SkipLevel();
    });
}

void GameController::CP() {
    const std::string other = engine::Settings::get("cross_promotion.app_identifier");
    if (other.empty()) {
        engine::log_error("GameController.CP: setting \"cross_promotion.app_identifier\" is not set");
        return;
    }
    platform::open_url(engine::Settings::get("store.app_details_url", "market://details") + "?id=" + other);
}
