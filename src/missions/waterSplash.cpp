/*
 * Hands the position of whatever fell in to the shared failure routine; the flag asks for the
 * splash.
 */
#include "missions/waterSplash.h"

#include "missions/WaterFailure.h"

void waterSplash::on_trigger_enter(engine::SceneObject& other) {
    if (other.compare_tag("Player")) water_failure::fall_in(other.position(), true);
    if (other.compare_tag("drop")) water_failure::fall_in(other.position(), false);
}
