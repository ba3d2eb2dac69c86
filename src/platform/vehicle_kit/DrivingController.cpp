/*
 * Drives a wheeled vehicle through Bullet's btRaycastVehicle. on_create registers a Rig with the
 * physics world; before each physics step the Rig finds the chassis body, builds the Bullet
 * vehicle if that body is new, turns input into engine force, brake and steering for each wheel,
 * then applies the anti-roll forces. on_late_update copies the resulting wheel poses to the wheel
 * objects. The Bullet vehicle points at a body it does not own, so it is dropped when that body
 * goes and built again for the next one. Two shared lists of controllers, created and enabled,
 * serve the static lookups.
 */
#include "platform/vehicle_kit/DrivingController.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle_kit/Craft.h"
#include "platform/vehicle_kit/FollowCamera.h"
#include "platform/vehicle_kit/OnScreenControls.h"
#include "platform/vehicle_kit/VehicleInput.h"
#include "platform/vehicle_kit/VehicleSounds.h"

namespace vehicle_kit {

using engine::Vec3;
using physics::from_bt;
using physics::to_bt;

namespace {

// Kept in the order of enabling, which decides the vehicle in_play picks when several are enabled.
// The pointers own nothing.
std::vector<DrivingController*>& enabled_controllers() {
    static std::vector<DrivingController*> list;
    return list;
}

std::vector<DrivingController*>& created_controllers() {
    static std::vector<DrivingController*> list;
    return list;
}

// Wheel rays hit static and moving colliders alike, but never the chassis itself or a trigger.
class WheelRays : public btVehicleRaycaster {
public:
    WheelRays(btDynamicsWorld& world, const btCollisionObject* chassis) : world_(world), chassis_(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            // The rays start inside or near the chassis, so without this a wheel could come to
            // rest on its own vehicle.
            const btCollisionObject* skip = nullptr;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                // Triggers are the objects without contact response; a wheel must pass through
                // them to the ground beyond.
                if (o == skip || !o->hasContactResponse()) return false;
                return ClosestRayResultCallback::needsCollision(proxy);
            }
        } cb(from, to);
        cb.skip = chassis_;
        world_.rayTest(from, to, cb);
        // Null tells the Bullet vehicle that this wheel is off the ground.
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        // The vehicle takes a non-null pointer as contact, so the object found is returned with
        // its const removed to fit the interface.
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }

private:
    btDynamicsWorld& world_;
    const btCollisionObject* chassis_;
};

}  // namespace

// Holds everything that depends on Bullet for one controller. The wheel list and rest positions
// outlive a detach, while the chassis, rays and vehicle are made anew by build.
struct DrivingController::Rig : physics::StepListener {
    DrivingController& owner;
    physics::PhysicsWorld* world = nullptr;
    // Not owned; pre_step compares it with the current body to see whether the vehicle must be
    // rebuilt.
    btRigidBody* chassis = nullptr;
    // Declared before vehicle, which keeps a plain pointer to it and so must be destroyed first.
    std::unique_ptr<WheelRays> rays;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRaycastVehicle::btVehicleTuning tuning;
    std::vector<engine::Ref<Wheel>> wheels;
    std::vector<Vec3> rest;                  // each wheel's centre at rest, local to the vehicle
    std::vector<std::pair<int, int>> axles;  // left and right wheel of each axle

    explicit Rig(DrivingController& c) : owner(c) {}
    ~Rig() override { detach(); }

    // May be called at any time, also twice or before a build. The action leaves the world before
    // the vehicle is freed, because the world keeps only a plain pointer to it. The null chassis
    // makes the next pre_step with a usable body build again.
    void detach() {
        if (world && vehicle) world->world().removeAction(vehicle.get());
        vehicle.reset();
        rays.reset();
        chassis = nullptr;
    }
    // The vehicle and its rays refer to the chassis, so they must go before that body does.
    void body_removed(btRigidBody& body) override {
        if (&body == chassis) detach();
    }
    bool build(btRigidBody& body);
    void pre_step(double dt) override;
    void drive(const VehicleInput& in, double dt, bool player);
    void hold_axles();
};

