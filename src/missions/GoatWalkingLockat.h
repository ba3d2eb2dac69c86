#pragma once
// A marker the scenes carry on walking goats; no fields, no behaviour.

#include "platform/engine/Component.h"

class GoatWalkingLockat : public engine::Component {};
