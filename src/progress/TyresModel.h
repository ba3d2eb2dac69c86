#pragma once
// One wheel of a vehicle: a model per tyre option, indexed by option number.

#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"

struct TyresModel {
    std::string name;
    std::vector<engine::Ref<engine::SceneObject>> Models;
};
