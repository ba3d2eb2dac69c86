#pragma once
// What the renderer draws, as data: meshes with materials, lines, cameras, lights and the sky.

#include <memory>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/EnumNames.h"

namespace engine {

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> shared_mesh;
    // This filter's own copy, made on first use, so edits touch no other object.
    Mesh& mesh();

private:
    bool own_ = false;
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

class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;
    float width = 0.5f;
    Color color;
    void set_positions(std::vector<Vec3> p) { positions = std::move(p); }
    std::size_t position_count() const { return positions.size(); }
};

class Camera : public Component {
public:
    float field_of_view = 60;  // degrees, vertical
    float near_clip = 0.3f;
    float far_clip = 1000;
    Color background{0.2f, 0.3f, 0.4f, 1};
    int depth = 0;
};

enum class LightType { Directional, Point, Spot };
inline constexpr EnumNames<LightType, 3> kLightTypeNames{
    {{"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}}};

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color;
    float intensity = 1;
    float range = 10;
};

// Scene-wide render settings.
class RenderSettings {
public:
    static std::shared_ptr<Material> skybox();
    static void set_skybox(std::shared_ptr<Material> material);
};

// Sets the sky material when its object is enabled.
class SkyboxSetter : public Component {
public:
    std::shared_ptr<Material> material;
    void on_enable() override { RenderSettings::set_skybox(material); }
};

}  // namespace engine
