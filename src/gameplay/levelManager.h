#pragma once
// The opening of a career or story level: the phone call, the swap of the walking character for
// its posed copy during the call, getting into the truck, and the cargo model shown in the truck.

#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"

class levelManager : public engine::Component {
public:
    static inline engine::Ref<levelManager> instance;

    engine::Ref<engine::Animator> characterAnim;  // bool "call": the phone-call pose
    engine::Ref<engine::SceneObject> phoneCallPanel;
    engine::Ref<engine::SceneObject> orignalCharacter;
    engine::Ref<engine::SceneObject> fakeCharacter;
    engine::Ref<engine::SceneObject> goToTheTruck;
    engine::Ref<engine::SceneObject> obj;     // the cargo model shown last
    engine::Ref<engine::SceneObject> player;  // the driven vehicle, found 0.2 s after start
    bool truckEnter = false;

    void on_start() override;
    void on_destroy() override;
    void GetPlayer();
    void acceptCall();
    void callDone();
    void startLevel();
    // Shows cargo model `num` of the live truck, hiding the others.
    void addObjects(int num);
    void deleteObjects();

private:
    engine::Sequence ring();
};
