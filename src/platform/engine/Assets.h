#pragma once
// Assets named in a scene's "assets" table or in assets/common.json and referred to by name.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

struct Asset {
    virtual ~Asset() = default;
    std::string name;
};

struct AudioClip : Asset {
    std::string file;
    float length = 1;  // seconds
};

struct Sprite : Asset {
    std::string file;
    Color tint;
};

// A material: main colour, named colour properties and an optional texture file.
struct Material : Asset {
    Color color;
    std::map<std::string, Color, std::less<>> colors;
    std::string texture;

    Color get_color(std::string_view property) const;
    void set_color(std::string_view property, const Color& c);
};

struct Mesh : Asset {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<int> triangles;  // three indices per triangle
    // Smooth normals: each vertex gets the normalised sum of its triangles' face normals.
    void recalculate_normals();
};

class AssetTable {
public:
    void add(std::shared_ptr<Asset> asset) { assets_[asset->name] = std::move(asset); }
    std::shared_ptr<Asset> find(std::string_view name) const;
    template <class T>
    std::shared_ptr<T> find_as(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(find(name));
    }
    // Names of every asset, for messages.
    std::size_t size() const { return assets_.size(); }
    void merge(const AssetTable& other);
    const AssetTable* fallback = nullptr;  // searched when a name is not here

private:
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets_;
};

// Type name of an asset for messages and files: "AudioClip", "Sprite", "Material", "Mesh".
template <class T>
constexpr const char* asset_type_name();
template <>
constexpr const char* asset_type_name<AudioClip>() {
    return "AudioClip";
}
template <>
constexpr const char* asset_type_name<Sprite>() {
    return "Sprite";
}
template <>
constexpr const char* asset_type_name<Material>() {
    return "Material";
}
template <>
constexpr const char* asset_type_name<Mesh>() {
    return "Mesh";
}

}  // namespace engine
