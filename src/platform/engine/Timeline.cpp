/*
 * Fires each cue once its time has passed since enabling; enabling again clears the fired flags.
 */
#include "platform/engine/Timeline.h"

#include "platform/engine/Engine.h"

namespace engine {

void Timeline::on_enable() {
    started_at_ = Engine::current()->time();
    fired_.assign(cues.size(), false);
}

double Timeline::elapsed() const {
    return Engine::current()->time() - started_at_;
}

void Timeline::on_update() {
    if (fired_.size() != cues.size()) fired_.resize(cues.size(), false);
    const double t = elapsed();
    for (std::size_t i = 0; i < cues.size(); ++i) {
        if (fired_[i] || t < cues[i].time - 1e-6) continue;
        // Marked before the calls run, so a re-enabling inside them can clear the flag for a new
        // round.
        fired_[i] = true;
        cues[i].calls.invoke();
        if (!is_active_and_enabled()) return;  // a cue switched the timeline off
    }
}

}  // namespace engine