// Makes the Bullet vehicle for this body and adds it to the world. Returns false when there are no
// wheels; chassis then stays null, so the next step tries again.
bool DrivingController::Rig::build(btRigidBody& body) {
    detach();
    engine::SceneObject& o = owner.object();
    // Measured once only: on_late_update moves the wheel objects with the suspension, so measuring
    // again at a rebuild would take a compressed pose for the rest pose.
    if (rest.empty()) {
        for (Wheel* w : o.get_components_in_children<Wheel>(false)) {
            wheels.emplace_back(w);
            // Undoes the vehicle's rotation but no scale, so the offset stays in world units.
            const Vec3 local = o.rotation().inverse() * (w->object().position() - o.position());
            rest.push_back(local);
        }
    }
    if (wheels.empty()) {
        engine::log_error("DrivingController on \"" + o.path() + "\": no Wheel children; it cannot drive");
        return false;
    }
    chassis = &body;
    rays = std::make_unique<WheelRays>(world->world(), &body);
    vehicle = std::make_unique<btRaycastVehicle>(tuning, &body, rays.get());
    // Right is x, up is y and forward is z, matching the axes used for rest and the axles.
    vehicle->setCoordinateSystem(0, 1, 2);
    // A sleeping chassis would not answer the throttle, so it is kept awake.
    body.setActivationState(DISABLE_DEACTIVATION);
    // Carries points from the object's frame to the rigid body's, should the two differ.
    const btTransform to_chassis = body.getWorldTransform().inverse() * physics::world_pose(o);
    // Bullet stores inverse mass: 0.001 means 1000 kg and 9810 N. The floor avoids dividing by
    // zero for a body with inverse mass 0.
    const float weight = float(1 / std::max(body.getInvMass(), btScalar(1e-6))) * 9.81f;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const Wheel* w = wheels[i].get();
        if (!w) continue;
        // Bullet hangs a wheel below its suspension's top; ours sit where their centres rest.
        const btVector3 top = to_chassis * to_bt(rest[i] + Vec3{0, w->suspension_distance, 0});
        // The wheel ray runs down the suspension and on through the radius. A centre resting at y
        // 0.5 with 0.3 m of suspension hangs from y 0.8, and with radius 0.5 the ray ends at y 0.
        btWheelInfo& info = vehicle->addWheel(top, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                              w->suspension_distance, w->radius, tuning, w->steer);
        info.m_suspensionStiffness = w->suspension_stiffness;
        info.m_wheelsDampingRelaxation = w->suspension_damping;
        info.m_wheelsDampingCompression = w->suspension_damping * 0.8f;
        info.m_frictionSlip = w->grip;
        // A low value applies the side force nearer the height of the centre of mass, so cornering
        // tips the vehicle less.
        info.m_rollInfluence = 0.2f;
        // Caps the spring force of one wheel at twice the vehicle's weight, so the limit scales
        // with heavy and light vehicles alike.
        info.m_maxSuspensionForce = weight * 2;
        // In centimetres: 0.3 m gives 45, half as much again as the rest length.
        info.m_maxSuspensionTravelCm = w->suspension_distance * 100 * 1.5f;
    }
    axles.clear();
    // Pairs each wheel left of centre with each one right of it whose z is within 0.1 m. Wheels at
    // x 0 join no axle, and twin wheels on both sides give four pairs.
    for (std::size_t i = 0; i < rest.size(); ++i)
        for (std::size_t j = 0; j < rest.size(); ++j)
            if (rest[i].x < 0 && rest[j].x > 0 && std::abs(rest[i].z - rest[j].z) < 0.1f)
                axles.emplace_back(int(i), int(j));
    // From here the world updates the vehicle in every step, until detach removes it.
    world->world().addAction(vehicle.get());
    return true;
}

// Runs before each physics step. Losing the object, the body or its Bullet counterpart drops the
// vehicle, and a changed body rebuilds it, so drive and hold_axles can rely on chassis and vehicle
// being set.
void DrivingController::Rig::pre_step(double dt) {
    engine::SceneObject& o = owner.object();
    auto* body = o.get_component<physics::PhysicsBody>();
    if (!o.active_in_hierarchy() || !body || !body->is_active_and_enabled()) return detach();
    btRigidBody* rb = world->rigid_body(*body);
    if (!rb) return detach();
    if (rb != chassis && !build(*rb)) return;
    VehicleInput in;
    if (owner.enabled()) {
        in = InputHub::instance().vehicle();
    } else {
        // Full brake at standstill would mean reverse for a player; drive is told there is none,
        // so it stays a brake.
        in.brake = 1;
        in.handbrake = true;
    }
    drive(in, dt, owner.enabled());
    hold_axles();
}

