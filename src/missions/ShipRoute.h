#pragma once
// The course of a sea crossing: its checkpoints in the order they must be passed, then the
// arrival volume. Only the next checkpoint counts; the route line points at it, and the arrival
// volume is switched on once the last checkpoint is behind the ship.

#include <vector>

#include "platform/engine/Component.h"

class ShipRoute : public engine::Component {
public:
    static inline engine::Ref<ShipRoute> instance;

    std::vector<engine::Ref<engine::SceneObject>> checkpoints;  // in order
    engine::Ref<engine::SceneObject> arrival;                   // the volume that ends the trip
    int next = 0;                                               // index of the checkpoint that counts

    void on_start() override;
    void on_destroy() override;
    // True when `volume` is the checkpoint that counts now (the course moves on); false for one
    // passed already or one further ahead.
    bool pass(const engine::SceneObject& volume);
    // True when `volume` is one of this course's checkpoints.
    bool holds(const engine::SceneObject& volume) const;

private:
    void point_ahead();
};
