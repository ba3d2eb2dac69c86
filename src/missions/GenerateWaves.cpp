#include "missions/GenerateWaves.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"

void GenerateWaves::on_start() {
    if (auto* filter = object().get_component<engine::MeshFilter>()) {
        waterMesh = &filter->mesh();
        originalVertices = waterMesh->vertices;
        newVertices = originalVertices;
        const auto n = static_cast<int>(originalVertices.size());
        const std::vector<int>& t = waterMesh->triangles;
        for (std::size_t i = 0; i + 2 < t.size(); i += 3)
            if (t[i] >= 0 && t[i] < n && t[i + 1] >= 0 && t[i + 1] < n && t[i + 2] >= 0 && t[i + 2] < n)
                triangles_.insert(triangles_.end(), {t[i], t[i + 1], t[i + 2]});
    } else {
        engine::log_error("GenerateWaves: no MeshFilter on \"" + object().path() + "\"; the sea stays still");
    }
    engine::Engine* e = engine::Engine::current();
    engine::SceneObject* holder = e ? e->find_with_tag("GameController") : nullptr;
    if (Waves* waves = holder ? holder->get_component<Waves>() : nullptr)
        waveScript = waves;
    else
        engine::log_error("GenerateWaves: no Waves on an object tagged \"GameController\" (for \"" +
                          object().path() + "\"); the sea stays still");
}

void GenerateWaves::moveSea() {
    const Waves* waves = waveScript.get();
    if (!waterMesh || !waves) return;
    // The object's pose is the same for every vertex: read it once.
    const engine::SceneObject& self = object();
    const engine::Vec3 position = self.position();
    const engine::Quat rotation = self.rotation();
    const engine::Quat inverse = rotation.inverse();
    const engine::Vec3 s = self.local_scale();
    const Waves::Frame frame = waves->frame_at(engine::game_time());
    newVertices.resize(originalVertices.size());
    for (std::size_t i = 0; i < originalVertices.size(); ++i) {
        const engine::Vec3& v = originalVertices[i];
        engine::Vec3 w = position + rotation * engine::Vec3{v.x * s.x, v.y * s.y, v.z * s.z};
        w.y += waves->height(frame, w.x, w.z);
        const engine::Vec3 back = inverse * (w - position);
        newVertices[i] = {back.x / s.x, back.y / s.y, back.z / s.z};
    }
    waterMesh->vertices = newVertices;
    // The mesh's own smooth-normal pass, over triangles checked once at start.
    std::vector<engine::Vec3>& normals = waterMesh->normals;
    normals.assign(newVertices.size(), engine::Vec3{});
    const engine::Vec3* v = newVertices.data();
    for (std::size_t t = 0; t < triangles_.size(); t += 3) {
        const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        const engine::Vec3 face = engine::cross(v[b] - v[a], v[c] - v[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (engine::Vec3& n : normals) n = n.normalized();
}
