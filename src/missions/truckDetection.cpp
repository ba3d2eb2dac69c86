/*
 * Turns tagged trigger volumes into the steps of a transport mission. Most stops raise the truck's
 * drag and then work through whichever level script exists, levelTask first and LevelTask2
 * otherwise. Delayed parts run as sequences started on this component, while the farm stop waits
 * for a button press instead.
 */
#include "missions/truckDetection.h"

#include "gameplay/GameController.h"
#include "gameplay/KitLink.h"
#include "gameplay/LevelTask2.h"
#include "gameplay/levelTask.h"
#include "missions/WaterFailure.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

constexpr float kArrivalDrag = 10;   // the truck coasts to a stop
constexpr double kFadeDelay = 1;     // meeting point: seconds until the fade
constexpr double kPopUpDelay = 1.5;  // then seconds until the popup
constexpr double kUnloadDelay = 1;   // destination: seconds until the unloading set piece
constexpr const char* kFarmText = "Now,load the Animal and transport it to the Dorran house";

void slow_truck() {
    kit::set_drag(kit::driving_vehicle(), kArrivalDrag);
}

GameController* controller() {
    return GameController::instance.get();
}

}  // namespace

void truckDetection::on_trigger_enter(engine::SceneObject& other) {
    if (other.compare_tag("point") && !oneTime) meeting_point();
    if (other.compare_tag("Destination") && !oneTime2) destination();
    if (other.compare_tag("farmTrigger") && !omeTime3) farm();
    if (other.compare_tag("WaterTruck")) water(other);
}

void truckDetection::meeting_point() {
    slow_truck();
    if (levelTask* task = levelTask::instance.get()) task->startWalking();
    start_sequence(stopWalking());
    // Set as soon as the sequence has been started, so touching another "point" volume during its
    // waits starts nothing new.
    oneTime = true;
}

engine::Sequence truckDetection::stopWalking() {
    co_await engine::wait_seconds(kFadeDelay);
    if (GameController* gc = controller()) engine::set_active(gc->fadeInOut, true);
    // Awaited here, not started on its own, so the 1.5 s count from the fade: 1 + 1.5 = 2.5 s
    // after arrival.
    co_await delay();
}

engine::Sequence truckDetection::delay() {
    co_await engine::wait_seconds(kPopUpDelay);
    if (GameController* gc = controller()) engine::set_active(gc->PopUpWhenMeetDorran, true);
    // LevelTask2 is asked only when no levelTask exists; the meeting point's objects are hidden in
    // the levelTask case alone.
    if (levelTask* task = levelTask::instance.get()) {
        engine::set_active(task->point1_Objects, false);
        task->taskCompleted();
    } else if (LevelTask2* task2 = LevelTask2::instance.get()) {
        task2->taskCompleted();
    }
}

void truckDetection::destination() {
    slow_truck();
    if (GameController* gc = controller()) engine::set_active(gc->fadeInOut, true);
    start_sequence(unloadingStart());
    oneTime2 = true;
}

engine::Sequence truckDetection::unloadingStart() {
    co_await engine::wait_seconds(kUnloadDelay);
    if (levelTask* task = levelTask::instance.get()) {
        engine::set_active(task->carController, false);
        engine::set_active(task->unloadScene, true);
    } else if (LevelTask2* task2 = LevelTask2::instance.get()) {
        engine::set_active(task2->carController, false);
        engine::set_active(task2->unloadScene, true);
    }
}

void truckDetection::farm() {
    slow_truck();
    // Set before the controller check, so the farm stop counts as done even when there is no
    // GameController to show the popup.
    omeTime3 = true;
    GameController* gc = controller();
    if (!gc) return;
    engine::set_active(gc->PopUpWhenMeetDorran, true);
    if (engine::TextLabel* text = gc->PopUpWhenMeetDorranText.get()) text->set_text(kFarmText);
    if (engine::Button* ok = gc->OkBtn.get()) {
        // The listener stays on the button after this call, so it holds a Ref and tests it at the
        // click instead of capturing a bare this.
        engine::Ref<truckDetection> self(this);
        ok->on_click.add_listener([self] {
            if (truckDetection* t = self.get()) t->StartGoatLoadMission();
        });
    }
}

void truckDetection::StartGoatLoadMission() {
    if (GameController* gc = controller()) engine::set_active(gc->PopUpWhenMeetDorran, false);
    if (levelTask* task = levelTask::instance.get()) {
        engine::set_active(task->trigger2, false);
        task->screenFade();
    } else if (LevelTask2* task2 = LevelTask2::instance.get()) {
        engine::set_active(task2->trigger2, false);
        task2->screenFade();
    }
}

void truckDetection::water(engine::SceneObject& water) {
    // The position handed over is that of the water object touched, not the truck's.
    water_failure::fall_in(water.position(), true);
}
