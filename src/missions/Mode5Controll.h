#pragma once
// The truck-side steps of ship-mode truck levels, story-mode pick-ups and hospital drops, the
// two-truck hand-over and the end of a free-mode mission, on the player's truck (it slows and
// releases its own physics body and takes away its own driving controller). Tagged triggers:
//   "PickAnimal"  the owner walks up; 1.5 s later owner and animal go, 2 s the animal is aboard
//   "Hospital"    2.5 s later the animal is off and the level complete
//   "SkyBox", "SkyBoxRain"  the day sky; the rain sky with the rain effect
//   "Final1"      control taken away; 3 s later the second truck takes over
//   "Final"       1 s the fading screen, 2 s the level's show, 7 s the level complete (once: a
//                 second contact, or one after the level was lost, does nothing)
//   "Final2"      6 s later the free-mode vehicle and missions come back and this truck goes

#include <memory>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"

class Mode5Controll : public engine::Component {
public:
    static inline engine::Ref<Mode5Controll> instance;

    engine::Ref<engine::SceneObject> LoadLevel, LoadLevel3, LoadLevel7, LoadLevel8;
    engine::Ref<engine::SceneObject> Elephant, CowGoat, Zeerfa, Buffalo;
    std::vector<engine::Ref<engine::SceneObject>> TruckMode6Animal;  // per story level
    std::vector<engine::Ref<engine::SceneObject>> Mode6Animal;       // per story level
    engine::Ref<engine::SceneObject> VehicleCameraRig;               // first child: the rain effect
    std::shared_ptr<engine::Material> Day1;
    std::shared_ptr<engine::Material> Rain;
    std::vector<engine::Ref<engine::Animator>> Dad;  // per story level: bool "walk"
    bool oneTime = false;                            // the level's end has begun

    void on_start() override;
    void on_destroy() override;
    void on_trigger_enter(engine::SceneObject& other) override;

    // The current story level's owner walks to the truck.
    void startWalking();
    void ElephantShow();
    void CowGoatShow();
    // Shows the buffalo and Zeerfa groups on ship level 7.
    void BuffaloHide();
    void ElephantHide();

private:
    engine::Sequence DelayPickAnimal();
    engine::Sequence DelayDropAnimal();
    engine::Sequence DelayChangePlayer();
    engine::Sequence DelayLevelCopmlete();
    engine::Sequence DelayLevelFree();
    void set_drag(float drag);
    void level_show(int level);
    // The entry of a per-story-level list, or nullptr with an error line.
    template <class T>
    T* story_entry(const std::vector<engine::Ref<T>>& list, const char* field) const;
};
