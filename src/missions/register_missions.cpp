#include "missions/register_missions.h"

#include "missions/GenerateWaves.h"
#include "missions/Waves.h"
#include "platform/engine/Registry.h"

void register_missions_types(engine::Registry& reg) {
    reg.component<Waves>("Waves")
        .field("scale", &Waves::scale)
        .field("speed", &Waves::speed)
        .field("waveDistance", &Waves::waveDistance)
        .field("noiseStrength", &Waves::noiseStrength)
        .field("noiseWalk", &Waves::noiseWalk);
    reg.component<GenerateWaves>("GenerateWaves");
}
