/*
 * Simulates banner ads. Each BannerView is a handle on a shared BannerState that is also listed in
 * sim.banners, and the network's answers are queued on Sim as delayed closures that raise the
 * state's events. LoadAd takes its outcome from the active profile; the impression and paid events
 * follow once the ad is both loaded and visible, whichever came last. The sim mutex guards the
 * state that changes, and the _locked calls rely on the caller holding it. AdNetworks::banners and
 * click_banner reach the same states through the list, by id instead of through the view.
 */
#include "platform/ads_sdk/BannerView.h"

#include <algorithm>

#include "platform/ads_sdk/SimCore.h"

namespace platform::ads {

using detail::BannerState;
using detail::Sim;

const AdSize AdSize::Banner{320, 50};
const AdSize AdSize::MediumRectangle{300, 250};

const char* to_string(AdPosition position) {
    return engine::enum_name(kAdPositionNames, position);
}

namespace {

std::shared_ptr<BannerState> make_banner(std::string unit, AdSize size, AdPosition position) {
    auto state = std::make_shared<BannerState>();
    state->unit = std::move(unit);
    state->size = size;
    state->position = position;
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    sim.adopt_locked(*state);
    state->id = sim.next_id_locked();
    // The list keeps weak references, so it never extends a banner's life and readers must cope
    // with entries that have expired.
    sim.banners.push_back(state);
    return state;
}

// Impression and paid for the loaded ad, the first time it is on screen.
void record_impression_locked(Sim& sim, const std::shared_ptr<BannerState>& state) {
    // The flag limits each fill to one impression: load, Show, Hide, Show records it once, and the
    // next fill clears the flag.
    if (!state->loaded || !state->visible || state->impression_recorded) return;
    state->impression_recorded = true;
    sim.schedule_locked(0.0, state, [state] { state->OnAdImpressionRecorded(); });
    // The value is copied now, so a later fill that replaces state->paid cannot change an event
    // already queued.
    sim.schedule_locked(0.0, state, [state, value = state->paid] { state->OnAdPaid(value); });
}

}  // namespace

// The public events are references into the state, so state_ has to be declared, and thus
// initialized, before them.
BannerView::BannerView(std::string ad_unit_id, AdSize size, AdPosition position)
    : state_(make_banner(std::move(ad_unit_id), size, position)),
      OnBannerAdLoaded(state_->OnBannerAdLoaded),
      OnBannerAdLoadFailed(state_->OnBannerAdLoadFailed),
      OnAdPaid(state_->OnAdPaid),
      OnAdImpressionRecorded(state_->OnAdImpressionRecorded),
      OnAdClicked(state_->OnAdClicked),
      OnAdFullScreenContentOpened(state_->OnAdFullScreenContentOpened),
      OnAdFullScreenContentClosed(state_->OnAdFullScreenContentClosed) {}

BannerView::~BannerView() {
    Destroy();
}

void BannerView::LoadAd(const AdRequest&) {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    if (!sim.alive_locked(*state_)) return;
    const AdProfile& profile = sim.profile_locked();
    const PrimaryFormatProfile& behaviour = profile.primary.behaviour(AdFormat::Banner, state_->unit);
    // Response ids draw on the same counter as banner ids, so they can skip numbers. One is used
    // up whatever the outcome, even when the request is never answered.
    const std::string response_id = "sim-" + std::to_string(sim.next_id_locked());
    switch (behaviour.load_result) {
        case PrimaryFormatProfile::LoadResult::Fill: {
            std::string adapter;
            // The first Ready adapter in profile order is credited with the ad; if none is ready
            // the name stays empty.
            for (const AdapterProfile& a : profile.primary.adapters)
                if (a.state == AdapterState::Ready) {
                    adapter = a.class_name;
                    break;
                }
            sim.schedule_locked(
                behaviour.load_latency, state_, [state = state_] { state->OnBannerAdLoaded(); },
                [&sim, state = state_, response = ResponseInfo(response_id, adapter), paid = behaviour.paid] {
                    // These fields change when the load falls due, not when it is requested, so an
                    // earlier ad stays current until then. All are set before
                    // record_impression_locked, which tests two of them and copies paid.
                    state->loaded = true;
                    state->impression_recorded = false;
                    state->response = response;
                    state->paid = paid;
                    record_impression_locked(sim, state);  // queued behind the loaded event
                });
            return;
        }
        case PrimaryFormatProfile::LoadResult::Error: {
            LoadAdError error(behaviour.load_error.code, behaviour.load_error.message,
                              ResponseInfo(response_id, ""));
            // Only the event is queued: a failed reload leaves loaded, response and paid from an
            // earlier fill as they were.
            sim.schedule_locked(behaviour.load_latency, state_,
                                [state = state_, error] { state->OnBannerAdLoadFailed(error); });
            return;
        }
        case PrimaryFormatProfile::LoadResult::Empty:
            return;  // the request is never answered
    }
}

void BannerView::Show() {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    if (!sim.alive_locked(*state_)) return;
    state_->visible = true;
    // Does nothing if no ad has loaded yet; the fill then records the impression itself because
    // visible is already true.
    record_impression_locked(sim, state_);
}

void BannerView::Hide() {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    if (sim.alive_locked(*state_)) state_->visible = false;
}

void BannerView::SetPosition(AdPosition position) {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    if (sim.alive_locked(*state_)) state_->position = position;
}

void BannerView::Destroy() {
    Sim& sim = Sim::get();
    // A unique_lock because retire is handed the lock object itself, and a lock_guard could not be
    // released and retaken.
    std::unique_lock lock(sim.mutex());
    // Lets the destructor follow an explicit Destroy without retiring the state again.
    if (state_->destroyed) return;
    std::erase_if(sim.banners, [&](const std::weak_ptr<BannerState>& b) { return b.lock() == state_; });
    sim.retire(lock, *state_);
}

bool BannerView::IsVisible() const {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    return state_->visible;
}

AdPosition BannerView::GetPosition() const {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    return state_->position;
}

AdSize BannerView::GetAdSize() const {
    // Read without the mutex, as size and unit are set in make_banner and not written again here.
    return state_->size;
}
const std::string& BannerView::GetAdUnitID() const {
    return state_->unit;
}

ResponseInfo BannerView::GetResponseInfo() const {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    return state_->response;
}

void BannerInfo::click() const {
    // Works by id, so clicking an old snapshot whose banner has left the list has no effect.
    detail::click_banner(id);
}

std::vector<BannerInfo> AdNetworks::banners() {
    std::vector<BannerInfo> out;
    banners(out);
    return out;
}

void AdNetworks::banners(std::vector<BannerInfo>& out) {
    Sim& sim = Sim::get();
    std::size_t n = 0;
    std::lock_guard lock(sim.mutex());
    for (const auto& weak : sim.banners) {
        const std::shared_ptr<BannerState> state = weak.lock();
        if (!state || !sim.alive_locked(*state)) continue;
        // Existing entries are overwritten before new ones are added, which reuses their storage.
        // With one old entry and two live banners, the second finds n == 1 == size and appends;
        // with three old entries, the final resize cuts them to two.
        if (n == out.size()) out.emplace_back();
        BannerInfo& b = out[n++];
        b.id = state->id;
        b.unit.assign(state->unit);
        b.size = state->size;
        b.position = state->position;
        b.visible = state->visible;
        b.loaded = state->loaded;
    }
    out.resize(n);
}

namespace detail {

void click_banner(std::uint64_t id) {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    for (const auto& weak : sim.banners) {
        std::shared_ptr<BannerState> state = weak.lock();
        if (!state || state->id != id) continue;
        // A hidden or unloaded banner cannot be clicked, so the call ends without raising events.
        if (!sim.alive_locked(*state) || !state->visible || !state->loaded) return;
        const double landing =
            sim.profile_locked().primary.behaviour(AdFormat::Banner, state->unit).show_seconds;
        sim.schedule_locked(0.0, state, [state] { state->OnAdClicked(); });
        sim.schedule_locked(0.0, state, [state] { state->OnAdFullScreenContentOpened(); });
        // The delay counts from the click, not from the opened event: with show_seconds at 5,
        // closed falls due 5 seconds after the click.
        sim.schedule_locked(landing, state, [state] { state->OnAdFullScreenContentClosed(); });
        return;
    }
}

}  // namespace detail
}  // namespace platform::ads
