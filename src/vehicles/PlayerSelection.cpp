/*
 * Runs the vehicle selection stage, where `current` is an index into Players and GetPlayerInfo()
 * redraws models, buttons, price and arrows from it. Browsing and unlocking change the state first
 * and then call GetPlayerInfo(). Ownership is kept in the preference store under each vehicle's
 * playerID, and Locked is a copy of it that is refreshed for entries after the first. on_update()
 * eases the stat bars and, while defaultPosition is set, the camera. The play methods save the
 * chosen index in SaveData, and LevelStart() loads the next scene.
 */
#include "vehicles/PlayerSelection.h"

#include <string>

#include "ads/AdsHandler.h"
#include "frontend/LoadScene.h"
#include "frontend/NamedRefs.h"
#include "frontend/SoundManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "progress/SaveData.h"
#include "vehicles/CustomizationKeys.h"

namespace {

namespace keys = vehicle_keys;
using engine::Quat;
using engine::Vec3;

// Both rates are shares of the remaining gap closed per call at time scale 1.
constexpr float kBarRate = 0.3f;
constexpr float kCameraRate = 0.5f;

void show_button(const engine::Ref<engine::Button>& b, bool on, const engine::Component& owner,
                 std::string_view field) {
    if (engine::Button* button = required_named(b, owner, field)) button->object().set_active(on);
}

void show(const engine::Ref<engine::SceneObject>& o, bool on, const engine::Component& owner,
          std::string_view field) {
    set_active_named(o, on, owner, field);
}

// Time scale times rate, held within 0 to 1: rate 0.3 gives 0.3 at scale 1 and 0 at scale 0, which
// freezes the motion. The upper limit keeps a step from passing its target.
float frame_factor(float rate) {
    return engine::clamp01(static_cast<float>(engine::time_scale()) * rate);
}

// Stats run on a scale of 100 and fills on a scale of 1. With stat 80 and k 0.3 an empty bar goes
// to 0.24, then 0.408, and closes in on 0.8.
void approach_fill(engine::Image* bar, int stat, float k) {
    if (!bar) return;
    const float fill = bar->fill_amount();
    bar->set_fill_amount(fill + (static_cast<float>(stat) / 100.0f - fill) * k);
}

// Turns a part k of the way from a to b. A quaternion and its negative describe the same rotation,
// so flipping b on a negative dot product changes only the path taken.
Quat blend(const Quat& a, Quat b, float k) {
    // The shorter way round.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
    // A linear mix is shorter than unit length between different rotations, so it is scaled back
    // to 1. A mix of almost no length cannot be scaled and gives the target instead.
    Quat q{a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k, a.w + (b.w - a.w) * k};
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return len > 1e-8f ? Quat{q.x / len, q.y / len, q.z / len, q.w / len} : b;
}

}  // namespace

// One easing step, used by this screen and by the customization panel. At factor 0.5 a camera 8
// units away is 4, then 2, then 1 unit from the target.
void approach_pose(engine::SceneObject& camera, const engine::SceneObject& target, float rate) {
    const float k = frame_factor(rate);
    const Vec3 p = camera.position();
    camera.set_position(p + (target.position() - p) * k);
    camera.set_rotation(blend(camera.rotation(), target.rotation(), k));
}

// Null when `current` names no entry, which includes an empty list. The pointer leads into
// Players, so it must not be kept across a change of that vector's size.
PlayerAttributes* PlayerSelection::shown() {
    if (current < 0 || current >= static_cast<int>(Players.size())) return nullptr;
    return &Players[static_cast<std::size_t>(current)];
}

void PlayerSelection::on_create() {
    // Set on creation because the customization panel reaches the camera and the current index
    // through it.
    instance = this;
    show(MainEnv, true, *this, "MainEnv");
}

void PlayerSelection::on_start() {
    // frame_factor() multiplies by the time scale, so a scale of 0 left from earlier would hold
    // the bars and the camera still.
    engine::set_time_scale(1);
    GetPlayerInfo();
    if (SoundManager* sound = SoundManager::instance.get()) {
        sound->playMainMenuSound();
        sound->gamePlay = false;
    }
    platform::Analytics::log_event("PlayerSelecion");
}

