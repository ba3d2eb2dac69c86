#pragma once
// The main menu: applies the stored sound and steering settings when it opens and switches them
// on request, plays the menu music, pays 500 coins for a rewarded advertisement, opens the
// store's rating page and another app's page, opens dialogues, quits, and starts play through a
// loading screen.

#include <array>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

class MainMenu : public engine::Component {
public:
    // A scheme button's two looks: element 0 while the scheme is not chosen, element 1 while it is.
    using SchemeLook = std::array<engine::Ref<engine::SceneObject>, 2>;

    engine::Ref<engine::SceneObject> SettingDialogue;
    engine::Ref<engine::SceneObject> ExitDialogue;
    engine::Ref<engine::SceneObject> LoadingScreen;   // hidden when the menu opens
    engine::Ref<engine::SceneObject> LoadingScreen1;  // opened by the play button
    engine::Ref<engine::SceneObject> MainEnv;         // the menu's 3D environment
    SchemeLook control1;                              // left and right buttons
    SchemeLook control2;                              // tilt
    SchemeLook control3;                              // steering wheel
    engine::Ref<engine::SceneObject> soundOffBtn;     // shown while sound is on
    engine::Ref<engine::SceneObject> soundOnBtn;      // shown while sound is off
    engine::Ref<engine::TextLabel> txt;               // the coin balance after the coin reward

    static constexpr int kRewardCoins = 500;

    void InitializeUI();
    void soundOn();
    void soundOff();
    void setLeftRight();
    void setTilt();
    void setSteering();
    void RewardVideo();
    // The reward of RewardVideo: 500 more under "coins", written directly (no coin notification).
    void Getcoin();
    void PlayBtn();
    void playBtnSound();
    void openLink(const std::string& link);
    void DialogueOpen(engine::SceneObject* dialogue);
    void Exit();
    // The store page of this game (setting "store.app_details_url" with ?id=<application.identifier>).
    void rateus();
    // The store page of another app of the same maker (setting "cross_promotion.app_identifier").
    void CP();

    void on_start() override;
    void on_update() override;

private:
    void choose_scheme(int value);
    void apply_stored_sound();
    void apply_stored_control();
};
