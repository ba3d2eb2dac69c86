/*
 * Static front for the simulated ad networks: the state lives in the Sim singleton, and most
 * methods just forward to it. The consent methods instead work on Sim's fields directly, so they
 * hold its mutex for the whole call. Overlays are snapshots whose buttons act through their id.
 */
#include "platform/ads_sdk/AdNetworks.h"

#include <algorithm>

#include "platform/ads_sdk/SimCore.h"
#include "platform/engine/Log.h"

namespace platform::ads {

using detail::Sim;

bool AdNetworks::load_profile(const std::filesystem::path& assets_dir, std::string_view name) {
    std::string error;
    std::optional<AdProfile> profile = read_ad_profile(assets_dir, name, error);
    // Returning before set_profile is what keeps the previous profile active after a bad file.
    if (!profile) {
        engine::log_error("ads profile " + std::string(name) + ": " + error);
        return false;
    }
    // The profile is shared as const, so a holder of the earlier one keeps a valid, unchanged
    // object after the swap.
    Sim::get().set_profile(std::make_shared<const AdProfile>(std::move(*profile)));
    engine::log_info("ads profile " + std::string(name));
    return true;
}

std::string AdNetworks::profile_name() {
    return Sim::get().profile()->name;
}
std::shared_ptr<const AdProfile> AdNetworks::profile() {
    return Sim::get().profile();
}
void AdNetworks::use_clock(std::shared_ptr<Clock> clock) {
    Sim::get().use_clock(std::move(clock));
}
std::shared_ptr<Clock> AdNetworks::clock() {
    return Sim::get().clock();
}
std::optional<AdOverlay> AdNetworks::overlay() {
    AdOverlay o;
    if (!Sim::get().overlay(o)) return std::nullopt;
    return o;
}
bool AdNetworks::overlay(AdOverlay& out) {
    return Sim::get().overlay(out);
}
std::optional<double> AdNetworks::consent_form() {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    if (!sim.consent.form_up) return std::nullopt;
    // Clamped because the clock may already be past the deadline: due at 12.0 and read at 12.5
    // gives 0, not -0.5.
    return std::max(0.0, sim.consent.form_until - sim.now_locked());
}
bool AdNetworks::answer_consent_form(bool agreed) {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    // The form must be up and still have its answer callback; the callback is cleared below, so a
    // second press returns false.
    if (!sim.consent.form_up || !sim.consent.answer) return false;
    // Choice and deadline are stored before the callback runs, so it already finds them updated.
    // It runs with the mutex held.
    sim.consent.agreed = agreed;
    sim.consent.form_until = sim.now_locked();
    sim.consent.answer();
    sim.consent.answer = nullptr;
    return true;
}
std::optional<bool> AdNetworks::consent_agreed() {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    return sim.consent.agreed;
}
void AdNetworks::set_overlay_auto_close(bool auto_close) {
    Sim::get().set_auto_close(auto_close);
}
bool AdNetworks::is_callback_thread() {
    return Sim::get().on_callback_thread();
}
bool AdNetworks::holding_for_advance() {
    return Sim::get().holding_for_advance();
}
void AdNetworks::reset() {
    Sim::get().reset();
}

void AdOverlay::close() const {
    // Only the id is passed on, so an old snapshot cannot close a newer overlay with another id.
    Sim::get().close_overlay(id);
}
void AdOverlay::click() const {
    Sim::get().click_overlay(id);
}

}  // namespace platform::ads
