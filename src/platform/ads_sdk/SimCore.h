#pragma once
// Inside of the simulated ad networks: the callback thread and its timetable on the sim clock,
// the active profile, the overlay, and the state the SDKs share. Game code includes the SDK headers
// and AdNetworks.h, never this one.
//
// One mutex guards everything here. SDK code builds its decisions under it and schedules callbacks;
// user callbacks always run without it, and nothing a user handed in is destroyed while it is held
// (a destructor may call back into the SDK).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ads_sdk/AdNetworks.h"
#include "platform/ads_sdk/BannerView.h"
#include "platform/ads_sdk/Consent.h"
#include "platform/ads_sdk/MobileAds.h"

namespace platform::ads::detail {

// Lets the SDK construct its public objects; game code has no way to make one.
class AdKey {
public:
    explicit AdKey() = default;
};

// Anything callbacks are delivered for. A callback scheduled with an owner is dropped once the owner
// is destroyed or belongs to an earlier reset. Fields guarded by the sim mutex.
struct SimObject {
    std::uint64_t epoch = 0;
    bool destroyed = false;
};

struct AdState : SimObject {
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    ResponseInfo response;
    Reward reward;
    bool shown = false;
};

struct BannerState : BannerViewEvents, SimObject {
    std::uint64_t id = 0;
    std::string unit;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    bool visible = true;  // a new view is shown as soon as an ad loads, unless hidden first
    bool loaded = false;
    bool impression_recorded = false;  // for the ad currently loaded
    AdValue paid;
    ResponseInfo response;
};

struct FormState : SimObject {
    bool shown = false;
};

struct OverlayState {
    AdOverlay info;  // id, format, network, unit, duration
    double opened_at = 0.0;
    bool time_up = false;
    std::shared_ptr<SimObject> owner;  // the ad shown; null for the secondary network
    // On the callback thread, without the lock, when the ad has run to its end (rewards).
    std::function<void()> on_time_up;
    // With the lock held, when the overlay goes; schedules the closing callbacks only.
    std::function<void(bool ran_to_end)> on_close_locked;
    std::function<void()> on_click_locked;
};

class Sim {
public:
    using Work = std::function<void()>;

    static Sim& get();

    std::mutex& mutex() { return mutex_; }

    // ---- with the lock held ----
    // Runs `work` on the callback thread `delay` seconds (sim clock) from now. `locked`, when
    // given, runs first with the lock held and in the same step as the check that the callback is
    // still wanted (reset, destroyed owner): state changes that must not outlive a reset go there.
    void schedule_locked(double delay, std::shared_ptr<SimObject> owner, Work work, Work locked = {});
    // Same timing, but when due the work goes to the engine's main-thread queue; the checks and
    // `locked` then run when the queue is drained.
    void post_locked(double delay, std::shared_ptr<SimObject> owner, Work work, Work locked = {});
    bool alive_locked(const SimObject& object) const;
    // Stamps a new object with the current reset generation.
    void adopt_locked(SimObject& object) const { object.epoch = epoch_; }
    double now_locked() const;
    const AdProfile& profile_locked() const { return *profile_; }
    std::uint64_t next_id_locked() { return ++next_id_; }
    bool overlay_up_locked() const { return overlay_.has_value(); }
    void open_overlay_locked(OverlayState overlay);
    // Marks `object` destroyed and drops an overlay it owns; unless called on the callback thread,
    // waits (releasing the lock meanwhile) until no callback of `object` is running.
    void retire(std::unique_lock<std::mutex>& lock, SimObject& object);

    struct ConsentState {
        ConsentStatus status = ConsentStatus::Unknown;
        bool form_available = false;
        bool obtained_this_run = false;
        bool form_up = false;   // a consent form is on screen
        double form_until = 0;  // sim-clock time its answer arrives (infinity: the player's)
        // With the lock held: delivers the answer of a form that waits for the player.
        std::function<void()> answer;
        std::optional<bool> agreed;  // the player's choice on the last form answered by a click
    };
    struct NimboState {
        bool initialized = false;
        std::set<std::string, std::less<>> loaded;
    };
    ConsentState consent;
    NimboState nimbo;
    std::vector<std::weak_ptr<BannerState>> banners;

    // ---- take the lock themselves ----
    void set_profile(std::shared_ptr<const AdProfile> profile);
    std::shared_ptr<const AdProfile> profile() const;
    void use_clock(std::shared_ptr<Clock> clock);
    std::shared_ptr<Clock> clock() const;
    bool overlay(AdOverlay& out) const;
    void close_overlay(std::uint64_t id);
    void click_overlay(std::uint64_t id);
    void set_auto_close(bool auto_close);
    bool on_callback_thread() const { return std::this_thread::get_id() == worker_.get_id(); }
    void reset();
    // ManualClock::advance: delivers what is due by `now` when `clock` drives the networks.
    void clock_advanced(const Clock& clock, double now);
    bool holding_for_advance() const;

private:
    struct Item {
        std::uint64_t epoch = 0;
        std::shared_ptr<SimObject> owner;
        Work work;
        Work locked;
        bool to_main = false;
    };

    Sim();
    ~Sim();
    void run();
    bool current_locked(const Item& item) const;
    bool due_locked(double now) const;
    void hand_to_main(Item item);
    void overlay_time_up(std::uint64_t id);
    std::optional<OverlayState> take_overlay_locked();

    mutable std::mutex mutex_;
    std::condition_variable wake_;                            // the callback thread waits on it
    std::condition_variable idle_;                            // advance, reset and retire wait on it
    std::map<std::pair<double, std::uint64_t>, Item> queue_;  // by (due, order of scheduling)
    std::uint64_t order_ = 0;
    std::uint64_t epoch_ = 1;
    std::uint64_t next_id_ = 0;
    std::shared_ptr<const AdProfile> profile_;
    std::shared_ptr<Clock> clock_;
    bool manual_ = false;
    int advancing_ = 0;
    double horizon_ = 0.0;
    bool busy_ = false;
    std::uint64_t seen_ = 0;  // order_ when the callback thread last went to wait
    const SimObject* running_ = nullptr;
    bool auto_close_ = true;

public:
    bool auto_close_locked() const { return auto_close_; }
    bool stopping_ = false;
    std::optional<OverlayState> overlay_;
    std::thread worker_;
};

// Called by BannerInfo::click.
void click_banner(std::uint64_t id);

}  // namespace platform::ads::detail
