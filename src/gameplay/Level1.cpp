#include "gameplay/Level1.h"

#include "gameplay/GameController.h"
#include "platform/engine/Engine.h"
#include "progress/SceneRefs.h"
#include "scene/MapLine.h"

void Level1::on_start() {
    instance = this;
    if (GameController* controller = GameController::instance.get()) Player = controller->Activeplayer;
    set_active_required(trigger1, true, *this, "trigger1");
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
    set_active_required(point2, true, *this, "point2");
    set_active_required(Unload2, true, *this, "Unload2");
}
