// The consent flow: the form is shown only when consent is required, a fresh one is kept after
// the user answers, and errors end the flow with one console error line.

#include <optional>

#include "AdsFixture.h"
#include "ads/GDPR_ZentoManager.h"
#include "platform/ads_sdk/Consent.h"

namespace adstest {
namespace {

class Consent : public AdsTest {
protected:
    // Each call makes a new object with its own component. Tests that need it gone destroy the
    // object through consent->object().
    GDPR_ZentoManager* add_consent() {
        return engine_->create_object("Consent")->add_component<GDPR_ZentoManager>();
    }
    // Shows the form from the test: a form the flow already showed answers "already used".
    std::optional<int> show_error(ads::ConsentForm& form) {
        std::optional<int> code;
        // Tells "shown without an error" from "the callback never ran", since both leave code
        // empty. The run below is long enough for the simulated user to answer.
        bool answered = false;
        form.Show([&](std::optional<ads::FormError> error) {
            answered = true;
            if (error) code = error->GetErrorCode();
        });
        run(3.0);
        EXPECT_TRUE(answered);
        return code;
    }
    static int error_lines() {
        int n = 0;
        for (const engine::LogLine& line : engine::Console::instance().lines())
            n += line.level == engine::LogLevel::Error;
        return n;
    }
};

TEST_F(Consent, RequiredConsentShowsTheFormThenKeepsAFreshOne) {
    use("consent-required");
    GDPR_ZentoManager* consent = add_consent();
    // Long enough for the form to load and appear, but not for the user's answer: the status is
    // still Required below and turns to Obtained after the next run.
    run(0.5);
    ASSERT_TRUE(consent->_consentForm);
    // Keeps the first form at hand, so that it can be compared with its replacement and shown
    // again once the flow has let go of it.
    const auto shown = consent->_consentForm;
    EXPECT_EQ(ads::ConsentInformation::GetConsentStatus(), ads::ConsentStatus::Required);
    run(2.0);  // the user answers
    EXPECT_EQ(ads::ConsentInformation::GetConsentStatus(), ads::ConsentStatus::Obtained);
    ASSERT_TRUE(consent->_consentForm);
    EXPECT_NE(consent->_consentForm, shown);
    EXPECT_EQ(show_error(*shown), ads::FormErrorCode::FormAlreadyUsed);
    EXPECT_EQ(show_error(*consent->_consentForm), std::nullopt);  // the fresh one was not shown
    EXPECT_EQ(error_lines(), 0);
}

class ConsentNotRequired : public Consent, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConsentNotRequired, TheFormIsLoadedButNotShown) {
    // The form is available in both cases and just the status varies, so the status alone decides
    // that it is not shown.
    use_profile("consent-form",
                std::string(R"({"extends": "fill", "consent": {"form_available": true, "status": ")") +
                    GetParam() + "\"}}");
    GDPR_ZentoManager* consent = add_consent();
    run(3.0);
    ASSERT_TRUE(consent->_consentForm);
    // A form can be shown once, so a show without an error here proves that the flow had not used
    // it.
    EXPECT_EQ(show_error(*consent->_consentForm), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Statuses, ConsentNotRequired, ::testing::Values("not_required", "obtained"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(Consent, NoFormAvailableLoadsNothing) {
    GDPR_ZentoManager* consent = add_consent();
    run(1.0);
    EXPECT_FALSE(consent->_consentForm);
    EXPECT_EQ(error_lines(), 0);
}

TEST_F(Consent, ErrorsAreOneConsoleErrorLineAndEndTheFlow) {
    struct Case {
        // A fragment of JSON, spliced into the "consent" object of the profile below.
        const char* consent;
        const char* line;
    };
    for (const Case c :
         {Case{R"("update_error": {"code": 1, "message": "Update failed."})", "Form error 1: Update failed."},
          Case{R"("form_error": {"code": 1, "message": "Form broken."})", "Form error 1: Form broken."}}) {
        SCOPED_TRACE(c.line);
        // The console keeps its lines between the two cases, and the counts below expect one error
        // line from the current case alone.
        engine::Console::instance().clear();
        use_profile("consent-error",
                    std::string(R"({"extends": "consent-required", "consent": {)") + c.consent + "}}");
        GDPR_ZentoManager* consent = add_consent();
        run(3.0);
        EXPECT_EQ(count_lines(c.line, engine::LogLevel::Error), 1);
        EXPECT_EQ(error_lines(), 1);
        EXPECT_FALSE(consent->_consentForm);
        // Removes this case's component and lets a frame pass before the next case adds its own.
        engine_->destroy(&consent->object());
        frame();
    }
}

TEST_F(Consent, ACompletionAfterTheComponentIsGoneDoesNothing) {
    use("consent-required");
    GDPR_ZentoManager* consent = add_consent();
    // One frame lets the flow begin; the object is then destroyed before the form can appear.
    frame();
    engine_->destroy(&consent->object());
    run(3.0);
    // Had the form been shown, the user would have answered within these 3 seconds and the status
    // would be Obtained, as in the first test.
    EXPECT_EQ(ads::ConsentInformation::GetConsentStatus(), ads::ConsentStatus::Required);  // nothing shown
}

}  // namespace
}  // namespace adstest
