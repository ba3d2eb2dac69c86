#pragma once

namespace engine {
class Registry;
}

// Registers the selection screens (Level_Selections, LevelSelection, LevelSelections) with the
// fields and methods scenes wire, and the global Level_Selections.ModeID.
void register_selection_types(engine::Registry& reg);
