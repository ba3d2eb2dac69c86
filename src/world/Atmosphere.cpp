/*
 * Swaps four values into the global render environment and later puts the whole saved environment
 * back, including settings not touched here.
 */
#include "world/Atmosphere.h"

namespace world {

void Atmosphere::on_enable() {
    engine::Environment& env = engine::RenderSettings::environment();
    // A repeated enable must not save this component's own values as the previous ones.
    if (!applied_) saved_ = env;
    applied_ = true;
    env.fog = fog;
    env.fog_start = fog_start;
    env.fog_end = fog_end;
    env.ambient_intensity = ambient_intensity;
}

void Atmosphere::on_disable() {
    if (!applied_) return;
    engine::RenderSettings::environment() = saved_;
    applied_ = false;
}

}  // namespace world
