#pragma once
// The run's one sound manager: the button click and the switch between menu and gameplay music.
// Created with the first scene that holds one and kept across scene loads unless it starts with
// `gamePlay` set; later copies destroy their own scene object. Screens reach it through
// `instance` and skip sound when it is empty.
//
// Defined entirely in this header so that every screen (level selection, vehicles, gameplay)
// can use the run's sound manager without linking the front end's library.

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

class SoundManager : public engine::Component {
public:
    static inline engine::Ref<SoundManager> instance;

    std::shared_ptr<engine::AudioClip> buttonMainSound;  // the button click
    engine::Ref<engine::AudioSource> soundSource;        // where clicks play
    engine::Ref<engine::SceneObject> mainMenuSound;      // carries the menu music's audio source
    engine::Ref<engine::SceneObject> gamePlaySound;      // carries the gameplay music's audio source
    bool gamePlay = false;                               // gameplay music is on

    // The click of the run's sound manager; nothing when there is none.
    static void playClick() {
        if (SoundManager* manager = instance.get()) manager->playClickSound();
    }

    // Plays the click once; overlapping clicks are allowed.
    void playClickSound() { onButtonClickSound(buttonMainSound); }
    void onButtonClickSound(const std::shared_ptr<engine::AudioClip>& Sound) {
        if (engine::AudioSource* source = required(&SoundManager::soundSource)) source->play_one_shot(Sound);
    }
    // Menu music on from its start, gameplay music off.
    void playMainMenuSound() { switch_music(mainMenuSound, gamePlaySound); }
    // Gameplay music on from its start, menu music off.
    void playGamePlaySound() { switch_music(gamePlaySound, mainMenuSound); }

    void on_create() override {
        if (instance) {
            engine::destroy(&object());
            return;
        }
        instance = this;
        if (!gamePlay) object().keep_across_loads();
    }
    void on_start() override {
        // A copy is on its way out at the end of this frame and must not touch the music.
        if (instance.get() == this) playMainMenuSound();
    }

private:
    void switch_music(const engine::Ref<engine::SceneObject>& on,
                      const engine::Ref<engine::SceneObject>& off) {
        engine::set_active(off, false);
        engine::SceneObject* music = required(on);
        if (!music) return;
        music->set_active(true);
        if (auto* source = music->get_component<engine::AudioSource>())
            source->play();
        else
            engine::log_error("SoundManager." + field_name(&on) + " has no AudioSource (\"" + music->path() +
                              "\")");
    }
};
