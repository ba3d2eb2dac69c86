#pragma once
// Keeps one app-open advertisement of the primary network loaded, refuses to show one loaded four
// hours ago or earlier, and loads the next one as soon as the shown one closes or fails to show.
// Its handlers act directly on the SDK's callback thread; its console lines are not silenced.
// The first live component is the instance and survives scene loads; a later copy destroys its
// object.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"

class appOpenManager : public engine::Component {
public:
    using UtcClock = std::function<std::chrono::system_clock::time_point()>;

    static inline engine::Ref<appOpenManager> instance;
    // Editor settings: use the network's test unit (setting "ads.app_open_test_unit") instead of
    // Admob_App_Open.
    bool TestAds = false;
    std::string Admob_App_Open;

    void on_start() override;
    void LoadAd();
    void ShowAdIfAvailable();
    // The entry for screens and scene events.
    void showAppOpen();
    // An ad is held and was loaded less than four hours ago.
    bool IsAdAvailable() const;

    // Where ad expiry reads the current UTC time; empty restores the system clock. A component
    // takes the clock set when it starts.
    static void set_utc_clock(UtcClock clock);

private:
    struct Shared;
    Shared& shared();

    // With the SDK's callback thread; made when the component starts, so a copy gets its own.
    std::shared_ptr<Shared> shared_;
};
