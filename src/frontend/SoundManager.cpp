#include "frontend/SoundManager.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

void SoundManager::playClick() {
    if (SoundManager* manager = instance.get()) manager->playClickSound();
}

void SoundManager::playClickSound() {
    onButtonClickSound(buttonMainSound);
}

void SoundManager::onButtonClickSound(const std::shared_ptr<engine::AudioClip>& Sound) {
    if (engine::AudioSource* source = required(&SoundManager::soundSource)) source->play_one_shot(Sound);
}

void SoundManager::playMainMenuSound() {
    switch_music(mainMenuSound, gamePlaySound);
}

void SoundManager::playGamePlaySound() {
    switch_music(gamePlaySound, mainMenuSound);
}

void SoundManager::on_create() {
    engine::claim_single_instance(instance, *this, !gamePlay);
}

void SoundManager::on_start() {
    // A copy is on its way out at the end of this frame and must not touch the music.
    if (instance.get() == this) playMainMenuSound();
}

void SoundManager::switch_music(const engine::Ref<engine::SceneObject>& on,
                                const engine::Ref<engine::SceneObject>& off) {
    // Shown, then the other hidden, then started: when both name one object it ends up hidden.
    engine::SceneObject* music = required(on);
    if (music) music->set_active(true);
    engine::set_active(off, false);
    if (!music) return;
    if (auto* source = music->get_component<engine::AudioSource>())
        source->play();
    else
        engine::log_error("SoundManager." + field_name(&on) + " has no AudioSource (\"" + music->path() +
                          "\")");
}
