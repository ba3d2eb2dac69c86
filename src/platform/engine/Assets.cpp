/*
 * Looks up material colours and named assets, and rebuilds mesh normals. A material takes "_Color"
 * or no name as its main colour, and an asset table hands names it lacks to its fallback.
 */
#include "platform/engine/Assets.h"

namespace engine {

Color Material::get_color(std::string_view property) const {
    if (property.empty() || property == "_Color") return color;
    auto it = colors.find(property);
    return it == colors.end() ? Color{0, 0, 0, 0} : it->second;
}

void Material::set_color(std::string_view property, const Color& c) {
    if (property.empty() || property == "_Color")
        color = c;
    else
        colors[std::string(property)] = c;
}

void Mesh::recalculate_normals() {
    normals.assign(vertices.size(), Vec3{});
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        const auto n = vertices.size();
        if (a < 0 || b < 0 || c < 0 || static_cast<std::size_t>(a) >= n || static_cast<std::size_t>(b) >= n ||
            static_cast<std::size_t>(c) >= n)
            continue;
        // Left unnormalised, its length is twice the triangle's area, so larger triangles weigh
        // more in the vertex normal.
        const Vec3 face = cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vec3& v : normals) v = v.normalized();
    mark_changed();
}

std::shared_ptr<Asset> AssetTable::find(std::string_view name) const {
    auto it = assets_.find(name);
    if (it != assets_.end()) return it->second;
    return fallback ? fallback->find(name) : nullptr;
}

// On a shared name the other table's asset wins. The other table's fallback is not copied.
void AssetTable::merge(const AssetTable& other) {
    for (const auto& [n, a] : other.assets_) assets_[n] = a;
}

}  // namespace engine
