#pragma once
// Script commands that drive and check vehicles:
//   drive THROTTLE STEER [BRAKE [LIFT]] hold a vehicle input until changed (throttle, brake 0..1;
//                                      steer -1..1; lift -1..1, a helicopter's collective)
//   walk FORWARD TURN                  hold a walking input until changed (-1..1 each)
//   back                               press the back key (Escape, a gamepad's back button)
//   expect position PATH ~= X Y Z [D]  the object's world position within D metres (default 0.5)
//   expect speed PATH OP N             the speed in km/h of its DrivingController (or body)

namespace app {

void add_vehicle_script_commands();

}  // namespace app
