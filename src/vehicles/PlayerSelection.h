#pragma once
// The vehicle selection screen: one vehicle of the list on show in front of the camera, its stat
// bars, its price panel and the buttons that fit its state; browsing, buying with coins or gems,
// unlocking by a rewarded advertisement, the customization panel, and the play buttons that
// store the chosen vehicle and open a loading screen.

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "progress/PlayerAttributes.h"
#include "progress/Scenes.h"
#include "progress/Selection_Elements.h"

class PlayerSelection : public engine::Component {
public:
    // The screen's controller; set when created.
    static inline engine::Ref<PlayerSelection> instance;

    Scenes NextScene = Scenes::LevelSelection;        // what LevelStart opens
    Selection_Elements Selection_UI;                  // the screen's controls
    std::vector<PlayerAttributes> Players;            // display order; the index is the stored vehicle
    engine::Ref<engine::SceneObject> LoadingScreen1;  // returns to the main menu
    std::shared_ptr<engine::AsyncLoad> async;         // the load LevelStart started
    int current = 0;         // index of the vehicle on show; changed only by Next and Previous
    int currentShip = 0;     // stored by the ship-mode play button
    int currentHeleped = 0;  // stored by the story-mode play button
    engine::Ref<engine::SceneObject> mainCamera;
    engine::Ref<engine::SceneObject> cameraDefaultPosition;  // the camera's rest pose
    bool defaultPosition = false;  // while true the camera approaches its rest pose every frame
    bool ifCustomization = false;  // the screen has a customization button
    engine::Event onCustomization;
    engine::Event backtoPlayerSelection;
    engine::Ref<engine::SceneObject> dustParticle;  // template of a dust effect
    engine::Ref<engine::SceneObject> insufficientPanel;
    engine::Ref<engine::SceneObject> MainEnv;
    engine::Ref<engine::SceneObject> WatchVideoUnlockBtn;
    // Raised once a vehicle has become the player's here, bought or unlocked by a video (the
    // scene's celebration); nothing is registered unless the scene fills it.
    engine::Event onPurchased;

    void GetPlayerInfo();
    void checkPlayerPurchasing();
    void Next();
    void Previous();
    void buyPlayer();
    void UnlockPlayerWatchVideo();
    void buyWithWatchVideo();
    void PlayLevel();
    void PlayLevelShip();
    void PlayLevelHeleped();
    void BackBtn();
    void BackToMenu();
    void cutmizationActive();
    void playBtnSound();
    // Loads NextScene in the background (LoadScene.SceneName names it) and waits for the switch.
    engine::Sequence LevelStart();
    void startLevelStart() { start_sequence(LevelStart()); }

    // The vehicle on show, or nullptr when `current` names none.
    PlayerAttributes* shown();

    void on_create() override;
    void on_start() override;
    void on_update() override;

private:
    void show_unlock_buttons(const PlayerAttributes& v);
    void unlock(PlayerAttributes& v);
    bool bars_reported_ = false;
    bool camera_reported_ = false;
};

// One per-frame step of the camera toward a pose: position and rotation close the fraction
// k = time scale x `rate` (clamped to 0..1) of the gap. Shared with the customization panel.
void approach_pose(engine::SceneObject& camera, const engine::SceneObject& target, float rate);
