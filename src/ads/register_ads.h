#pragma once
// Registers the ad manager, the consent and app-open components, the ad call sites, the event
// log's enumeration and the cross-promotion components, their records and enumerations, and the
// ad layer's process-wide values as script globals.

namespace engine {
class Registry;
}

void register_ads_types(engine::Registry& reg);
