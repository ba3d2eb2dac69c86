#pragma once
// The light and fog a landscape wants: applied while its object is enabled, and the previous
// settings put back when it is disabled or destroyed, so the next scene starts as it would have.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Rendering.h"

namespace world {

class Atmosphere : public engine::Component {
public:
    bool fog = true;
    float fog_start = 80;  // metres
    float fog_end = 400;
    float ambient_intensity = 0.55f;

    void on_enable() override;
    void on_disable() override;  // also runs before destruction

private:
    engine::Environment saved_;
    bool applied_ = false;
};

}  // namespace world
