#pragma once
// The paintable materials of one vehicle on the customization screen.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"

struct playerStats {
    std::vector<std::shared_ptr<engine::Material>> playerMat;
};

// A record as text is its type name, "playerStats" (part of a customization key).
std::string to_string(const playerStats& stats);
