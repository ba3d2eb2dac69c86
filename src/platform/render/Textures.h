#pragma once
// Textures by file name: PNG or JPEG files under the assets folder (the one picture decoder) and
// the built-in icons drawn by code ("builtin:coin", ...). A file that cannot be read or decoded,
// or is over kMaxTexturePixels, is reported once with its name and gives 0 (the caller draws a
// plain colour).

#include <epoxy/gl.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace render {

inline constexpr long long kMaxTexturePixels = 8192LL * 8192;

class TextureCache {
public:
    explicit TextureCache(std::string assets_dir) : assets_dir_(std::move(assets_dir)) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;

    // 0 when `file` is empty or cannot be loaded.
    GLuint get(std::string_view file);

private:
    GLuint load(const std::string& file);
    std::string assets_dir_;
    std::map<std::string, GLuint, std::less<>> textures_;
};

// RGBA pixels of a built-in icon (white shape with alpha coverage), `size` pixels a side;
// empty for an unknown name.
std::vector<unsigned char> draw_builtin_icon(std::string_view name, int size);

}  // namespace render
