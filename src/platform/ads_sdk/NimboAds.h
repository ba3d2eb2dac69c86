#pragma once
// Secondary ad network SDK ("Nimbo" in the game's texts). It serves placements by id: a
// placement whose id contains "reward" (any case) behaves as the profile's rewarded placement,
// any other as its interstitial placement. Every listener callback runs on the main thread (through
// the engine's MainThreadQueue) after the profile's latency; a callback is skipped when its
// listener has been destroyed by then.

#include <string>
#include <string_view>

#include "platform/ads_sdk/ListenerLifetime.h"

namespace platform::ads {

enum class NimboInitializationError { INTERNAL_ERROR, INVALID_ARGUMENT, AD_BLOCKER_DETECTED };
enum class NimboLoadError { INITIALIZE_FAILED, INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL, TIMEOUT };
enum class NimboShowError {
    NOT_INITIALIZED,
    NOT_READY,
    VIDEO_PLAYER_ERROR,
    INVALID_ARGUMENT,
    NO_CONNECTION,
    ALREADY_SHOWING,
    INTERNAL_ERROR
};
enum class NimboShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };

// The enumeration names, e.g. "NO_FILL".
const char* to_string(NimboInitializationError error);
const char* to_string(NimboLoadError error);
const char* to_string(NimboShowError error);
const char* to_string(NimboShowCompletionState state);

class INimboInitializationListener {
public:
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(NimboInitializationError error, const std::string& message) = 0;

protected:
    ~INimboInitializationListener() = default;

private:
    friend struct detail::ListenerAccess;
    detail::ListenerLifetime lifetime_;
};

class INimboLoadListener {
public:
    virtual void OnNimboAdsAdLoaded(const std::string& placement_id) = 0;
    virtual void OnNimboAdsFailedToLoad(const std::string& placement_id, NimboLoadError error,
                                        const std::string& message) = 0;

protected:
    ~INimboLoadListener() = default;

private:
    friend struct detail::ListenerAccess;
    detail::ListenerLifetime lifetime_;
};

class INimboShowListener {
public:
    virtual void OnNimboAdsShowFailure(const std::string& placement_id, NimboShowError error,
                                       const std::string& message) = 0;
    virtual void OnNimboAdsShowStart(const std::string& placement_id) = 0;
    virtual void OnNimboAdsShowClick(const std::string& placement_id) = 0;
    virtual void OnNimboAdsShowComplete(const std::string& placement_id, NimboShowCompletionState state) = 0;

protected:
    ~INimboShowListener() = default;

private:
    friend struct detail::ListenerAccess;
    detail::ListenerLifetime lifetime_;
};

class NimboAds {
public:
    // Completes (or fails, per profile; an empty game id fails with INVALID_ARGUMENT) after the
    // profile's initialize latency. `listener` may be null.
    static void Initialize(std::string_view game_id, bool test_mode, INimboInitializationListener* listener);
    static bool IsInitialized();

    // Loads a placement. Before initialization completes the load fails with INITIALIZE_FAILED.
    static void Load(std::string_view placement_id);
    static void Load(std::string_view placement_id, INimboLoadListener* listener);

    // Shows a loaded placement as the overlay (AdNetworks::overlay): OnNimboAdsShowStart, then
    // OnNimboAdsShowComplete when it ends: with the profile's end state (COMPLETED, SKIPPED,
    // UNKNOWN) when it runs to its end, SKIPPED when closed early. Fails (OnNimboAdsShowFailure)
    // when not initialized, not loaded, another full-screen ad is up, or the profile says so.
    // Showing uses up the load.
    static void Show(std::string_view placement_id, INimboShowListener* listener);
};

}  // namespace platform::ads
