/*
 * Starts two level scripts, each of which publishes itself as the current instance and takes the
 * driven vehicle from the GameController. Level1 then shows its trigger and aims the route line,
 * while Level7 waits for SetUnloadAnimal to swap its stages.
 */
#include "gameplay/Level1.h"

#include "gameplay/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "scene/MapLine.h"

void Level1::on_start() {
    instance = this;
    // Activeplayer must be set by now, as it is read only once here.
    if (GameController* controller = GameController::instance.get()) Player = controller->Activeplayer;
    set_active_required(&Level1::trigger1, true);
    MapLine::point_at(mapPoint1.get());
}

void Level7::on_start() {
    instance = this;
    if (GameController* controller = GameController::instance.get()) Truck1 = controller->Activeplayer;
}

void Level7::SetUnloadAnimal() {
    engine::set_active(point1, false);
    engine::set_active(Unload1, false);
    start_sequence(second_stage());
}

engine::Sequence Level7::second_stage() {
    co_await engine::wait_seconds(2);
    set_active_required(&Level7::point2, true);
    set_active_required(&Level7::Unload2, true);
}