void PlayerSelection::on_update() {
    const float k = frame_factor(kBarRate);
    if (const PlayerAttributes* v = shown()) {
        approach_fill(
            required_named_once(Selection_UI.Speed_Bar, *this, "Selection_UI.Speed_Bar", bars_reported_),
            v->Speed, k);
        approach_fill(required_named_once(Selection_UI.Handling_Bar, *this, "Selection_UI.Handling_Bar",
                                          bars_reported_),
                      v->Health, k);
        approach_fill(required_named_once(Selection_UI.Acceleration_Bar, *this,
                                          "Selection_UI.Acceleration_Bar", bars_reported_),
                      v->Acceleration, k);
    }
    // With the flag off the camera is left alone, so the customization panel can move it without a
    // second pull; that panel sets the flag when it is disabled.
    if (!defaultPosition) return;
    engine::SceneObject* camera = required_named_once(mainCamera, *this, "mainCamera", camera_reported_);
    engine::SceneObject* rest =
        required_named_once(cameraDefaultPosition, *this, "cameraDefaultPosition", camera_reported_);
    if (camera && rest) approach_pose(*camera, *rest, kCameraRate);
}

// Brings the whole screen in line with `current`. Call it after changing the index or an unlock,
// since it reads both and remembers nothing between calls.
void PlayerSelection::GetPlayerInfo() {
    PlayerAttributes* v = shown();
    if (!v) {
        engine::log_error("PlayerSelection: current is " + std::to_string(current) + " but the list holds " +
                          std::to_string(Players.size()) + " vehicles (\"" + object().path() + "\")");
        return;
    }
    // Enabling the model also makes its PlayerCustomization the `instance` that the customization
    // panel works on.
    for (std::size_t i = 0; i < Players.size(); ++i)
        engine::set_active(Players[i].PlayerObject, static_cast<int>(i) == current);
    // Sets the buttons by unlock kind alone; the branch for an owned vehicle further down hides
    // them again, so this has to come first.
    show_unlock_buttons(*v);
    if (engine::TextLabel* price =
            required_named(Selection_UI.playerPrice, *this, "Selection_UI.playerPrice"))
        price->set_text(std::to_string(v->CoinsPrice));
    // Must run before Locked is read below. `v` points into the list, so it sees the refreshed
    // value.
    checkPlayerPurchasing();
    if (v->Locked) {
        show_button(Selection_UI.PlayBtn, false, *this, "Selection_UI.PlayBtn");
        show(WatchVideoUnlockBtn, true, *this, "WatchVideoUnlockBtn");
        show(Selection_UI.priceObject, true, *this, "Selection_UI.priceObject");
    } else {
        show_button(Selection_UI.PlayBtn, true, *this, "Selection_UI.PlayBtn");
        show_button(Selection_UI.BuyButton, false, *this, "Selection_UI.BuyButton");
        show_button(Selection_UI.buywithGems, false, *this, "Selection_UI.buywithGems");
        show_button(Selection_UI.buywithWatchVideo, false, *this, "Selection_UI.buywithWatchVideo");
        show(Selection_UI.priceObject, false, *this, "Selection_UI.priceObject");
    }
    if (ifCustomization)
        show(Selection_UI.customizedButton, !v->Locked, *this, "Selection_UI.customizedButton");
    // With three vehicles, index 0 shows only the next arrow, index 1 both, and index 2 only the
    // previous one.
    show(Selection_UI.PrevBtn, current > 0, *this, "Selection_UI.PrevBtn");
    show(Selection_UI.NextBtn, current < static_cast<int>(Players.size()) - 1, *this, "Selection_UI.NextBtn");
}

// Shows at most one way to unlock, in the order coins, gems, video. A vehicle flagged for both
// coins and gems offers coins, matching the order of the tests in buyPlayer().
void PlayerSelection::show_unlock_buttons(const PlayerAttributes& v) {
    const bool coins = v.UnlockThroughCoins;
    const bool gems = !coins && v.UnlockThroughGems;
    const bool video = !coins && !gems && v.UnlockThroughWatchVideo;
    show_button(Selection_UI.BuyButton, coins, *this, "Selection_UI.BuyButton");
    show_button(Selection_UI.buywithGems, gems, *this, "Selection_UI.buywithGems");
    show_button(Selection_UI.buywithWatchVideo, video, *this, "Selection_UI.buywithWatchVideo");
}

// Begins at 1, so the first vehicle keeps the Locked value it already has. A missing key reads as
// empty text and means locked.
void PlayerSelection::checkPlayerPurchasing() {
    for (std::size_t i = 1; i < Players.size(); ++i)
        Players[i].Locked =
            engine::Prefs::get_string(keys::unlocked_player(Players[i].playerID), "") != keys::kPurchased;
}

void PlayerSelection::Next() {
    // The button is hidden at the last vehicle; a stray call stays on it.
    if (current + 1 >= static_cast<int>(Players.size())) return;
    ++current;
    GetPlayerInfo();
    playBtnSound();
}

