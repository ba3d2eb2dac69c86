#pragma once
// Registers the ad call sites, the event log's enumeration and the cross-promotion components.

namespace engine {
class Registry;
}

void register_ad_call_site_types(engine::Registry& reg);