void DrivingController::Rig::drive(const VehicleInput& in, double dt, bool player) {
    DrivingController& c = owner;
    const float speed = float(vehicle->getCurrentSpeedKmHour());
    // The floor of 1 km/h keeps the division below defined.
    const float top = std::max(1.0f, c.top_speed);
    const float frac = std::clamp(std::abs(speed) / top, 0.0f, 1.0f);

    // The steering limit narrows with speed: at 45 of 90 km/h it is 35 + (8 - 35) * 0.5 = 21.5
    // degrees.
    const float max_angle = c.max_steer_angle + (c.high_speed_steer_angle - c.max_steer_angle) * frac;
    const float target = in.steer * max_angle;
    const float step = float(240 * dt);  // degrees per step the wheels turn at most
    // Follows the target at a limited rate. At a dt of 1/60 that is 4 degrees a step, so straight
    // to 35 degrees takes nine steps.
    c.steer_angle_ += std::clamp(target - c.steer_angle_, -step, step);

    const int gears = std::max(1, int(c.gear_ratios.size()));
    // Gears split the speed range evenly, whatever their ratios. With five gears up to 90 km/h
    // each covers 18, so 45 km/h gives index 2, the third gear; the min keeps top speed in the
    // last one.
    const int gear = std::min(gears - 1, int(frac * gears));
    // Relative to first gear, since motor_torque is the torque there: third gear gives 1.5 / 3.2,
    // about 0.47 of it.
    const float ratio = c.gear_ratios.empty() ? 1.0f : c.gear_ratios[std::size_t(gear)] / c.gear_ratios[0];
    const float in_gear = std::clamp(frac * gears - gear, 0.0f, 1.0f);
    // Revs climb from idle to maximum within each gear, so halfway through one they are 800 + 3700
    // * 0.5 = 2650. The throttle term lets the engine rev at standstill, to 1725 at full throttle.
    c.rpm_ = c.idle_rpm + (c.max_rpm - c.idle_rpm) * std::max(in_gear, in.throttle * 0.25f);

    int driven = 0;
    for (const auto& w : wheels) driven += w && w->drive ? 1 : 0;
    const float mass = float(1 / std::max(chassis->getInvMass(), btScalar(1e-6)));
    // Speed is signed, so this stays true while rolling backwards and turns the brake into reverse
    // drive only once forward motion is below 1 km/h.
    const bool reversing = player && in.throttle < 0.05f && in.brake > 0 && speed < 1;
    float force = 0, brake = 0;
    if (reversing) {
        c.gear_ = -1;
        // Past reverse_speed the push stops, but no brake is applied.
        if (-speed < c.reverse_speed) force = -in.brake * c.motor_torque * 0.5f;
    } else {
        c.gear_ = gear + 1;
        if (speed < top) force = in.throttle * c.motor_torque * ratio;
        brake = in.brake * c.brake_torque;
    }
    // Rolling resistance and engine braking, so a released vehicle coasts to a stop.
    const float coast = (in.throttle < 0.05f && !reversing) ? 0.03f * mass * 9.81f : 0;
    // Released at walking pace, it holds still (and does not roll down a slope).
    const bool hold = in.throttle < 0.05f && in.brake == 0 && std::abs(speed) < 5;
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
        const Wheel* w = wheels[std::size_t(i)].get();
        if (!w) continue;
        const float r = std::max(0.05f, w->radius);
        // Torque over radius gives force, shared by the driven wheels: 2500 N·m at radius 0.5 with
        // two of them is 2500 N each.
        vehicle->applyEngineForce(w->drive && driven ? force / r / float(driven) : 0, i);
        // Brake torque acts in full on each wheel, while coasting resistance is a total for the
        // vehicle and is divided among them.
        float b = brake / r + coast / float(vehicle->getNumWheels());
        // The handbrake grips only wheels that do not steer, so steering keeps its grip.
        if (in.handbrake && !w->steer) b += c.handbrake_torque / r;
        if (hold) b += c.brake_torque / r;
        // Bullet takes the brake as an impulse per step, unlike the engine force, hence the dt.
        vehicle->setBrake(b * float(dt), i);
        vehicle->setSteeringValue(w->steer ? btRadians(c.steer_angle_) : 0, i);
    }
}

