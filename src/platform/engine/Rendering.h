#pragma once
// What the renderer draws, as data: meshes with materials, lines, cameras, lights and the sky.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/EnumNames.h"

namespace engine {

class MeshFilter final : public Component {
public:
    std::shared_ptr<Mesh> shared_mesh;
    // This filter's own copy, made on first use, so edits touch no other object.
    Mesh& mesh();

    // A mesh that code rebuilds every frame can be rebuilt only when something reads it: the
    // owner sets a filler once and marks the mesh stale each frame; readers that draw or sample
    // the mesh take it through current_mesh(), which runs the filler first when it is stale.
    void set_filler(std::function<void()> filler) { filler_ = std::move(filler); }
    void mark_stale() { stale_ = true; }
    bool stale() const { return stale_; }
    // The mesh brought up to date; the same as shared_mesh when nothing is pending.
    const std::shared_ptr<Mesh>& current_mesh() const;

private:
    bool own_ = false;
    // Bringing the mesh up to date is no change a reader can see, so const readers may do it.
    mutable bool stale_ = false;
    std::function<void()> filler_;
};

class MeshRenderer : public Component {
public:
    std::shared_ptr<Material> shared_material;
    std::vector<std::shared_ptr<Material>> shared_materials;  // extra sub-mesh materials
    // This renderer's own copy of its material, made on first use.
    Material& material();
    // Own copies of every material (the first is material()).
    std::vector<std::shared_ptr<Material>>& materials();

private:
    bool own_ = false;
    bool own_all_ = false;
};

class LineRenderer final : public Component {
public:
    std::vector<Vec3> positions;
    float width = 0.5f;
    Color color;
    void set_positions(std::vector<Vec3> p) { positions = std::move(p); }
    std::size_t position_count() const { return positions.size(); }
};

// Skybox: the sky material of RenderSettings (or the default day sky); SolidColor: background.
enum class CameraClear { Skybox, SolidColor };
inline constexpr EnumNames<CameraClear, 2> kCameraClearNames{
    {{"Skybox", CameraClear::Skybox}, {"SolidColor", CameraClear::SolidColor}}};

// The active camera with the highest depth draws the world; it looks along its object's +z.
class Camera : public Component {
public:
    float field_of_view = 60;  // degrees, vertical
    float near_clip = 0.3f;
    float far_clip = 1000;
    Color background{0.2f, 0.3f, 0.4f, 1};
    int depth = 0;
    CameraClear clear = CameraClear::Skybox;
};

enum class LightType { Directional, Point, Spot };
inline constexpr EnumNames<LightType, 3> kLightTypeNames{
    {{"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}}};

// A directional light shines along its object's +z; the first active one is the sun (and
// casts the shadows). Point lights light what is within `range` metres.
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color;
    float intensity = 1;
    float range = 10;
    bool shadows = true;  // directional only
};

// Simple particles (dust, splash, rain, sparks), simulated on game time and drawn as soft
// camera-facing discs. New particles leave the object's position (within `radius` metres in its
// x-z plane) along its +y, spread over a cone of `spread` degrees.
class ParticleSystem : public Component {
public:
    struct Particle {
        Vec3 position, velocity;
        float age = 0, life = 1;
    };
    float rate = 20;        // particles a second while emitting
    float lifetime = 1.5f;  // seconds
    float speed = 2;        // metres a second at birth
    float spread = 25;      // degrees
    float radius = 0;       // metres
    float size = 0.3f;      // metres, at birth
    float end_size = 0.6f;  // metres, at the end of life
    Color color{1, 1, 1, 1};
    Color end_color{1, 1, 1, 0};
    Vec3 gravity{0, -3, 0};  // metres a second squared
    int max_particles = 300;
    bool emitting = true;

    void play() { emitting = true; }
    void stop() { emitting = false; }
    // Emits `count` particles at once (a splash, a burst of sparks).
    void emit(int count);
    void clear() { particles_.clear(); }
    const std::vector<Particle>& particles() const { return particles_; }

    void on_update() override;

private:
    void spawn();
    std::vector<Particle> particles_;
    float due_ = 0;
    std::uint32_t seed_ = 0x9e3779b9u;
};

// Light and fog around the world. Colours with alpha 0 follow the sky.
struct Environment {
    Color ambient{0, 0, 0, 0};  // default: from the sky
    float ambient_intensity = 0.42f;
    bool fog = true;
    Color fog_color{0, 0, 0, 0};  // default: the sky's horizon
    float fog_start = 80;         // metres
    float fog_end = 400;
};

// Scene-wide render settings.
class RenderSettings {
public:
    static std::shared_ptr<Material> skybox();
    static void set_skybox(std::shared_ptr<Material> material);
    static Environment& environment();
};

// One entry of the quality list: what a level costs the renderer.
struct QualityLevel {
    const char* name;
    int shadow_resolution;  // texels a side; 0 = no shadows
    float shadow_distance;  // metres from the camera that get shadows
    int msaa;               // samples; 0 = off
    float render_scale;     // of the window's pixels, for the world (the screen UI stays sharp)
    bool pixel_lighting;    // light worked out per pixel (else per vertex)
};

// The quality list (indices 0..5, default 4); the settings screen picks 1, 3 or 4.
class QualitySettings {
public:
    static int level();
    // Out-of-range levels are clamped into the list.
    static void set_level(int level);
    static int count();
    static const QualityLevel& at(int level);
    static const QualityLevel& current() { return at(level()); }
};

// Sets the sky material when its object is enabled.
class SkyboxSetter : public Component {
public:
    std::shared_ptr<Material> material;
    void on_enable() override { RenderSettings::set_skybox(material); }
};

}  // namespace engine
