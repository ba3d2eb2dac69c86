/*
 * Steers a passenger through five targets: each update passes them on in walking order, and each
 * trigger contact maps a tag to the target it completes.
 */
#include "missions/DropPassenger.h"

#include "missions/PassengerPath.h"
#include "platform/engine/Animator.h"

void DropPassenger::on_update() {
    passenger_path::face_first(object(), {&target1, &target2, &target3, &target4, &target5});
}

void DropPassenger::on_trigger_enter(engine::SceneObject& other) {
    const std::string& tag = other.tag();
    // The comparison is exact: "DropOff" ends target1 and "DropOF" ends target4. "Stairs3" only
    // sets the sitting pose and leaves target5 in place.
    if (tag == "DropOff")
        passenger_path::reach(target1);
    else if (tag == "Stairs5")
        passenger_path::reach(target2);
    else if (tag == "Stairs")
        passenger_path::reach(target3);
    else if (tag == "DropOF")
        passenger_path::reach(target4);
    else if (tag == "Stairs3")
        if (auto* animator = object().get_component<engine::Animator>()) animator->set_bool("Sitting", true);
}
