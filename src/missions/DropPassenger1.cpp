/*
 * Steers a passenger through five targets whose tags carry the same names as the members; updates
 * pass them on in order, and contacts complete them.
 */
#include "missions/DropPassenger1.h"

#include "missions/PassengerPath.h"
#include "platform/engine/Animator.h"

void DropPassenger1::on_update() {
    passenger_path::face_first(object(), {&Target1, &Target2, &Target3, &Target4, &Target5});
}

// The order of contacts is not checked. "Target5" only sets the sitting pose, and only if the
// passenger has an Animator.
void DropPassenger1::on_trigger_enter(engine::SceneObject& other) {
    const std::string& tag = other.tag();
    if (tag == "Target1")
        passenger_path::reach(Target1);
    else if (tag == "Target2")
        passenger_path::reach(Target2);
    else if (tag == "Target3")
        passenger_path::reach(Target3);
    else if (tag == "Target4")
        passenger_path::reach(Target4);
    else if (tag == "Target5")
        if (auto* animator = object().get_component<engine::Animator>()) animator->set_bool("Sitting", true);
}
