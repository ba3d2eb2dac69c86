#pragma once
// The one input path of play: every frame the kit merges what each live source holds into one
// VehicleInput (the vehicle in play) and one WalkInput (the on-foot character). Sources are the
// keyboard and gamepad, the on-screen controls of the chosen scheme, and a driver (scripts,
// autoplay, replay). Game components read only the merged result, never a device.

#include <vector>

namespace vehicle_kit {

struct VehicleInput {
    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1
    float steer = 0;     // -1 (left) .. 1 (right)
    bool handbrake = false;
    bool horn = false;
    float lift = 0;  // -1 (descend) .. 1 (climb): a helicopter's collective
    friend bool operator==(const VehicleInput&, const VehicleInput&) = default;
};

struct WalkInput {
    float forward = 0;  // -1 (back) .. 1 (ahead)
    float turn = 0;     // -1 (left) .. 1 (right)
    friend bool operator==(const WalkInput&, const WalkInput&) = default;
};

enum class InputSourceKind {
    Device,    // keyboard, gamepad
    OnScreen,  // touch buttons, tilt, steering wheel (a pointer stands in for a finger)
    Driver,    // scripts, autoplay, replay: the only kind a headless run takes
};

// Something that holds input for this frame. poll() writes only what the source holds now.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual InputSourceKind kind() const = 0;
    virtual void poll(VehicleInput& vehicle, WalkInput& walk) = 0;
};

// The run's merged input. Axes take the source with the largest magnitude; buttons are held
// when any source holds them. Sources are not owned; remove one before it goes away.
class InputHub {
public:
    static InputHub& instance();

    void add_source(InputSource* source);
    void remove_source(InputSource* source);
    // Headless runs take only driver sources.
    void set_headless(bool headless) { headless_ = headless; }
    bool headless() const { return headless_; }

    // Polls every source and merges. The first read of each engine frame does it, so every
    // reader in a frame sees the same values.
    void update();
    const VehicleInput& vehicle();
    const WalkInput& walk();

private:
    void refresh();
    unsigned long long frame_ = ~0ull;
    std::vector<InputSource*> sources_;
    VehicleInput vehicle_;
    WalkInput walk_;
    bool headless_ = true;
};

// A source whose values are set from code and held until changed: the script `drive` command,
// the autoplay driver and replays.
class DriverInput : public InputSource {
public:
    InputSourceKind kind() const override { return InputSourceKind::Driver; }
    void poll(VehicleInput& vehicle, WalkInput& walk) override {
        vehicle = vehicle_;
        walk = walk_;
    }
    void set_vehicle(const VehicleInput& input) { vehicle_ = input; }
    void set_walk(const WalkInput& input) { walk_ = input; }
    const VehicleInput& vehicle() const { return vehicle_; }
    const WalkInput& walk() const { return walk_; }
    void clear() { vehicle_ = {}, walk_ = {}; }

private:
    VehicleInput vehicle_;
    WalkInput walk_;
};

// The process-wide driver source, registered with the hub on first use.
DriverInput& driver_input();

}  // namespace vehicle_kit
