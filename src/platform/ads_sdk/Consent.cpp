/*
 * Simulates the consent flow, whose steps build on each other: Update copies status and form
 * availability from the active profile into sim.consent, Load hands out a form if that state has
 * one available, and Show moves the status to the profile's value after the form. Successful
 * results are posted as two closures, one for the caller's completion and one that changes
 * sim.consent, so the shared state changes when the result is due and not when the call is made.
 * The sim mutex guards all of it.
 */
#include "platform/ads_sdk/Consent.h"

#include <limits>

#include "platform/ads_sdk/SimCore.h"

namespace platform::ads {

using detail::Sim;

const char* to_string(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast.
    return "?";
}

std::string FormError::ToString() const {
    return "Form error " + std::to_string(code_) + ": " + message_;
}

void ConsentInformation::Update(const ConsentRequestParameters& parameters,
                                std::function<void(std::optional<FormError>)> completion) {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    const ConsentProfile& profile = sim.profile_locked().consent;
    std::optional<FormError> error;
    if (profile.update_error) error.emplace(profile.update_error->code, profile.update_error->message);
    ConsentStatus status = profile.status;
    bool form_available = profile.form_available;
    // One listed id is enough to let the geography override the profile. EEA turns a NotRequired
    // profile into Required with a form, while NotEEA changes only the status and keeps the
    // profile's form availability.
    if (!parameters.DebugSettings.TestDeviceHashedIds.empty()) {
        if (parameters.DebugSettings.Geography == DebugGeography::EEA) {
            status = ConsentStatus::Required;
            form_available = true;
        } else if (parameters.DebugSettings.Geography == DebugGeography::NotEEA) {
            status = ConsentStatus::NotRequired;
        }
    }
    sim.post_locked(
        profile.latency, nullptr,
        [completion = std::move(completion), error] {
            if (completion) completion(error);
        },
        [&sim, error, status, form_available] {
            // A failed update keeps the status and availability found earlier.
            if (error) return;
            Sim::ConsentState& consent = sim.consent;
            // A user who has answered in this run is not asked again.
            consent.status = status == ConsentStatus::Required && consent.obtained_this_run
                                 ? ConsentStatus::Obtained
                                 : status;
            consent.form_available = form_available;
        });
}

bool ConsentInformation::IsConsentFormAvailable() {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    return sim.consent.form_available;
}

ConsentStatus ConsentInformation::GetConsentStatus() {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    return sim.consent.status;
}

void ConsentInformation::Reset() {
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    // Replaces the whole state, obtained_this_run included, so a later Required is no longer
    // turned into Obtained. An Update still pending will write its result over this when it falls
    // due.
    sim.consent = Sim::ConsentState{};
}

ConsentForm::ConsentForm(const detail::AdKey&, std::shared_ptr<detail::FormState> state)
    : state_(std::move(state)) {}

void ConsentForm::Load(LoadCallback completion) {
    if (!completion) return;
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    const ConsentProfile& profile = sim.profile_locked().consent;
    std::optional<FormError> error;
    // Availability is read at the time of the call, so a Load made before a pending Update falls
    // due still sees the old value. A missing form takes precedence over the profile's own form
    // error.
    if (!sim.consent.form_available)
        error.emplace(FormErrorCode::NoFormAvailable, "No available form.");
    else if (profile.form_error)
        error.emplace(profile.form_error->code, profile.form_error->message);
    if (error) {
        sim.post_locked(profile.latency, nullptr,
                        [completion = std::move(completion), error] { completion(nullptr, error); });
        return;
    }
    auto state = std::make_shared<detail::FormState>();
    sim.adopt_locked(*state);
    sim.post_locked(profile.latency, state, [completion = std::move(completion), state] {
        completion(std::make_shared<ConsentForm>(detail::AdKey{}, state), std::nullopt);
    });
}

void ConsentForm::Show(std::function<void(std::optional<FormError>)> on_dismissed) {
    // Wraps the handler so that the paths below can call it without checking whether one was
    // given.
    auto callback = [on_dismissed = std::move(on_dismissed)](std::optional<FormError> error) {
        if (on_dismissed) on_dismissed(std::move(error));
    };
    Sim& sim = Sim::get();
    std::lock_guard lock(sim.mutex());
    if (!sim.alive_locked(*state_)) return;
    if (state_->shown) {
        sim.post_locked(0.0, state_, [callback] {
            callback(FormError(FormErrorCode::FormAlreadyUsed, "The form has already been shown."));
        });
        return;
    }
    // Set on presentation rather than on the answer, so a second Show fails even while the form is
    // still up.
    state_->shown = true;
    const ConsentProfile& profile = sim.profile_locked().consent;
    sim.consent.form_up = true;
    // Captures the resulting status now, so changing the profile while the form is up does not
    // alter the outcome. Setting obtained_this_run is what makes later Updates report Obtained
    // instead of Required.
    auto answered = [&sim, after = profile.status_after_form] {
        sim.consent.form_up = false;
        sim.consent.status = after;
        if (after == ConsentStatus::Obtained) sim.consent.obtained_this_run = true;
    };
    if (sim.auto_close_locked()) {
        // Headless: the simulated user answers after the profile's seconds.
        sim.consent.form_until = sim.now_locked() + profile.form_seconds;
        // With form_seconds at 3 and a form shown at time 10, form_until is 13 and the answer is
        // posted for that same moment.
        sim.post_locked(
            profile.form_seconds, state_, [callback] { callback(std::nullopt); }, answered);
        return;
    }
    // On screen: the form waits for the player's click (AdNetworks::answer_consent_form).
    sim.consent.form_until = std::numeric_limits<double>::infinity();
    // Stored for whoever delivers the player's click. It calls post_locked without locking, so it
    // must be run with the mutex held, and it shares ownership of the form's state while waiting.
    sim.consent.answer = [&sim, state = state_, callback, answered] {
        sim.post_locked(
            0.0, state, [callback] { callback(std::nullopt); }, answered);
    };
}

}  // namespace platform::ads
