#pragma once
// Controls of the simulated ad networks (primary, its consent platform, secondary): the active
// behaviour profile, the clock their latencies run on, the full-screen overlay and the banner views
// the window draws, and a reset for test isolation. The networks start with the built-in default
// profile (AdProfile.h: everything fills) on a steady clock. Call these from the main thread
// (is_callback_thread from anywhere).
//
// A typical headless frame:  clock->advance(unscaled_dt);  engine::MainThreadQueue::instance().drain();

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads_sdk/AdProfile.h"
#include "platform/ads_sdk/BannerView.h"
#include "platform/ads_sdk/Clock.h"

namespace platform::ads {

// The full-screen ad on screen: what the window draws over the game.
struct AdOverlay {
    std::uint64_t id = 0;
    AdFormat format = AdFormat::Interstitial;  // Interstitial or Rewarded for the secondary network
    AdNetwork network = AdNetwork::Primary;
    std::string unit;  // ad unit, or the secondary network's placement id
    double duration = 0.0;
    double seconds_left = 0.0;  // on the sim clock, when the snapshot was taken
    bool ran_to_end = false;    // its time is up (a rewarded ad has granted its reward)

    // The close button. Closed before its end, a rewarded ad grants nothing (the secondary network
    // reports SKIPPED). Does nothing when this overlay is no longer up.
    void close() const;
    // A tap on the ad: the network's clicked callback.
    void click() const;
};

// One banner view, as the window draws it.
struct BannerInfo {
    std::uint64_t id = 0;
    std::string unit;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    bool visible = false;
    bool loaded = false;

    // A tap on the banner (only a visible, loaded one reacts).
    void click() const;
};

class AdNetworks {
public:
    // Makes assets_dir/ads/NAME.json (NAME: letters, digits, '-', '_') the active profile. A bad
    // or missing file is reported with engine::log_error as "ads profile NAME: FILE: POINTER:
    // message" and the previous profile stays. Calls already made keep the behaviour they started
    // with; later calls use the new profile.
    static bool load_profile(const std::filesystem::path& assets_dir, std::string_view name);
    // The profile's name, "default" for the built-in one.
    static std::string profile_name();
    static std::shared_ptr<const AdProfile> profile();

    // Runs latencies and ad durations on `clock` from now on; pending callbacks keep the time they
    // still had to wait. A ManualClock delivers callbacks only inside its advance().
    static void use_clock(std::shared_ptr<Clock> clock);
    static std::shared_ptr<Clock> clock();

    // The full-screen ad on screen, if any.
    static std::optional<AdOverlay> overlay();
    // The same into `out`, reusing its storage (a frame that draws the overlay allocates
    // nothing); false, with `out` untouched, when no overlay is up.
    static bool overlay(AdOverlay& out);
    // Headless runs (the default): an overlay closes itself when its time is up and a consent form
    // answers itself. The windowed game turns this off so an ad stays until its close button is
    // pressed and a form until the player answers it.
    static void set_overlay_auto_close(bool auto_close);

    static std::vector<BannerInfo> banners();
    // The same into `out`, reusing its elements and their strings.
    static void banners(std::vector<BannerInfo>& out);
    // Seconds until the consent form on screen answers, or nothing when no form is up. With
    // auto-close off (the windowed game) the form waits for the player: infinity.
    static std::optional<double> consent_form();
    // The player's answer to the form on screen: dismisses it as answered (its status becomes
    // the profile's status after the form) and keeps the choice. False when no form waits.
    static bool answer_consent_form(bool agreed);
    // The choice made on the last form the player answered, or nothing.
    static std::optional<bool> consent_agreed();

    // True on the thread that delivers the primary network's callbacks.
    static bool is_callback_thread();
    // Under a manual clock: true once the callback thread has looked at every callback scheduled
    // so far and waits for the next advance, what is due left queued till then. Tests wait for it
    // before checking that nothing arrived between advances.
    static bool holding_for_advance();

    // Drops every pending callback (queued main-thread ones included), the overlay, every live ad,
    // banner view and consent form (they go inert), the networks' initialization and consent state.
    // Keeps the profile, the clock and the auto-close setting. When called from anywhere but an SDK
    // callback, returns after any callback that was running has finished.
    static void reset();
};

}  // namespace platform::ads
