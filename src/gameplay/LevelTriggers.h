#pragma once
// Contacts a level reacts to: failure on touching the environment, coins, checkpoints, and the
// filling petrol bar.

#include <memory>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/UI.h"

// On a vehicle: touching an object tagged "Env" fails the level, every time.
class levelFail : public engine::Component {
public:
    void on_collision_enter(engine::SceneObject& other) override;
};

// A coin: a collider tagged "Player" picks it up for 50 coins, every time it passes.
class Coin : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Partical;      // the pick-up effect
    engine::Ref<engine::SceneObject> MainPartical;  // the coin itself

    void on_trigger_enter(engine::SceneObject& other) override;
};

class Checkpoint : public engine::Component {
public:
    engine::Event CheckpointActivated;
    void on_trigger_enter(engine::SceneObject& other) override;
};

// A checkpoint passed by the truck ("PlayerTruck"): a random emoji and a random sound.
class NewCheckPoint : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Checkpoint1, Checkpoint2;  // before and after it is passed
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<std::shared_ptr<engine::AudioClip>> audioclip;
    std::vector<engine::Ref<engine::SceneObject>> Emoji;
    int audioclipNum = 0;
    int EmojiNum = 0;

    void on_trigger_enter(engine::SceneObject& other) override;
};

// A checkpoint passed by a "Player" collider: one of three sounds.
class NewCheckPoint1 : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Checkpoint1, Checkpoint2;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<std::shared_ptr<engine::AudioClip>> audioclip;
    int audioclipNum = 0;

    void on_trigger_enter(engine::SceneObject& other) override;
};

// A bar that fills at `speed` per second of game time until full.
class PetrolFillingBar : public engine::Component {
public:
    engine::Ref<engine::RectLayout> rectComponent;
    engine::Ref<engine::Image> imageComp;
    float speed = 0.1f;

    void on_start() override;
    void on_update() override;
};
