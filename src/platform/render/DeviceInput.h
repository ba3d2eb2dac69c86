#pragma once
// The keyboard and the gamepad as one of the vehicle kit's input sources: arrows or WASD drive
// and walk, Space is the handbrake, H the horn; on a pad the right and left triggers are throttle
// and brake, the left stick steers and walks, East is the handbrake and North the horn.

#include "platform/vehicle_kit/VehicleInput.h"

namespace render {

class DeviceInput final : public vehicle_kit::InputSource {
public:
    vehicle_kit::InputSourceKind kind() const override { return vehicle_kit::InputSourceKind::Device; }
    void poll(vehicle_kit::VehicleInput& vehicle, vehicle_kit::WalkInput& walk) override;
};

}  // namespace render
