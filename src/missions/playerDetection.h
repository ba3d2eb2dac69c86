#pragma once
// A marker the scenes carry on the player; no fields, no behaviour.

#include "platform/engine/Component.h"

class playerDetection : public engine::Component {};
