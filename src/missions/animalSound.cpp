/*
 * Plays the voice once at start, then from an endless sequence that only on_disable stops;
 * enabling again does not restart it, as on_start launches it.
 */
#include "missions/animalSound.h"

namespace {
constexpr double kCallInterval = 10;  // seconds between two calls
}

void animalSound::on_start() {
    call();
    start_sequence(delay());
}

void animalSound::on_disable() {
    stop_all_sequences();
}

void animalSound::call() {
    if (engine::AudioSource* voice = required_once(&animalSound::animalVoice)) voice->play();
}

engine::Sequence animalSound::delay() {
    while (true) {
        co_await engine::wait_seconds(kCallInterval);
        call();
    }
}
