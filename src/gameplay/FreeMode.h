#pragma once
// Free mode: the free missions started from the mission panel, the mission triggers on the
// free-mode vehicle, and the draining fuel gauge.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

class freemode : public engine::Component {
public:
    static inline engine::Ref<freemode> instance;
    std::vector<engine::Ref<engine::SceneObject>> MissionObject;  // one per free mission
    engine::Ref<engine::SceneObject> Player;                      // the vehicle in play
    engine::Ref<engine::SceneObject> Ship;
    engine::Ref<engine::SceneObject> MainPlayer;      // the free-mode truck
    engine::Ref<engine::SceneObject> MissionObjMain;  // the group of free-mission start triggers
    engine::Ref<engine::SceneObject> Positionship;    // where the ship starts

    void on_start() override;
    // Starts the mission shown on the panel.
    void MissionMode();
};

class MissionsFreeMod : public engine::Component {
public:
    static inline engine::Ref<MissionsFreeMod> instance;
    engine::Ref<engine::SceneObject> Obj_Panel;
    engine::Ref<engine::TextLabel> PanelTxt;
    int Mission_No = 0;  // the mission last touched

    void on_start() override;
    void on_trigger_enter(engine::SceneObject& other) override;
    // The panel's start button: the vehicle may roll again.
    void MissionMode();
};

class freeMode : public engine::Component {
public:
    static inline engine::Ref<freeMode> instance;
    bool petrol = false;  // not read
    bool fuel = false;    // the gauge drains
    engine::Ref<engine::Image> fuelBar;

    void on_start() override;
    void on_update() override;
};
