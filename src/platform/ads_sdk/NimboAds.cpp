/*
 * Simulates the secondary network, where an ad is known by its placement id instead of being
 * handed out as an object. Initialize sets a shared flag, Load records a filled id among the
 * loaded ones, and Show needs both before it takes the id out and opens an overlay. Answers are
 * queued through post_locked for plain listener pointers, each paired with a weak token so that a
 * listener destroyed in the meantime is skipped. Outcomes, delays and messages come from the
 * active profile, apart from the checks made here on empty ids and call order.
 */
#include "platform/ads_sdk/NimboAds.h"

#include "platform/ads_sdk/SimCore.h"

namespace platform::ads {

using detail::Sim;

// The switch has no default, so compilers that warn about unhandled enumerators can point out a
// new one. The fallback after it covers values outside the enumeration; the overloads below follow
// the same pattern.
const char* to_string(NimboInitializationError error) {
    switch (error) {
        case NimboInitializationError::INTERNAL_ERROR:
            return "INTERNAL_ERROR";
        case NimboInitializationError::INVALID_ARGUMENT:
            return "INVALID_ARGUMENT";
        case NimboInitializationError::AD_BLOCKER_DETECTED:
            return "AD_BLOCKER_DETECTED";
    }
    return "?";
}

const char* to_string(NimboLoadError error) {
    switch (error) {
        case NimboLoadError::INITIALIZE_FAILED:
            return "INITIALIZE_FAILED";
        case NimboLoadError::INTERNAL_ERROR:
            return "INTERNAL_ERROR";
        case NimboLoadError::INVALID_ARGUMENT:
            return "INVALID_ARGUMENT";
        case NimboLoadError::NO_FILL:
            return "NO_FILL";
        case NimboLoadError::TIMEOUT:
            return "TIMEOUT";
    }
    return "?";
}

const char* to_string(NimboShowError error) {
    switch (error) {
        case NimboShowError::NOT_INITIALIZED:
            return "NOT_INITIALIZED";
        case NimboShowError::NOT_READY:
            return "NOT_READY";
        case NimboShowError::VIDEO_PLAYER_ERROR:
            return "VIDEO_PLAYER_ERROR";
        case NimboShowError::INVALID_ARGUMENT:
            return "INVALID_ARGUMENT";
        case NimboShowError::NO_CONNECTION:
            return "NO_CONNECTION";
        case NimboShowError::ALREADY_SHOWING:
            return "ALREADY_SHOWING";
        case NimboShowError::INTERNAL_ERROR:
            return "INTERNAL_ERROR";
    }
    return "?";
}

const char* to_string(NimboShowCompletionState state) {
    switch (state) {
        case NimboShowCompletionState::SKIPPED:
            return "SKIPPED";
        case NimboShowCompletionState::COMPLETED:
            return "COMPLETED";
        case NimboShowCompletionState::UNKNOWN:
            return "UNKNOWN";
    }
    return "?";
}

namespace {

// A listener pointer with the means to tell, on the main thread, whether it is still alive.
template <class Listener>
struct Held {
    Listener* listener = nullptr;
    // Observes the listener's lifetime token without extending it: the token expires when the
    // listener is destroyed, while the raw pointer would simply dangle.
    std::weak_ptr<const void> alive;

