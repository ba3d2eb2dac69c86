#pragma once
// The run's one sound manager: the button click and the switch between menu and gameplay music.
// Created with the first scene that holds one and kept across scene loads unless it starts with
// `gamePlay` set; later copies destroy their own scene object. Screens reach it through
// `instance` and skip sound when it is empty.

#include <memory>

#include "platform/engine/Audio.h"
#include "platform/engine/Component.h"

class SoundManager : public engine::Component {
public:
    static inline engine::Ref<SoundManager> instance;

    std::shared_ptr<engine::AudioClip> buttonMainSound;  // the button click
    engine::Ref<engine::AudioSource> soundSource;        // where clicks play
    engine::Ref<engine::SceneObject> mainMenuSound;      // carries the menu music's audio source
    engine::Ref<engine::SceneObject> gamePlaySound;      // carries the gameplay music's audio source
    bool gamePlay = false;                               // gameplay music is on

    // The click of the run's sound manager; nothing when there is none.
    static void playClick();

    // Plays the click once; overlapping clicks are allowed.
    void playClickSound();
    void onButtonClickSound(const std::shared_ptr<engine::AudioClip>& Sound);
    // Menu music on from its start, gameplay music off.
    void playMainMenuSound();
    // Gameplay music on from its start, menu music off.
    void playGamePlaySound();

    void on_create() override;
    void on_start() override;

private:
    void switch_music(const engine::Ref<engine::SceneObject>& on,
                      const engine::Ref<engine::SceneObject>& off);
};
