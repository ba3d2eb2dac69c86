/*
 * Runs the load, show and reload cycle of one app-open ad through a state object shared with the
 * SDK's callbacks. LoadAd copies the ad unit into that state and requests an ad; the answer stores
 * the ad with its load time. ShowAdIfAvailable attaches the handlers and shows the ad, and a close
 * or a failure drops it and loads again. One mutex guards the state and is released before calls
 * into the SDK.
 */
#include "ads/appOpenManager.h"

#include <mutex>
#include <utility>

#include "ads/Logging.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Platform.h"

namespace ads = platform::ads;

namespace {

// The network's published app-open test unit.
constexpr const char* kTestUnitDefault = "ca-app-pub-3940256099942544/9257395921";
constexpr double kExpiryHours = 4.0;

// A function-local static is built on first use, so a clock can be set however early the call
// comes.
appOpenManager::UtcClock& utc_clock() {
    static appOpenManager::UtcClock clock;
    return clock;
}

}  // namespace

// What the SDK's callbacks read and write. They hold this, never the component, so a callback
// that arrives after the component is gone changes nothing that was freed.
struct appOpenManager::Shared : std::enable_shared_from_this<Shared> {
    std::mutex mutex;
    std::shared_ptr<ads::AppOpenAd> ad;
    bool isShowingAd = false;
    std::chrono::system_clock::time_point loadTime;
    std::string unit;
    // Runs with the mutex held, so a replacement clock must not call back into this component:
    // std::mutex cannot be locked twice by one thread.
    UtcClock now = utc_clock() ? utc_clock() : UtcClock(&std::chrono::system_clock::now);

    void load();
    bool available();
    void on_impression();
    void on_closed();
    void on_failed();
    // The ad released outside the lock.
    void drop_ad() {
        // Declared before the lock because locals are destroyed in reverse order: the mutex is
        // freed first, then the ad.
        std::shared_ptr<ads::AppOpenAd> gone;
        std::lock_guard lock(mutex);
        gone = std::exchange(ad, nullptr);
    }
};

void appOpenManager::Shared::load() {
    Logging::Console("load");
    std::string ad_unit;
    {
        std::lock_guard lock(mutex);
        ad_unit = unit;
    }
    // A failed load is not retried.
    ads::AppOpenAd::Load(ad_unit, ads::AdRequest{},
                         [self = shared_from_this()](std::shared_ptr<ads::AppOpenAd> loaded,
                                                     const std::optional<ads::LoadAdError>& error) {
                             if (error || !loaded) return;
                             {
                                 std::lock_guard lock(self->mutex);
                                 // Ad and time change under one lock, so available() cannot pair a
                                 // new ad with the old time.
                                 self->ad = std::move(loaded);
                                 self->loadTime = self->now();
                             }
                             Logging::Console("App open ad loaded");
                         });
}

bool appOpenManager::Shared::available() {
    std::lock_guard lock(mutex);
    if (!ad) return false;
    // Fractional hours: an ad loaded 3.5 hours ago is available, one loaded exactly 4.0 hours ago
    // is not.
    const std::chrono::duration<double, std::ratio<3600>> age = now() - loadTime;
    return age.count() < kExpiryHours;
}

void appOpenManager::Shared::on_impression() {
    Logging::Console("Displayed app open ad");
    {
        std::lock_guard lock(mutex);
        isShowingAd = true;
    }
    Logging::Console("Recorded ad impression");
}

void appOpenManager::Shared::on_closed() {
    Logging::Console("Closed app open ad");
    drop_ad();
    {
        std::lock_guard lock(mutex);
        isShowingAd = false;
    }
    load();
}

void appOpenManager::Shared::on_failed() {
    drop_ad();
    load();
}

void appOpenManager::set_utc_clock(UtcClock clock) {
    utc_clock() = std::move(clock);
}

appOpenManager::Shared& appOpenManager::shared() {
    if (!shared_) shared_ = std::make_shared<Shared>();
    return *shared_;
}

void appOpenManager::on_start() {
    if (!engine::claim_single_instance(instance, *this)) return;
    if (TestAds) Admob_App_Open = engine::Settings::get("ads.app_open_test_unit", kTestUnitDefault);
    shared_ = std::make_shared<Shared>();
    LoadAd();
}

void appOpenManager::LoadAd() {
    Shared& state = shared();
    {
        std::lock_guard lock(state.mutex);
        // Reloads after a close or failure use this copy, so a changed Admob_App_Open takes effect
        // at the next LoadAd.
        state.unit = Admob_App_Open;
    }
    state.load();
}

bool appOpenManager::IsAdAvailable() const {
    return shared_ && shared_->available();
}

void appOpenManager::ShowAdIfAvailable() {
    Logging::Console("show");
    Shared& state = shared();
    std::shared_ptr<ads::AppOpenAd> ad;
    {
        std::lock_guard lock(state.mutex);
        if (state.isShowingAd) return;
        ad = state.ad;
    }
    // available() locks the mutex itself, so it must be called after the block above has released
    // it.
    if (!ad || !state.available()) return;
    // The state owns the ad and the ad owns its handlers; a strong pointer here would close a
    // cycle and keep both alive.
    std::weak_ptr<Shared> weak = shared_;
    ad->OnAdImpressionRecorded = [weak] {
        if (auto s = weak.lock()) s->on_impression();
    };
    ad->OnAdFullScreenContentClosed = [weak] {
        if (auto s = weak.lock()) s->on_closed();
    };
    ad->OnAdFullScreenContentFailed = [weak](const ads::AdError&) {
        if (auto s = weak.lock()) s->on_failed();
    };
    ad->Show();
}

void appOpenManager::showAppOpen() {
    ShowAdIfAvailable();
}
