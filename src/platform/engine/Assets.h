#pragma once
// Assets named in a scene's "assets" table or in assets/common.json and referred to by name.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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

// A picture for the screen: a PNG under assets/ (file) or a shape the renderer draws by code
// (file "builtin:NAME", see platform/engine/Meshes.h for the names).
struct Sprite : Asset {
    std::string file;
    Color tint;
};

// A material: main colour, named colour properties and an optional texture file (a PNG under
// assets/, multiplied with the colour). A sky material uses color as the zenith and the colour
// properties "_HorizonColor" and "_GroundColor".
struct Material : Asset {
    Color color;
    std::map<std::string, Color, std::less<>> colors;
    std::string texture;
    float metallic = 0;      // 0..1: 1 tints highlights with the colour
    float roughness = 0.7f;  // 0..1: 1 matte, 0 a small bright highlight
    bool unlit = false;      // drawn in its colour only (markers, glowing rings)

    Color get_color(std::string_view property) const;
    void set_color(std::string_view property, const Color& c);
};

struct Mesh : Asset {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<int> triangles;  // three indices per triangle
    // Smooth normals: each vertex gets the normalised sum of its triangles' face normals.
    void recalculate_normals();
    // Counts edits so the renderer re-uploads a mesh that code fills each frame.
    std::uint64_t revision = 0;
    void mark_changed() { ++revision; }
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
    // Hashed: a gameplay scene holds over a thousand assets and looks one up per field.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::shared_ptr<Asset>, NameHash, std::equal_to<>> assets_;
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
