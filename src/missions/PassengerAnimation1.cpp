/*
 * Steers the passenger by heading alone: destroying a touched waypoint makes the next one the
 * target.
 */
#include "missions/PassengerAnimation1.h"

#include "missions/PassengerPath.h"

void PassengerAnimation1::on_update() {
    passenger_path::face_first(object(), {&target1, &target2, &target3, &target4});
}

void PassengerAnimation1::on_trigger_enter(engine::SceneObject& other) {
    const std::string& tag = other.tag();
    // The tag only selects the field; what gets destroyed is the object held there, not other.
    if (tag == "target1")
        passenger_path::reach(target1);
    else if (tag == "target2")
        passenger_path::reach(target2);
    else if (tag == "target3")
        passenger_path::reach(target3);
    else if (tag == "target4")
        passenger_path::reach(target4);
}
