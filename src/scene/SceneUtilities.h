#pragma once
// Small independent helpers that level and menu scenes put on their objects.

#include <memory>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

// Spins its object about the vertical axis at 100 degrees per second of game time.
class Rotate : public engine::Component {
public:
    engine::Vec3 angle;  // current Euler angles, degrees
    void on_start() override;
    void on_update() override;
};

// Puts its object back at height `yValue` when disabled; when enabled on the vehicle selection
// screen, raises a puff of that screen's dust where the object stands.
class resetPos : public engine::Component {
public:
    float yValue = 0;
    void on_enable() override;
    void on_disable() override;
};

// Destroys `particles` 1 s after each enabling.
class disableWhenActive : public engine::Component {
public:
    engine::Ref<engine::SceneObject> particles;
    void on_enable() override;

private:
    engine::Sequence destroy_later();
};

// Hides its own object 1.5 s after each enabling.
class ParticleDeactivate : public engine::Component {
public:
    void on_enable() override;

private:
    engine::Sequence hide_later();
};

// Destroys its own object `timeDestroy` seconds after its first frame.
class DestroyTime : public engine::Component {
public:
    float timeDestroy = 3;
    void on_start() override;

private:
    engine::Sequence destroy_later();
};

// The shared particle switch.
class Paricals : public engine::Component {
public:
    static inline engine::Ref<Paricals> instance;
    engine::Ref<engine::SceneObject> paticl;
    void on_start() override { instance = this; }
    void ParticalOn();
};

class instantiateThings : public engine::Component {
public:
    static inline engine::Ref<instantiateThings> instance;  // not read
    engine::Ref<engine::SceneObject> parentObj;             // not read
    void on_create() override { instance = this; }
};

class OnlyShow : public engine::Component {};

// Writes MainColor and EmissionColor to the object's own material copy when they change.
class TGUtilsMaterialInstance : public engine::Component {
public:
    engine::Color MainColor{1, 1, 1, 1};
    engine::Color EmissionColor{0, 0, 0, 1};
    std::shared_ptr<engine::Material> mat;
    engine::Color oldMain, oldEmission;

    void on_start() override;
    void on_update() override;
};