// Anti-roll: across each axle, the more extended side is pulled down, the other pushed up.
void DrivingController::Rig::hold_axles() {
    const btVector3 up = chassis->getWorldTransform().getBasis().getColumn(1);
    for (auto [l, r] : axles) {
        const btWheelInfo& wl = vehicle->getWheelInfo(l);
        const btWheelInfo& wr = vehicle->getWheelInfo(r);
        auto travel = [](const btWheelInfo& w) {
            if (!w.m_raycastInfo.m_isInContact) return 1.0f;
            return float(w.m_raycastInfo.m_suspensionLength /
                         std::max(w.m_suspensionRestLength1, btScalar(1e-3)));
        };
        // A wheel off the ground counts as fully extended. With the left at 1.0 and the right at
        // 0.8, f is 0.2 * 8000 = 1600 N, down on the left and up on the right.
        const float f = (travel(wl) - travel(wr)) * owner.anti_roll;
        if (f == 0) continue;
        // applyForce wants offsets from the centre of mass in world axes. The two forces cancel,
        // so they roll the chassis without lifting it.
        const btVector3 com = chassis->getCenterOfMassPosition();
        chassis->applyForce(up * -f, wl.m_raycastInfo.m_hardPointWS - com);
        chassis->applyForce(up * f, wr.m_raycastInfo.m_hardPointWS - com);
    }
}

// ---- controller --------------------------------------------------------------------------

DrivingController::DrivingController() = default;
// Copies the settings only; the rig, gear, steering angle and revs start fresh, and on_create
// gives the copy its own rig. A new setting must be added here, or copies fall back to its
// default.
DrivingController::DrivingController(const DrivingController& other)
    : engine::Component(other),
      motor_torque(other.motor_torque),
      top_speed(other.top_speed),
      gear_ratios(other.gear_ratios),
      brake_torque(other.brake_torque),
      handbrake_torque(other.handbrake_torque),
      max_steer_angle(other.max_steer_angle),
      high_speed_steer_angle(other.high_speed_steer_angle),
      anti_roll(other.anti_roll),
      reverse_speed(other.reverse_speed),
      idle_rpm(other.idle_rpm),
      max_rpm(other.max_rpm) {}
DrivingController::~DrivingController() {
    std::erase(enabled_controllers(), this);
    std::erase(created_controllers(), this);
}

// The live list, not a copy: creating or destroying a controller while looping over it breaks the
// loop.
const std::vector<DrivingController*>& DrivingController::created() {
    return created_controllers();
}

DrivingController* DrivingController::in_play() {
    for (DrivingController* c : enabled_controllers())
        if (c->object().active_in_hierarchy()) return c;
    return nullptr;
}

// Scans the whole list, since creation order need not be scene order, and passes over controllers
// already being destroyed.
DrivingController* DrivingController::first_active() {
    DrivingController* first = nullptr;
    for (DrivingController* c : created())
        if (!c->destroying() && c->object().active_in_hierarchy() &&
            (!first || engine::comes_before(*c, *first)))
            first = c;
    return first;
}

// Reads 0 while no Bullet vehicle is built, such as before the first physics step.
float DrivingController::speed() const {
    return rig_ && rig_->vehicle ? float(rig_->vehicle->getCurrentSpeedKmHour()) : 0.0f;
}

float DrivingController::engine_rpm() const {
    return rig_ && rig_->vehicle ? rpm_ : 0.0f;
}

std::size_t DrivingController::wheel_count() const {
    return rig_ && rig_->vehicle ? std::size_t(rig_->vehicle->getNumWheels()) : 0;
}

void DrivingController::on_create() {
    // Guards against a second entry for the same controller, which would make loops over the list
    // visit it twice.
    if (std::find(created_controllers().begin(), created_controllers().end(), this) ==
        created_controllers().end())
        created_controllers().push_back(this);
    physics::PhysicsWorld* world = physics::PhysicsWorld::get();
    if (!world) return;
    rig_ = std::make_unique<Rig>(*this);
    rig_->world = world;
    world->add_listener(rig_.get());
}

