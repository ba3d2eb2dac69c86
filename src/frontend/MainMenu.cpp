/*
 * Restores the stored sound and steering choices when the menu opens and handles its buttons.
 * on_start resets the time scale, hides the dialogues, then applies the settings through the same
 * soundOn, soundOff and choose_scheme that the buttons use, so a restored value is also written
 * back. Steering is driven by the kSchemes table. Rewards, store pages and dialogues are separate
 * requests that share no state with the settings.
 */
#include "frontend/MainMenu.h"

#include <climits>

#include "ads/AdsHandler.h"
#include "frontend/MenuKeys.h"
#include "frontend/NamedRefs.h"
#include "frontend/SoundManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Platform.h"
#include "platform/engine/Prefs.h"
#include "platform/kits/Kits.h"
#include "platform/vehicle_kit/ControlScheme.h"
#include "platform/web/UrlOpener.h"
#include "progress/ProgressKeys.h"

namespace {

namespace keys = menu_keys;
using vehicle_kit::MobileControlScheme;

struct Scheme {
    int value;
    MobileControlScheme kit;
    MainMenu::SchemeLook MainMenu::*look;
    const char* field;
};
// Rows are found by their value, not by position, because the stored numbers start at 1.
constexpr Scheme kSchemes[] = {
    {1, MobileControlScheme::TouchButtons, &MainMenu::control1, "control1"},
    {2, MobileControlScheme::Tilt, &MainMenu::control2, "control2"},
    {3, MobileControlScheme::SteeringWheel, &MainMenu::control3, "control3"},
};

// The store's app-details address for `identifier`.
std::string store_page(const std::string& identifier) {
    return engine::Settings::get("store.app_details_url", "market://details") + "?id=" + identifier;
}

}  // namespace

// Sound is applied before steering because choose_scheme plays a click: with "off" stored, the
// volume is already 0 when that click comes.
void MainMenu::on_start() {
    set_active_required(&MainMenu::MainEnv, true);
    engine::set_time_scale(1);
    InitializeUI();
    apply_stored_sound();
    if (SoundManager* sound = SoundManager::instance.get()) {
        sound->playMainMenuSound();
        sound->gamePlay = false;
    }
    apply_stored_control();
    platform::Analytics::log_event("MainMenu");
}

void MainMenu::on_update() {
    if (kits::BackKey::held() && engine::Platform::name() == "Android")
        set_active_required(&MainMenu::ExitDialogue, true);
}

// A missing key goes through soundOn, which stores "on", so later starts find a value. Text other
// than "on" and "off" changes neither the volume nor the two buttons.
void MainMenu::apply_stored_sound() {
    if (!engine::Prefs::has_key(keys::kSound)) return soundOn();
    const std::string value = engine::Prefs::get_string(keys::kSound, "");
    if (value == keys::kSoundOn) return soundOn();
    if (value == keys::kSoundOff) return soundOff();
    engine::log_error("MainMenu: stored \"sound\" is not \"on\" or \"off\"; the volume stays " +
                      std::to_string(engine::AudioListener::volume()));
}

// A missing key counts as 1. A stored 2 selects tilt; a stored 7 matches no row, so it is logged
// and the scheme, the buttons and the stored value stay as they are.
void MainMenu::apply_stored_control() {
    // A value of another type reads as the sentinel, never as the default scheme.
    const int value =
        engine::Prefs::has_key(keys::kControl) ? engine::Prefs::get_int(keys::kControl, INT_MIN) : 1;
    for (const Scheme& s : kSchemes)
        if (s.value == value) return choose_scheme(value);
    engine::log_error(std::string("MainMenu: stored \"control\" ") +
                      (value == INT_MIN ? "is not a number" : "is " + std::to_string(value)) +
                      ", not 1, 2 or 3; the steering scheme stays " +
                      vehicle_kit::ControlScheme::name(vehicle_kit::ControlScheme::current()));
}