    // Call this when the event is delivered, not when it is queued, and use the result at once; it
    // says nothing about later moments.
    Listener* get() const { return listener && !alive.expired() ? listener : nullptr; }
};

template <class Listener>
Held<Listener> hold(Listener* listener) {
    // Reads the token from the listener itself, so a non-null listener must still be alive at the
    // time of the call. A null one gives an empty Held, whose get() returns null.
    return listener ? Held<Listener>{listener, detail::ListenerAccess::watch(*listener)} : Held<Listener>{};
}

}  // namespace

void NimboAds::Initialize(std::string_view game_id, bool /*test_mode*/,
                          INimboInitializationListener* listener) {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    const NimboProfile& profile = sim.profile_locked().secondary;
    // An empty game id fails whatever the profile says, and its INVALID_ARGUMENT takes precedence
    // over the profile's own error. The profile's latency applies in both cases.
    const bool fails = profile.initialize_fails || game_id.empty();
    const NimboInitializationError error =
        game_id.empty() ? NimboInitializationError::INVALID_ARGUMENT : profile.initialize_error;
    const std::string message = game_id.empty() ? "The game id is empty." : profile.initialize_message;
    sim.post_locked(
        profile.initialize_latency, nullptr,
        [held = hold(listener), fails, error, message] {
            if (INimboInitializationListener* l = held.get()) {
                if (fails)
                    l->OnInitializationFailed(error, message);
                else
                    l->OnInitializationComplete();
            }
        },
        [&sim, fails] {
            // Separate from the listener call and without a listener check, so initializing with a
            // null listener still sets the flag. A failed attempt leaves the flag as it was and
            // does not clear an earlier success.
            if (!fails) sim.nimbo.initialized = true;
        });
}

bool NimboAds::IsInitialized() {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    return sim.nimbo.initialized;
}

void NimboAds::Load(std::string_view placement_id) {
    Load(placement_id, nullptr);
}

void NimboAds::Load(std::string_view placement_id, INimboLoadListener* listener) {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    const NimboPlacementProfile& profile = sim.profile_locked().secondary.placement(placement_id);
    // Copied because the string_view may refer to text that is gone by the time the queued answer
    // runs.
    std::string id(placement_id);
    auto fail = [&](double delay, NimboLoadError error, std::string message) {
        sim.post_locked(delay, nullptr, [held = hold(listener), id, error, message = std::move(message)] {
            if (INimboLoadListener* l = held.get()) l->OnNimboAdsFailedToLoad(id, error, message);
        });
    };
    // The checks run from general to specific, and the first failure is the one reported: an empty
    // id before initialization gives INITIALIZE_FAILED, not INVALID_ARGUMENT. These two answer
    // with zero delay, while a profile failure waits for the load latency.
    if (!sim.nimbo.initialized)
        return fail(0.0, NimboLoadError::INITIALIZE_FAILED, "The network is not initialized.");
    if (id.empty()) return fail(0.0, NimboLoadError::INVALID_ARGUMENT, "The placement id is empty.");
    if (!profile.load_fills) return fail(profile.load_latency, profile.load_error, profile.load_message);
    sim.post_locked(
        profile.load_latency, nullptr,
        [held = hold(listener), id] {
            if (INimboLoadListener* l = held.get()) l->OnNimboAdsAdLoaded(id);
        },
        [&sim, id] { sim.nimbo.loaded.insert(id); });
}

void NimboAds::Show(std::string_view placement_id, INimboShowListener* listener) {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    const NimboPlacementProfile& profile = sim.profile_locked().secondary.placement(placement_id);
    std::string id(placement_id);
    // Taken once for the whole show; the start, click, completion and failure events each capture
    // a copy and check it again on delivery.
    const Held<INimboShowListener> held = hold(listener);
    auto fail = [&](NimboShowError error, std::string message) {
        sim.post_locked(0.0, nullptr, [held, id, error, message = std::move(message)] {
            if (INimboShowListener* l = held.get()) l->OnNimboAdsShowFailure(id, error, message);
        });
    };
    if (!sim.nimbo.initialized)
        return fail(NimboShowError::NOT_INITIALIZED, "The network is not initialized.");
    auto loaded = sim.nimbo.loaded.find(id);
    if (loaded == sim.nimbo.loaded.end())
        return fail(NimboShowError::NOT_READY, "Placement " + id + " is not ready.");
    if (sim.overlay_up_locked())
        return fail(NimboShowError::ALREADY_SHOWING, "Another ad is already showing.");
    // The load is spent from here on. A refusal with ALREADY_SHOWING above keeps the placement
    // loaded for another try, but a failure dictated by the profile below requires a new Load.
    sim.nimbo.loaded.erase(loaded);
    if (profile.show_fails) return fail(profile.show_error, profile.show_message);

    detail::OverlayState overlay;
    // The format is derived from the placement id alone, since nothing about it was stored at load
    // time.
    overlay.info.format = NimboProfile::is_rewarded(id) ? AdFormat::Rewarded : AdFormat::Interstitial;
    overlay.info.network = AdNetwork::Secondary;
    overlay.info.unit = id;
    overlay.info.duration = profile.show_seconds;
    overlay.on_close_locked = [&sim, held, id, end = profile.show_end](bool ran_to_end) {
        // Closing early reports SKIPPED regardless of the profile. With show_end set to UNKNOWN,
        // for example, an ad that ran to its end reports UNKNOWN and one closed early reports
        // SKIPPED.
        const NimboShowCompletionState state = ran_to_end ? end : NimboShowCompletionState::SKIPPED;
        sim.post_locked(0.0, nullptr, [held, id, state] {
            if (INimboShowListener* l = held.get()) l->OnNimboAdsShowComplete(id, state);
        });
    };
    overlay.on_click_locked = [&sim, held, id] {
        sim.post_locked(0.0, nullptr, [held, id] {
            if (INimboShowListener* l = held.get()) l->OnNimboAdsShowClick(id);
        });
    };
    // Queued before the overlay opens, under the same lock, so the start event is posted ahead of
    // any completion or click from the hooks above.
    sim.post_locked(0.0, nullptr, [held, id] {
        if (INimboShowListener* l = held.get()) l->OnNimboAdsShowStart(id);
    });
    sim.open_overlay_locked(std::move(overlay));
}

}  // namespace platform::ads
