#pragma once
// Consent platform of the primary ad network. Its completions run on the main thread (through
// the engine's MainThreadQueue) after the profile's consent latency.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ads {

namespace detail {
struct FormState;
class AdKey;
}  // namespace detail

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* to_string(ConsentStatus status);

enum class DebugGeography { Disabled, EEA, NotEEA };

// Debug settings apply to test devices only. With at least one test device id listed the
// simulated device counts as one of them and the debug geography decides (EEA: consent required and
// a form available; NotEEA: not required); with none listed the geography changes nothing and the
// active profile decides.
struct ConsentDebugSettings {
    DebugGeography Geography = DebugGeography::Disabled;
    std::vector<std::string> TestDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
    ConsentDebugSettings DebugSettings;
};

struct FormErrorCode {
    static constexpr int Internal = 1;
    static constexpr int NoFormAvailable = 2;
    static constexpr int FormAlreadyUsed = 3;
};

class FormError {
public:
    FormError(int code, std::string message) : code_(code), message_(std::move(message)) {}
    int GetErrorCode() const { return code_; }
    const std::string& GetMessage() const { return message_; }
    // "Form error 2: No available form."
    std::string ToString() const;

private:
    int code_;
    std::string message_;
};

class ConsentInformation {
public:
    // Fetches the consent status and form availability for these parameters; `completion` gets
    // nothing on success or the error.
    static void Update(const ConsentRequestParameters& parameters,
                       std::function<void(std::optional<FormError>)> completion);
    static bool IsConsentFormAvailable();
    // Unknown until the first successful Update.
    static ConsentStatus GetConsentStatus();
    // Forgets the status and the consent given in this run.
    static void Reset();
};

class ConsentForm {
public:
    using LoadCallback = std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;
    // Loads a form; fails with NoFormAvailable unless the last Update found one available.
    static void Load(LoadCallback completion);
    // Presents the form; `on_dismissed` gets nothing when the user has answered (the consent
    // status is then the profile's status after the form), or an error. A form is shown once.
    void Show(std::function<void(std::optional<FormError>)> on_dismissed);

    ConsentForm(const detail::AdKey&, std::shared_ptr<detail::FormState> state);

private:
    std::shared_ptr<detail::FormState> state_;
};

}  // namespace platform::ads
