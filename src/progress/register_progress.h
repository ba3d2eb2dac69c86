#pragma once

namespace engine {
class Registry;
}

// Registers CashUpdate, the game records, the Scenes enumeration and SaveData's in-memory
// level indices (globals SaveData.CurrentLevel, SaveData.CurrentLevelShip,
// SaveData.CurrentLevelHeleped).
void register_progress_types(engine::Registry& reg);