void PlayerSelection::Previous() {
    if (current <= 0) return;
    --current;
    GetPlayerInfo();
    playBtnSound();
}

// CoinsPrice is the price in either currency. With 500 coins and a price of 300 the balance
// becomes 200, and a balance equal to the price is enough.
void PlayerSelection::buyPlayer() {
    PlayerAttributes* v = shown();
    if (!v) return;
    if (v->CoinsPrice < 0 && (v->UnlockThroughCoins || v->UnlockThroughGems)) {
        // Paying a negative price would add to the balance.
        engine::log_error("PlayerSelection: vehicle " + std::to_string(current) + " has the price " +
                          std::to_string(v->CoinsPrice) + "; it is not sold");
        return;
    }
    SaveData& save = SaveData::Instance();
    if (v->UnlockThroughCoins) {
        if (save.Coins() < v->CoinsPrice) {
            show(insufficientPanel, true, *this, "insufficientPanel");
            return;
        }
        save.Coins(save.Coins() - v->CoinsPrice);
    } else if (v->UnlockThroughGems) {
        if (save.Gems() < v->CoinsPrice) return;
        save.Gems(save.Gems() - v->CoinsPrice);
    } else {
        return;
    }
    // Reached only after payment. The key has to be written before GetPlayerInfo(), which reads it
    // again to set Locked.
    unlock(*v);
    GetPlayerInfo();
    playBtnSound();
    onPurchased.invoke();
}

// Writes the store and the copy in the list. The refresh skips entry 0, so for that vehicle the
// copy set here is what the screen goes by.
void PlayerSelection::unlock(PlayerAttributes& v) {
    engine::Prefs::set_string(keys::unlocked_player(v.playerID), keys::kPurchased);
    v.Locked = false;
}

void PlayerSelection::UnlockPlayerWatchVideo() {
    AdsHandler* ads = engine::find_first<AdsHandler>();
    if (!ads) return;
    // The reward can arrive after this screen is gone, so the callback holds a Ref and checks it
    // instead of capturing `this`.
    ads->ShowRewardedAdsBoth([self = engine::Ref<PlayerSelection>(this)] {
        if (PlayerSelection* screen = self.get()) screen->buyWithWatchVideo();
    });
}

void PlayerSelection::buyWithWatchVideo() {
    show(WatchVideoUnlockBtn, true, *this, "WatchVideoUnlockBtn");
    engine::set_time_scale(1);
    // Whichever vehicle is on show when the reward arrives, whatever its unlock kind.
    PlayerAttributes* v = shown();
    if (!v) return;
    unlock(*v);
    GetPlayerInfo();
    playBtnSound();
    onPurchased.invoke();
}

void PlayerSelection::PlayLevel() {
    playBtnSound();
    // Saves the position in the list, not the vehicle's playerID, so reordering Players changes
    // what a saved number means.
    SaveData::Instance().finalPlayer(current);
    show(Selection_UI.LoadingScreen, true, *this, "Selection_UI.LoadingScreen");
}

void PlayerSelection::PlayLevelShip() {
    playBtnSound();
    SaveData::Instance().finalPlayer(currentShip);
    show(Selection_UI.LoadingScreen, true, *this, "Selection_UI.LoadingScreen");
}

// Saves its own index as the other two play methods do, but leaves the loading overlay alone.
void PlayerSelection::PlayLevelHeleped() {
    playBtnSound();
    SaveData::Instance().finalPlayer(currentHeleped);
}

void PlayerSelection::BackBtn() {
    playBtnSound();
    BackToMenu();
}

// Only raises the overlay; no scene is loaded from here.
void PlayerSelection::BackToMenu() {
    show(LoadingScreen1, true, *this, "LoadingScreen1");
}

void PlayerSelection::cutmizationActive() {
    playBtnSound();
    onCustomization.invoke();
}

void PlayerSelection::playBtnSound() {
    SoundManager::playClick();
}

engine::Sequence PlayerSelection::LevelStart() {
    engine::Engine* e = engine::Engine::current();
    if (!e) co_return;
    // The name is kept in a static of LoadScene, so it can still be read after this sequence ends.
    LoadScene::SceneName = scene_name(NextScene);
    async = e->load_scene_async(LoadScene::SceneName);
    // The wait captures this local copy by value, so it keeps watching the same load even if the
    // `async` member is assigned again.
    auto load = async;
    // A failed load ends the wait as well; testing done() alone could leave the sequence waiting
    // forever.
    auto done = engine::wait_until([load] { return load->done() || load->failed(); });
    co_await done;
}
