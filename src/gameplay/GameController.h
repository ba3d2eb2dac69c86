#pragma once
// The gameplay scene's controller. The one gameplay scene holds every mode and level; before its
// first frame the controller turns it into the chosen level of the chosen mode (mode roots,
// vehicle, walking character, countdown, music, banner, fuel), and later ends the level with
// completion or failure, pays the reward and runs the panels' buttons.
//
// Three mode values steer it: the preference "Mode" (scene roots), SaveData::ModeID ("playMode":
// vehicle, counters, panels) and Level_Selections::ModeID (which level table is activated).

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/UI.h"
#include "progress/Game_Dialogues.h"
#include "progress/Level_Data.h"
#include "progress/Scenes.h"

// Why a level was lost, for the failure panel's line of its own.
enum class FailReason { None, Hazard, Water, Time };

class GameController : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;

    // The controller of the loaded gameplay scene; set when it starts.
    static inline engine::Ref<GameController> instance;

    Scenes PreviousScene = Scenes::LevelSelection;  // carried for the scene; not read
    Scenes MainMenu = Scenes::MainMenu;             // carried for the scene; not read
    std::vector<ObjectRef> players;                 // in the vehicle selection list's order
    ObjectRef Shipplayer;
    int playableLevels = 10;  // levels per mode that can be unlocked and reached by NextBtn
    std::vector<Level_Data> levels, levelsShip, levelsHeleped;
    Game_Dialogues Game_Elements;
    engine::Event LevelCompleteEvent, LevelFailedEvent, LevelStartEvent;
    int minutes = 0, seconds = 0;
    std::string time;  // the last countdown text, "MM:SS"
    bool isTimerEnabled = false;
    bool TimerPaused = false;
    float LevelTime = 0;  // seconds left; authored as the level's limit in whole seconds
    engine::Ref<engine::AudioSource> hornSound;
    ObjectRef waterSplashParticles;  // template copied where a vehicle falls into water
    ObjectRef allPlayers;
    ObjectRef characterController;  // on-foot control group
    ObjectRef carController;        // driving control group
    ObjectRef MiniMap;
    std::vector<ObjectRef> CutScenes;
    ObjectRef enterTruckBtn;
    ObjectRef fading;  // carried for the scene; not read
    ObjectRef fadeInOut;
    ObjectRef PopUpWhenMeetDorran;
    engine::Ref<engine::TextLabel> PopUpWhenMeetDorranText;
    engine::Ref<engine::Button> OkBtn;
    ObjectRef characterPoint1, characterPoint2;  // walking start: career levels below 6, then from 6
    ObjectRef LoadingFake;                       // loading overlay to the main menu
    ObjectRef Coin_Check;
    ObjectRef characterPlayer;
    std::vector<ObjectRef> freeMode;  // hidden in free mode
    ObjectRef truckSound;             // "All Audio Sources", looked up at start
    ObjectRef env;
    ObjectRef LevelCareerMode, LevelShipMode, LevelHelepedMode;
    ObjectRef VehicleCameraRig;
    ObjectRef Activeplayer;  // the vehicle in play; set at start
    ObjectRef FreeModeMission;
    std::vector<ObjectRef> allLevels;  // career level roots by career level
    int levelID = 0;
    // The failure panel's line saying why the level was lost; none set: no such line. Each
    // failure writes the text of its reason (a failure with no reason given empties it).
    engine::Ref<engine::TextLabel> failReasonText;
    std::string failReasonHazard = "Your truck hit a hazard.";
    std::string failReasonWater = "Your truck fell into the water.";
    std::string failReasonTime = "Time ran out.";

    void on_start() override;
    void on_destroy() override;

    // Set-up.
    void checkModeStats();
    void ActiveLevel();
    void ActiveLevelShip();
    void ActiveLevelHeleped();
    void activeLevelTask();
    void hornPlay();
    void hornStop();
    // One countdown tick; run as a repeating call.
    void GameTimer();

    // Outcome.
    void levelCompleted();
    void levelFail();
    // levelFail with the reason shown on the failure panel.
    void levelFail(FailReason reason);
    void NextBtn();
    void restart();
    void mainMenu();
    void gamePause();
    void resume();
    void doubleTheReward();
    void LevelSkipVideo();
    void CP();
    // The reward callback of LevelSkipVideo.
    void SkipLevel();

    // "MM:SS" of a countdown value (truncated toward zero; negative parts keep their sign).
    static std::string countdown_text(float level_time, int& minutes, int& seconds);
    // The next level index for a counter `counter` and `playable` levels: index + 1 while levels
    // are still locked, else a random index from 0 to playable - 2. Never negative.
    static int next_level_index(int index, int counter, int playable);

private:
    void ActivePlayer();
    void ActivePlayerShip();
    void SetPlayerPosition(engine::SceneObject* player, engine::SceneObject* Position);
    void activate_table(int mode, std::vector<Level_Data>& table, const char* table_name, int index);
    void checkLevelReward();
    void completion(bool skipped);
    void show_failure(FailReason reason);
    engine::Sequence completeDialogue();
    engine::Sequence completeDialogueSkip();
    engine::Sequence failedDialogue();
    engine::Sequence DelayLevel1cutScene(int index);
    void levelCompletedSkip();
    // The career entry at CurrentLevel, or nullptr after an error line.
    Level_Data* reward_entry();
    void set_control_groups(int on_foot, int driving);  // -1 leaves a group as it is

    // A panel of Game_Elements the scene must provide, or nullptr after one error line naming it
    // ("GameController.Game_Elements.LevelComplete is not set").
    template <class T>
    T* element(const engine::Ref<T>& panel) const {
        T* target = panel.get();
        if (!target) report_element(&panel);
        return target;
    }
    void set_element_active(const engine::Ref<engine::SceneObject>& panel, bool active) const;
    void report_element(const void* panel) const;
    // Reports an empty or missing entry of the list field at `list` ("GameController.levels[3].SpawnPoint").
    void report_entry(const void* list, const std::string& entry) const;
};
