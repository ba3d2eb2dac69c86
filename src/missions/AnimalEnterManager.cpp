/*
 * Plays a timed walk of one or two animals by switching the "walk" flag of their animators, then
 * shows the closing objects. Enabling picks the loading or unloading sequence by `unload`. That
 * sequence drives the first animal, and its walk and stop steps start short side sequences for the
 * second, which run beside it. The ending comes from animalStop when there is one animal and from
 * the last side sequence when there are two.
 */
#include "missions/AnimalEnterManager.h"

#include "missions/truckID.h"
#include "platform/engine/Engine.h"

namespace {
constexpr double kStartDelay = 1.3;   // seconds before the first animal walks
constexpr double kWalkTime = 5;       // seconds the first animal walks
constexpr double kSecondEnter = 0.6;  // the second animal follows into the truck
constexpr double kSecondExit = 0.3;   // the second animal follows out of it
constexpr double kSecondStop = 0.6;   // the second animal stops after the first
}  // namespace

void AnimalEnterManager::on_enable() {
    start_sequence(unload ? delayToUnload() : delayToload());
    show_truck();
}

void AnimalEnterManager::show_truck() {
    // Every model goes off first, so with no live truck, or an id outside the list, none stays
    // shown.
    for (const auto& truck : allTrucks) engine::set_active(truck, false);
    const truckID* live = truckID::instance.get();
    if (!live) return;
    if (live->id >= 0 && live->id < static_cast<int>(allTrucks.size()))
        engine::set_active(allTrucks[live->id], true);
}

engine::Sequence AnimalEnterManager::delayToload() {
    co_await engine::wait_seconds(kStartDelay);
    enterAnimal();
    co_await engine::wait_seconds(kWalkTime);
    animalStop();
}

engine::Sequence AnimalEnterManager::delayToUnload() {
    co_await engine::wait_seconds(kStartDelay);
    exitAnimal();
    co_await engine::wait_seconds(kWalkTime);
    animalStop();
}

void AnimalEnterManager::set_walk(engine::Ref<engine::Animator> AnimalEnterManager::*animal, bool walk) {
    // An unset animator is skipped here, since the second animal is optional.
    if (engine::Animator* a = (this->*animal).get()) a->set_bool("walk", walk);
}

void AnimalEnterManager::enterAnimal() {
    if (engine::Animator* a = required(&AnimalEnterManager::Animal)) a->set_bool("walk", true);
    // Runs beside delayToload, so this 0.6 s wait does not lengthen the 5 s walk counted there.
    start_sequence(delayOn2ndAnimalEnter());
}

void AnimalEnterManager::exitAnimal() {
    if (engine::Animator* a = required(&AnimalEnterManager::Animal)) a->set_bool("walk", true);
    start_sequence(delayOnExit());
}

engine::Sequence AnimalEnterManager::delayOn2ndAnimalEnter() {
    co_await engine::wait_seconds(kSecondEnter);
    set_walk(&AnimalEnterManager::Animal2, true);
}

engine::Sequence AnimalEnterManager::delayOnExit() {
    co_await engine::wait_seconds(kSecondExit);
    set_walk(&AnimalEnterManager::Animal2, true);
}

void AnimalEnterManager::animalStop() {
    if (engine::Animator* a = required(&AnimalEnterManager::Animal)) a->set_bool("walk", false);
    // With one animal the set piece ends now; with two, the sequence started below ends it 0.6 s
    // later, when the second has stopped as well.
    if (!Animal2) close();
    start_sequence(delayOn2ndAnimalStop());
}

engine::Sequence AnimalEnterManager::delayOn2ndAnimalStop() {
    co_await engine::wait_seconds(kSecondStop);
    // Without a second animal animalStop has already called close(), and going on would run it
    // twice.
    if (!Animal2) co_return;
    set_walk(&AnimalEnterManager::Animal2, false);
    close();
}

void AnimalEnterManager::close() {
    if (unload)
        set_active_required(&AnimalEnterManager::fadedWhenAnimalUnloaded, true);
    else
        set_active_required(&AnimalEnterManager::fadingWhenAnimalLoaded, true);
    set_active_required(&AnimalEnterManager::taskCompleteParticles, true);
}

void AnimalEnterManager::activeDriver() {
    set_active_required(&AnimalEnterManager::driverPlant, true);
}
