#pragma once
// Timed cues authored with a scene: each cue's calls run once, `time` seconds of game time
// after the object is enabled, and the timeline starts over at every enabling.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace engine {

struct TimelineCue {
    double time = 0;
    Event calls;
};

class Timeline : public Component {
public:
    std::vector<TimelineCue> cues;

    void on_enable() override;
    void on_update() override;
    // Game seconds since the last enabling.
    double elapsed() const;

private:
    double started_at_ = 0;
    std::vector<bool> fired_;
};

}  // namespace engine
