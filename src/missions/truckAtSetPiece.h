#pragma once
// On a loading or unloading set piece: when the set piece is enabled the live truck is put at
// this object's position and heading, standing still, so that the animals walk up (or down) the
// ramp of the very truck the player drives. The set piece's animals and ramp are authored
// relative to this object, the truck's rear towards its -z.

#include "platform/engine/Component.h"

class truckAtSetPiece : public engine::Component {
public:
    void on_enable() override;
};
