/*
 * Takes the primary network's full-screen ads from load request to close, with the shared Sim
 * object supplying the profile, the mutex and the queue. A load picks its outcome from the active
 * profile and, when filled, creates one AdState that the ad object then shares. Showing checks
 * that state and hands the simulation an overlay whose hooks raise the ad's events. The mutex is
 * taken before any call ending in _locked, and completions are queued instead of being called on
 * the spot. The formats are thin wrappers that add an AdFormat and, for rewarded ones, a reward
 * handler.
 */
#include "platform/ads_sdk/MobileAds.h"

#include <nlohmann/json.hpp>

#include "platform/ads_sdk/SimCore.h"
#include "platform/engine/MainThread.h"

namespace platform::ads {

using detail::Sim;

std::string ResponseInfo::ToString() const {
    // The ordered variant keeps insertion order, so ResponseId comes first; plain nlohmann::json
    // would sort the keys and put AdapterClassName in front.
    nlohmann::ordered_json text;
    text["ResponseId"] = response_id_;
    text["AdapterClassName"] = adapter_class_name_;
    return text.dump();
}

std::string AdError::ToString() const {
    return "Code: " + std::to_string(code_) + ", Domain: " + domain_ + ", Message: " + message_;
}

// Hides the base version without overriding it: the method is not virtual, so a call through an
// AdError reference gives the text without the response info.
std::string LoadAdError::ToString() const {
    return AdError::ToString() + ", ResponseInfo: " + response_info_.ToString();
}

// The pointer refers into this object's own list and is valid only as long as the status object
// is. The match is exact, and the first entry wins if a name is listed twice.
const AdapterStatus* InitializationStatus::GetAdapterStatus(const std::string& class_name) const {
    for (const auto& [name, status] : adapters_)
        if (name == class_name) return &status;
    return nullptr;
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> completion) {
    if (!completion) return;
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    const PrimaryProfile& primary = sim.profile_locked().primary;
    InitializationStatus::AdapterStatusMap adapters;
    // The statuses are copied while the lock is held, so a profile change during the latency does
    // not alter what this completion receives.
    for (const AdapterProfile& adapter : primary.adapters)
        adapters.emplace_back(adapter.class_name, AdapterStatus{adapter.state, adapter.description});
    sim.schedule_locked(primary.initialize_latency, nullptr,
                        [completion = std::move(completion),
                         status = InitializationStatus(std::move(adapters))] { completion(status); });
}

void MobileAdsEventExecutor::ExecuteInUpdate(std::function<void()> work) {
    if (work) engine::MainThreadQueue::instance().post(std::move(work));
}

namespace {

// Adapter that "served" a fill: the first ready one of the profile.
std::string serving_adapter(const AdProfile& profile) {
    // Profile order matters: with adapters A (NotReady), B (Ready) and C (Ready) the result is B.
    // With none ready the name is empty, and the fill still goes ahead.
    for (const AdapterProfile& adapter : profile.primary.adapters)
        if (adapter.state == AdapterState::Ready) return adapter.class_name;
    return {};
}

// Shared load path of the formats; Ad supplies the callback type and the class to construct. An
// empty completion ends the call before an id is used up or anything is queued.
template <class Ad>
void load_full_screen(AdFormat format, const std::string& ad_unit_id, typename Ad::LoadCallback completion) {
    if (!completion) return;
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    // Drawn before the outcome is known, so failed requests carry an id of their own too. An Empty
    // answer uses one up without reporting it.
    const std::string response_id = "sim-" + std::to_string(sim.next_id_locked());
    if (ad_unit_id.empty()) {
        LoadAdError error(AdErrorCode::InvalidRequest, "The ad unit id is empty.",
                          ResponseInfo(response_id, ""));
        // An empty unit id is answered with zero delay and without consulting the profile, but
        // still through the queue, so the completion does not run under the lock held here.
        sim.schedule_locked(0.0, nullptr,
                            [completion = std::move(completion), error] { completion(nullptr, error); });
        return;
    }
    const PrimaryFormatProfile& behaviour = sim.profile_locked().primary.behaviour(format, ad_unit_id);
    switch (behaviour.load_result) {
        case PrimaryFormatProfile::LoadResult::Fill: {
            auto state = std::make_shared<detail::AdState>();
            // The simulation must know the state before an ad is built on it, since alive_locked
            // decides later whether the ad can be shown.
            sim.adopt_locked(*state);
            state->format = format;
            state->unit = ad_unit_id;
            state->response = ResponseInfo(response_id, serving_adapter(sim.profile_locked()));
            state->reward = behaviour.reward;
            // The ad object is created only when the callback runs. Until then the lambda keeps
            // the state alive, and the state is also passed as the event's owner.
            sim.schedule_locked(behaviour.load_latency, state, [completion = std::move(completion), state] {
                completion(std::make_shared<Ad>(detail::AdKey{}, state), std::nullopt);
            });
            return;
        }
        case PrimaryFormatProfile::LoadResult::Error: {
            LoadAdError error(behaviour.load_error.code, behaviour.load_error.message,
                              ResponseInfo(response_id, ""));
            sim.schedule_locked(behaviour.load_latency, nullptr,
                                [completion = std::move(completion), error] { completion(nullptr, error); });
            return;
        }
        case PrimaryFormatProfile::LoadResult::Empty:
            // Neither an ad nor an error is delivered here, so a caller has to test the ad
            // pointer; a missing error does not mean success.
            sim.schedule_locked(behaviour.load_latency, nullptr,
                                [completion = std::move(completion)] { completion(nullptr, std::nullopt); });
            return;
    }
}

bool is_rewarded(AdFormat format) {
    return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

}  // namespace

FullScreenAd::FullScreenAd(std::shared_ptr<detail::AdState> state) : state_(std::move(state)) {}

FullScreenAd::~FullScreenAd() = default;

bool FullScreenAd::CanShowAd() const {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    // Another ad being on screen is not considered, so a true result can still be followed by a
    // failed show.
    return sim.alive_locked(*state_) && !state_->shown;
}

void FullScreenAd::Destroy() {
    Sim& sim = Sim::get();
    // A unique_lock is needed because retire takes the lock object itself, not just the mutex. The
    // check below makes a repeated Destroy return at once.
    std::unique_lock lock(sim.mutex());
    if (state_->destroyed) return;
    sim.retire(lock, *state_);
}

// Written once at creation, before the ad is handed out.
const ResponseInfo& FullScreenAd::GetResponseInfo() const {
    return state_->response;
}
// Also fixed at creation, hence read without the lock. The reference points into the state this ad
// holds, so it must not outlive the ad.
const std::string& FullScreenAd::GetAdUnitID() const {
    return state_->unit;
}

void FullScreenAd::show_ad(std::function<void(Reward)> on_reward) {
    // Requires the ad to be owned by a shared_ptr, which the load path ensures with make_shared.
    // The handlers below capture this pointer, so the ad survives until they are done even if the
    // game drops its own.
    std::shared_ptr<FullScreenAd> self = shared_from_this();
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    detail::AdState& state = *state_;
    if (!sim.alive_locked(state)) return;  // destroyed, or from before a reset: inert

    auto fail = [&](int code, std::string message) {
        sim.schedule_locked(0.0, state_, [self, error = AdError(code, std::move(message))] {
            self->OnAdFullScreenContentFailed(error);
        });
    };
    if (state.shown) return fail(AdErrorCode::AdAlreadyShown, "The ad has already been shown.");
    if (sim.overlay_up_locked())
        return fail(AdErrorCode::AnotherAdShowing, "Another full-screen ad is already showing.");
    // Order matters here. A show refused because another ad is up leaves the flag unset and can be
    // tried again, while one that the profile fails below has already used up the ad.
    state.shown = true;
    const PrimaryFormatProfile& behaviour = sim.profile_locked().primary.behaviour(state.format, state.unit);
    if (behaviour.show_result == PrimaryFormatProfile::ShowResult::Fails)
        return fail(behaviour.show_error.code, behaviour.show_error.message);

    detail::OverlayState overlay;
    overlay.info.format = state.format;
    overlay.info.network = AdNetwork::Primary;
    overlay.info.unit = state.unit;
    overlay.info.duration = behaviour.show_seconds;
    overlay.owner = state_;
    // The amount is the one stored at load time, so it agrees with GetRewardItem even if the
    // profile has changed since. The paid value further down is read from the profile at show
    // time.
    if (is_rewarded(state.format) && on_reward)
        overlay.on_time_up = [on_reward = std::move(on_reward), reward = state.reward] { on_reward(reward); };
    // The flag for having run to the end is ignored: the closed event is raised either way, and
    // the reward depends on on_time_up alone.
    overlay.on_close_locked = [&sim, self, owner = state_](bool) {
        sim.schedule_locked(0.0, owner, [self] { self->OnAdFullScreenContentClosed(); });
    };
    overlay.on_click_locked = [&sim, self, owner = state_] {
        sim.schedule_locked(0.0, owner, [self] { self->OnAdClicked(); });
    };
    sim.schedule_locked(0.0, state_, [self] { self->OnAdFullScreenContentOpened(); });
    sim.schedule_locked(0.0, state_, [self] { self->OnAdImpressionRecorded(); });
    sim.schedule_locked(0.0, state_, [self, value = behaviour.paid] { self->OnAdPaid(value); });
    sim.open_overlay_locked(std::move(overlay));
}

// Public because std::make_shared has to reach it; the key argument itself is not used.
InterstitialAd::InterstitialAd(const detail::AdKey&, std::shared_ptr<detail::AdState> state)
    : FullScreenAd(std::move(state)) {}
void InterstitialAd::Load(const std::string& ad_unit_id, const AdRequest&, LoadCallback completion) {
    load_full_screen<InterstitialAd>(AdFormat::Interstitial, ad_unit_id, std::move(completion));
}
// The empty handler means no on_time_up hook is set for this overlay.
void InterstitialAd::Show() {
    show_ad({});
}

AppOpenAd::AppOpenAd(const detail::AdKey&, std::shared_ptr<detail::AdState> state)
    : FullScreenAd(std::move(state)) {}
void AppOpenAd::Load(const std::string& ad_unit_id, const AdRequest&, LoadCallback completion) {
    load_full_screen<AppOpenAd>(AdFormat::AppOpen, ad_unit_id, std::move(completion));
}
void AppOpenAd::Show() {
    show_ad({});
}

RewardedAd::RewardedAd(const detail::AdKey&, std::shared_ptr<detail::AdState> state)
    : FullScreenAd(std::move(state)) {}
void RewardedAd::Load(const std::string& ad_unit_id, const AdRequest&, LoadCallback completion) {
    load_full_screen<RewardedAd>(AdFormat::Rewarded, ad_unit_id, std::move(completion));
}
void RewardedAd::Show(std::function<void(Reward)> user_earned_reward) {
    show_ad(std::move(user_earned_reward));
}
Reward RewardedAd::GetRewardItem() const {
    return state_->reward;
}

RewardedInterstitialAd::RewardedInterstitialAd(const detail::AdKey&, std::shared_ptr<detail::AdState> state)
    : FullScreenAd(std::move(state)) {}
void RewardedInterstitialAd::Load(const std::string& ad_unit_id, const AdRequest&, LoadCallback completion) {
    load_full_screen<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, ad_unit_id,
                                             std::move(completion));
}
void RewardedInterstitialAd::Show(std::function<void(Reward)> user_earned_reward) {
    show_ad(std::move(user_earned_reward));
}
Reward RewardedInterstitialAd::GetRewardItem() const {
    return state_->reward;
}

}  // namespace platform::ads
