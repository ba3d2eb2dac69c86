#pragma once
// Asks the user for advertising consent through the primary network's consent platform, before
// its first frame, beside (not before) the ad initialization. The platform's completions arrive
// on the main thread. Errors are console error lines; nothing is retried.

#include <memory>
#include <optional>

#include "platform/ads_sdk/Consent.h"
#include "platform/engine/Component.h"

class GDPR_ZentoManager : public engine::Component {
public:
    // The last loaded consent form: after a shown form is answered a fresh one is loaded and kept.
    std::shared_ptr<platform::ads::ConsentForm> _consentForm;

    void on_start() override;
    // Loads a form; shows it when consent is required.
    void LoadConsentForm();

private:
    void OnConsentInfoUpdated(const std::optional<platform::ads::FormError>& error);
    void OnFormLoaded(std::shared_ptr<platform::ads::ConsentForm> form,
                      const std::optional<platform::ads::FormError>& error);
    void OnFormDismissed(const std::optional<platform::ads::FormError>& error);
};
