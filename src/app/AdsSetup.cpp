#include "app/AdsSetup.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ScriptRunner.h"
#include "platform/ads_sdk/AdNetworks.h"
#include "platform/ads_sdk/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/kits/Kits.h"

namespace app {

namespace {

namespace ads = platform::ads;

// Moves the networks' manual clock with the engine's frames, before anything else in the frame,
// so callbacks due by then are in the main-thread queue when the frame drains it.
class AdClockSystem final : public engine::EngineSystem {
public:
    void begin_frame(double unscaled_dt) override {
        if (clock_) clock_->advance(unscaled_dt);
    }
    void use(std::shared_ptr<ads::ManualClock> clock) { clock_ = std::move(clock); }

private:
    std::shared_ptr<ads::ManualClock> clock_;
};

AdClockSystem& clock_system() {
    static AdClockSystem system;
    return system;
}

std::string switch_profile(const std::string& assets_dir, const std::vector<std::string>& args) {
    if (args.size() != 1) return "usage: ads PROFILE";
    if (!ads::AdNetworks::load_profile(assets_dir, args[0]))
        return "unknown or bad ads profile \"" + args[0] + "\" (profiles are " + assets_dir +
               "/ads/NAME.json)";
    return "";
}

}  // namespace

void start_ad_networks(const Options& options, bool headless) {
    // A bad profile is reported by the networks, which keep their built-in one.
    ads::AdNetworks::load_profile(options.assets_dir, options.ads_profile);
    ads::AdNetworks::set_overlay_auto_close(headless);
    if (headless) {
        auto clock = std::make_shared<ads::ManualClock>();
        ads::AdNetworks::use_clock(clock);
        clock_system().use(std::move(clock));
        add_script_engine_hook("ads clock",
                               [](engine::Engine& engine) { engine.add_system(&clock_system()); });
    } else {
        clock_system().use(nullptr);
        ads::AdNetworks::use_clock(std::make_shared<ads::SteadyClock>());
    }
    add_script_command("ads", [assets = options.assets_dir](const std::vector<std::string>& args) {
        return switch_profile(assets, args);
    });
    // The back key closes a full-screen ad, as a phone's does, and waits while the consent form
    // asks; only then does it reach the screen below.
    kits::BackKeyInput::instance().set_first([] {
        if (const auto overlay = ads::AdNetworks::overlay()) {
            overlay->close();
            return true;
        }
        return ads::AdNetworks::consent_form().has_value();
    });
}

}  // namespace app