void MainMenu::InitializeUI() {
    set_active_required(&MainMenu::SettingDialogue, false);
    set_active_required(&MainMenu::ExitDialogue, false);
    set_active_required(&MainMenu::LoadingScreen, false);
}

void MainMenu::soundOn() {
    engine::AudioListener::set_volume(1);
    set_active_required(&MainMenu::soundOffBtn, true);
    set_active_required(&MainMenu::soundOnBtn, false);
    engine::Prefs::set_string(keys::kSound, keys::kSoundOn);
}

void MainMenu::soundOff() {
    engine::AudioListener::set_volume(0);
    set_active_required(&MainMenu::soundOffBtn, false);
    set_active_required(&MainMenu::soundOnBtn, true);
    engine::Prefs::set_string(keys::kSound, keys::kSoundOff);
}

// Expects a value listed in kSchemes. The loop runs over all rows so the old choice is cleared:
// with 2, control2 shows element 1 while control1 and control3 show element 0. This element order
// is the reverse of GraphicSetting's.
void MainMenu::choose_scheme(int value) {
    SoundManager::playClick();
    engine::Prefs::set_int(keys::kControl, value);
    for (const Scheme& s : kSchemes) {
        const bool chosen = s.value == value;
        const SchemeLook& look = this->*s.look;
        const std::string field = s.field;
        set_active_named(look[0], !chosen, *this, field + "[0]");
        set_active_named(look[1], chosen, *this, field + "[1]");
        if (chosen) vehicle_kit::ControlScheme::set(s.kit);
    }
}

void MainMenu::setLeftRight() {
    choose_scheme(1);
}
void MainMenu::setTilt() {
    choose_scheme(2);
}
void MainMenu::setSteering() {
    choose_scheme(3);
}

void MainMenu::RewardVideo() {
    AdsHandler* ads = engine::find_first<AdsHandler>();
    if (!ads) return;
    // The callback holds a Ref instead of a bare this, because it may run after the menu is gone;
    // get() then gives null and no coins are paid.
    ads->ShowRewardedAdsBoth([self = engine::Ref<MainMenu>(this)] {
        if (MainMenu* menu = self.get()) menu->Getcoin();
    });
}

// A missing balance counts as 0, and 1200 becomes 1700. The sum is stored before the label is
// looked up, so an unset label does not cost the player the reward.
void MainMenu::Getcoin() {
    const int coins = engine::Prefs::get_int(progress_keys::kCoins, 0) + kRewardCoins;
    engine::Prefs::set_int(progress_keys::kCoins, coins);
    if (engine::TextLabel* label = required(&MainMenu::txt)) label->set_text(std::to_string(coins));
}

// Only shows the overlay; this method starts no scene load itself.
void MainMenu::PlayBtn() {
    SoundManager::playClick();
    set_active_required(&MainMenu::LoadingScreen1, true);
}

void MainMenu::playBtnSound() {
    SoundManager::playClick();
}

void MainMenu::openLink(const std::string& link) {
    SoundManager::playClick();
    platform::open_url(link);
}

void MainMenu::DialogueOpen(engine::SceneObject* dialogue) {
    SoundManager::playClick();
    // The dialogue arrives as an argument and not as a field of this component, so it is checked
    // here instead of through set_active_required.
    if (dialogue)
        dialogue->set_active(true);
    else
        engine::log_error("MainMenu.DialogueOpen: no dialogue set on the button (\"" + object().path() +
                          "\")");
}

void MainMenu::Exit() {
    SoundManager::playClick();
    engine::Platform::quit();
}

void MainMenu::rateus() {
    platform::open_url(store_page(engine::Platform::identifier()));
}

void MainMenu::CP() {
    const std::string other = engine::Settings::get("cross_promotion.app_identifier");
    // There is no default identifier, so without the setting no page is opened.
    if (other.empty()) {
        engine::log_error("MainMenu.CP: setting \"cross_promotion.app_identifier\" is not set");
        return;
    }
    platform::open_url(store_page(other));
}
