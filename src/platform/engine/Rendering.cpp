#include "platform/engine/Rendering.h"

namespace engine {

namespace {
std::shared_ptr<Material> g_skybox;
}

Mesh& MeshFilter::mesh() {
    if (!own_) {
        shared_mesh = shared_mesh ? std::make_shared<Mesh>(*shared_mesh) : std::make_shared<Mesh>();
        own_ = true;
    }
    return *shared_mesh;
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

}  // namespace engine
