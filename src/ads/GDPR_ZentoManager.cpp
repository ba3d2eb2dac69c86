/*
 * Runs the consent dialogue as a chain of completions: update the consent information, load a form
 * if one is available, show it if consent is required, and load a replacement once it is
 * dismissed. Each completion starts the next step, and an error logs its text and ends the chain
 * there.
 */
#include "ads/GDPR_ZentoManager.h"

#include <utility>

#include "platform/engine/Log.h"

namespace ads = platform::ads;

namespace {

// Completions find the component again, or nothing once its scene is gone.
template <class F>
auto bound(GDPR_ZentoManager* manager, F step) {
    // The generic lambda forwards whatever arguments the SDK supplies, so one helper serves
    // completions with different signatures.
    return [self = engine::Ref<GDPR_ZentoManager>(manager), step](auto&&... args) {
        if (GDPR_ZentoManager* m = self.get()) (m->*step)(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace

void GDPR_ZentoManager::on_start() {
    ads::ConsentRequestParameters parameters;
    parameters.TagForUnderAgeOfConsent = false;
    // The debug geography applies to listed test devices only, and none is listed.
    parameters.DebugSettings.Geography = ads::DebugGeography::EEA;
    parameters.DebugSettings.TestDeviceHashedIds = {};
    ads::ConsentInformation::Update(parameters, bound(this, &GDPR_ZentoManager::OnConsentInfoUpdated));
}

void GDPR_ZentoManager::OnConsentInfoUpdated(const std::optional<ads::FormError>& error) {
    if (error) {
        engine::log_error(error->ToString());
        return;
    }
    // With no form available the chain ends here and _consentForm stays as it was.
    if (ads::ConsentInformation::IsConsentFormAvailable()) LoadConsentForm();
}

void GDPR_ZentoManager::LoadConsentForm() {
    ads::ConsentForm::Load(bound(this, &GDPR_ZentoManager::OnFormLoaded));
}

void GDPR_ZentoManager::OnFormLoaded(std::shared_ptr<ads::ConsentForm> form,
                                     const std::optional<ads::FormError>& error) {
    if (error) {
        engine::log_error(error->ToString());
        return;
    }
    // The form is kept even when it is not shown.
    _consentForm = std::move(form);
    // The status is read again for every loaded form. The replacement loaded after an answer is
    // therefore just stored once consent is no longer required, and would be shown again if it
    // still were.
    if (ads::ConsentInformation::GetConsentStatus() == ads::ConsentStatus::Required)
        _consentForm->Show(bound(this, &GDPR_ZentoManager::OnFormDismissed));
}

// On an error no replacement is loaded, and _consentForm still holds the form that was shown.
void GDPR_ZentoManager::OnFormDismissed(const std::optional<ads::FormError>& error) {
    if (error) {
        engine::log_error(error->ToString());
        return;
    }
    // A fresh form for the next time.
    LoadConsentForm();
}
