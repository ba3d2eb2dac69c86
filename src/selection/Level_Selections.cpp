/*
 * Adds interstitials, analytics and loading overlays to the shared selection screen. Career, ship
 * and story levels all start through start_level, which requests the ad, stores the index and then
 * shows the overlay.
 */
#include "selection/Level_Selections.h"

#include "ads/AdsHandler.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "progress/ProgressKeys.h"
#include "progress/SaveData.h"

void Level_Selections::on_create() {
    instance = this;
    // ModeID is static and would otherwise keep the mode tapped on an earlier screen.
    ModeID = 0;
}

void Level_Selections::open_story_mode() {
    hide_mode_and_level_panels();
    set_active_required(&Level_Selections::LevelSelectionHelped, true);
    engine::Prefs::set_int(progress_keys::kMode, 6);
}

void Level_Selections::start_level(int& slot, int level) {
    Show_Interstitial();
    // Stored before the overlay is shown, because the overlay loads the next scene.
    slot = level;
    set_active_required(&Level_Selections::LoadingScreen, true);
}

void Level_Selections::PlayLevelHeleped(int level) {
    set_active_required(&Level_Selections::LevelSelectionHelped, false);
    start_level(SaveData::Instance().CurrentLevelHeleped, level);
}

void Level_Selections::BackBtn() {
    set_active_required(&Level_Selections::LoadingScreen1, true);
}

void Level_Selections::Show_Interstitial() {
    if (AdsHandler* ads = engine::find_first<AdsHandler>()) ads->ShowInterstitialAd();
    // Scheduled even if no ad manager was found; Load_Interstitial searches again and does nothing
    // without one.
    invoke("Load_Interstitial", 0.5);
}

void Level_Selections::Load_Interstitial() {
    if (AdsHandler* ads = engine::find_first<AdsHandler>()) ads->LoadInterstitialAd();
}

void Level_Selections::report(const std::string& event) {
    platform::Analytics::log_event(event);
}
