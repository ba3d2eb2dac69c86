/*
 * Keeps the state behind the render components and settings and moves particles on game time. Mesh
 * and material edits work by copy on first use: the first call swaps the shared pointer for a
 * private copy, and later calls return that same copy. Sky, environment and quality level are
 * single values for the whole program, reached through static methods. Particles are made in
 * spawn(), which both emit() and on_update() go through, so the limit on their number holds for
 * both.
 */
#include "platform/engine/Rendering.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/engine/Engine.h"

namespace engine {

namespace {
std::shared_ptr<Material> g_skybox;
Environment g_environment;
// Index into kQuality; set_level() keeps it inside the list, so 4 starts at "Very High".
int g_quality = 4;

constexpr QualityLevel kQuality[] = {
    {"Very Low", 0, 0, 0, 0.5f, false},      {"Low", 512, 30, 0, 0.75f, false},
    {"Medium", 1024, 50, 0, 0.85f, false},   {"High", 1024, 70, 2, 1.0f, false},
    {"Very High", 2048, 100, 4, 1.0f, true}, {"Ultra", 4096, 150, 4, 1.0f, true},
};

// A small generator of its own so particles never disturb the game's seeded random numbers.
float next_unit(std::uint32_t& s) {
    // The state must not be zero, because these shifts and xors would then give zero for ever. The
    // low 24 bits fit a float exactly, and the result can be both 0 and 1.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s & 0xffffff) / static_cast<float>(0xffffff);
}
}  // namespace

Mesh& MeshFilter::mesh() {
    if (!own_) {
        shared_mesh = shared_mesh ? std::make_shared<Mesh>(*shared_mesh) : std::make_shared<Mesh>();
        own_ = true;
    }
    // Marked on every call, since the caller may edit through the reference. The stale flag is not
    // looked at here, so a filler can call mesh() without starting itself again.
    shared_mesh->mark_changed();
    return *shared_mesh;
}

const std::shared_ptr<Mesh>& MeshFilter::current_mesh() const {
    if (stale_) {
        // Cleared first: a filler that reads its own mesh must not run again.
        stale_ = false;
        if (filler_) filler_();
    }
    return shared_mesh;
}

Material& MeshRenderer::material() {
    if (!own_) {
        shared_material =
            shared_material ? std::make_shared<Material>(*shared_material) : std::make_shared<Material>();
        shared_material->name += " (own)";
        own_ = true;
    }
    return *shared_material;
}

std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    if (!own_all_) {
        material();
        // Null entries become default materials, so the list can be used without null checks after
        // the first call.
        for (auto& m : shared_materials)
            m = m ? std::make_shared<Material>(*m) : std::make_shared<Material>();
        own_all_ = true;
    }
    return shared_materials;
}

std::shared_ptr<Material> RenderSettings::skybox() {
    return g_skybox;
}
void RenderSettings::set_skybox(std::shared_ptr<Material> material) {
    g_skybox = std::move(material);
}
Environment& RenderSettings::environment() {
    return g_environment;
}

int QualitySettings::level() {
    return g_quality;
}
void QualitySettings::set_level(int level) {
    // With six levels, -3 becomes 0 and 9 becomes 5.
    g_quality = std::clamp(level, 0, count() - 1);
}
int QualitySettings::count() {
    return static_cast<int>(std::size(kQuality));
}
const QualityLevel& QualitySettings::at(int level) {
    return kQuality[std::clamp(level, 0, count() - 1)];
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) spawn();
}

void ParticleSystem::spawn() {
    if (static_cast<int>(particles_.size()) >= max_particles || max_particles <= 0) return;
    if (particles_.capacity() < static_cast<std::size_t>(max_particles)) particles_.reserve(max_particles);
    const SceneObject& o = object();
    const float a = next_unit(seed_) * 6.2831853f;
    // The square root spreads births evenly over the disc: a draw of 0.25 gives half the radius,
    // and that inner disc holds a quarter of the area.
    const float r = radius * std::sqrt(next_unit(seed_));
    const float tilt = spread * next_unit(seed_) * 3.14159265f / 180;
    const float turn = next_unit(seed_) * 6.2831853f;
    const Quat rot = o.rotation();
    const Vec3 dir{std::sin(tilt) * std::cos(turn), std::cos(tilt), std::sin(tilt) * std::sin(turn)};
    Particle p;
    p.position = o.position() + rot * Vec3{r * std::cos(a), 0, r * std::sin(a)};
    // Speed and life each vary by a fifth either way, so speed 2 gives 1.6 to 2.4.
    p.velocity = rot * dir * (speed * (0.8f + 0.4f * next_unit(seed_)));
    p.life = lifetime * (0.8f + 0.4f * next_unit(seed_));
    particles_.push_back(p);
}

void ParticleSystem::on_update() {
    const float dt = static_cast<float>(delta_time());
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Removed before new ones are born, so the dead free their places under max_particles in the
    // same update.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (!emitting) return;
    // Fractions carry over between updates. At rate 20 and steps of 0.016 s, due_ grows by 0.32
    // and reaches 1.28 on the fourth update: one particle is born and 0.28 stays.
    due_ += rate * dt;
    while (due_ >= 1) {
        spawn();
        // Taken off even when spawn() refuses for lack of room, so no backlog bursts out later.
        due_ -= 1;
    }
}

}  // namespace engine