// Enabling only marks the controller as a candidate for in_play; the rig is stepped either way and
// holds the brakes while disabled.
void DrivingController::on_enable() {
    if (std::find(enabled_controllers().begin(), enabled_controllers().end(), this) ==
        enabled_controllers().end())
        enabled_controllers().push_back(this);
}

void DrivingController::on_disable() {
    std::erase(enabled_controllers(), this);
}

void DrivingController::on_late_update() {
    if (!rig_ || !rig_->vehicle) return;
    // Wheels show the suspension and steering.
    for (int i = 0; i < rig_->vehicle->getNumWheels(); ++i) {
        Wheel* w = rig_->wheels[std::size_t(i)].get();
        if (!w) continue;
        // True asks for the chassis pose from its motion state, which Bullet interpolates between
        // fixed steps, so the wheels stay with the drawn body.
        rig_->vehicle->updateWheelTransform(i, true);
        const btWheelInfo& info = rig_->vehicle->getWheelInfo(i);
        w->grounded_ = info.m_raycastInfo.m_isInContact;
        w->compression_ =
            info.m_raycastInfo.m_isInContact
                ? std::clamp(1 - float(info.m_raycastInfo.m_suspensionLength / info.m_suspensionRestLength1),
                             0.0f, 1.0f)
                : 0.0f;
        w->object().set_position(from_bt(info.m_worldTransform.getOrigin()));
        w->object().set_rotation(from_bt(info.m_worldTransform.getRotation()));
    }
}

void DrivingController::on_destroy() {
    std::erase(enabled_controllers(), this);
    std::erase(created_controllers(), this);
    // The listener leaves the world before the rig is freed; the rig's destructor then takes the
    // vehicle out, so the world must still exist here.
    if (rig_ && rig_->world) rig_->world->remove_listener(rig_.get());
    rig_.reset();
}

// Also registers the camera, on-screen control, craft and sound types, so one call covers them
// all.
void register_driving_types(engine::Registry& reg) {
    register_camera_types(reg);
    register_on_screen_types(reg);
    register_craft_types(reg);
    register_sound_types(reg);
    reg.component<Wheel>("Wheel")
        .field("radius", &Wheel::radius)
        .field("suspension_distance", &Wheel::suspension_distance)
        .field("suspension_stiffness", &Wheel::suspension_stiffness)
        .field("suspension_damping", &Wheel::suspension_damping)
        .field("grip", &Wheel::grip)
        .field("steer", &Wheel::steer)
        .field("drive", &Wheel::drive)
        .check([](const Wheel& w, const engine::TypeInfo::Report& bad) {
            // Written as a negated comparison so that NaN is reported too.
            if (!(w.radius > 0)) bad("radius", "must be more than 0");
            if (!(w.suspension_distance >= 0)) bad("suspension_distance", "must be 0 or more");
            if (!(w.suspension_stiffness > 0)) bad("suspension_stiffness", "must be more than 0");
        });
    reg.component<DrivingController>("DrivingController")
        .field("motor_torque", &DrivingController::motor_torque)
        .field("top_speed", &DrivingController::top_speed)
        .field("gear_ratios", &DrivingController::gear_ratios)
        .field("brake_torque", &DrivingController::brake_torque)
        .field("handbrake_torque", &DrivingController::handbrake_torque)
        .field("max_steer_angle", &DrivingController::max_steer_angle)
        .field("high_speed_steer_angle", &DrivingController::high_speed_steer_angle)
        .field("anti_roll", &DrivingController::anti_roll)
        .field("reverse_speed", &DrivingController::reverse_speed)
        .field("idle_rpm", &DrivingController::idle_rpm)
        .field("max_rpm", &DrivingController::max_rpm)
        .check([](const DrivingController& c, const engine::TypeInfo::Report& bad) {
            if (!(c.top_speed > 0)) bad("top_speed", "must be more than 0 km/h");
            // The first ratio is the divisor for all the others in drive, so a zero there would
            // spoil every gear.
            if (c.gear_ratios.empty() ||
                std::any_of(c.gear_ratios.begin(), c.gear_ratios.end(), [](float r) { return !(r > 0); }))
                bad("gear_ratios", "needs at least one gear, each ratio more than 0");
            if (!(c.max_rpm > c.idle_rpm)) bad("max_rpm", "must be more than idle_rpm");
        });
}

}  // namespace vehicle_kit
