/*
 * Turns names into OpenGL textures and keeps them: a name starting with "builtin:" is drawn as an
 * icon, another is read as a picture file, and both end in upload_rgba. An icon is a signed
 * distance function over a -1..1 square with y up; draw_builtin_icon samples it at the pixel
 * centres and turns distance into alpha. TextureCache::get runs load on the first request for a
 * name and stores the result, 0 included, so a failure is logged once and not tried again. Loading
 * and destruction call OpenGL, so its context must be current.
 */
#include "platform/render/Textures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>

#include "platform/engine/Log.h"
#include "platform/picture/Picture.h"

namespace render {

namespace {

constexpr float kPi = 3.14159265f;

// Signed distances in the icon's -1..1 square (negative inside).
struct P {
    float x, y;
};

float circle(P p, float cx, float cy, float r) {
    return std::hypot(p.x - cx, p.y - cy) - r;
}
// hx and hy are half sizes. Outside, the first term is the distance to the nearest edge or corner;
// inside it is 0 and the second gives the negative distance to the nearest edge: the centre of a
// box with half sizes 0.18 and 0.25 gives -0.18.
float box(P p, float cx, float cy, float hx, float hy) {
    const float dx = std::abs(p.x - cx) - hx, dy = std::abs(p.y - cy) - hy;
    return std::hypot(std::max(dx, 0.f), std::max(dy, 0.f)) + std::min(std::max(dx, dy), 0.f);
}
// A line with round ends, r being half its thickness. h is how far along a..b the nearest point
// lies, held to 0..1 so that the ends stay round; a and b must differ, as their squared distance
// is the divisor.
float segment(P p, P a, P b, float r) {
    const float px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
    const float h = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.f, 1.f);
    return std::hypot(px - bx * h, py - by * h) - r;
}
// Convex polygon, points counter-clockwise.
float polygon(P p, std::initializer_list<P> pts) {
    float d = -1e9f;
    const P* v = pts.begin();
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const P a = v[i], b = v[(i + 1) % n];
        const float ex = b.x - a.x, ey = b.y - a.y, l = std::hypot(ex, ey);
        // The cross product is positive to the right of an edge, which is outside for
        // counter-clockwise points, and the largest value decides. Clockwise points would turn the
        // sign round, and two equal neighbours would divide by zero.
        d = std::max(d, ((p.x - a.x) * ey - (p.y - a.y) * ex) / l);
    }
    return d;
}
// w is half the stroke: r 0.62 and w 0.06 cover radii 0.56 to 0.68.
float ring(P p, float cx, float cy, float r, float w) {
    return std::abs(circle(p, cx, cy, r)) - w;
}
P rotate(P p, float a) {
    return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
}
float unite(float a, float b) {
    return std::min(a, b);
}
// Takes b out of a: negating b's distance makes its inside count as outside, and the larger value
// needs both to hold.
float cut(float a, float b) {
    return std::max(a, -b);
}

float speaker(P p) {
    return unite(box(p, -0.55f, 0, 0.18f, 0.25f),
                 polygon(p, {{-0.45f, -0.25f}, {-0.05f, -0.65f}, {-0.05f, 0.65f}, {-0.45f, 0.25f}}));
}

float star(P p) {
    float d = 1e9f;
    for (int i = 0; i < 5; ++i) {
        // A star is not convex, so it is the union of five kites from the centre to a tip at
        // radius 0.95, between notches at radius 0.4 and 36 degrees to either side. The first tip
        // points straight up.
        const float a = kPi / 2 + i * 2 * kPi / 5, b = a + kPi / 5, c = a - kPi / 5;
        const P tip{0.95f * std::cos(a), 0.95f * std::sin(a)};
        const P l{0.4f * std::cos(b), 0.4f * std::sin(b)}, r{0.4f * std::cos(c), 0.4f * std::sin(c)};
        d = unite(d, polygon(p, {r, tip, l, {0, 0}}));
    }
    return d;
}

float icon_distance(std::string_view name, P p) {
    if (name == "circle") return circle(p, 0, 0, 0.9f);
    if (name == "coin") return cut(circle(p, 0, 0, 0.9f), ring(p, 0, 0, 0.62f, 0.06f));
    if (name == "gem")
        return polygon(p, {{0, -0.85f}, {0.85f, 0.25f}, {0.5f, 0.7f}, {-0.5f, 0.7f}, {-0.85f, 0.25f}});
    if (name == "lock") {
        const float shackle = std::max(ring(p, 0, 0.2f, 0.42f, 0.11f), -p.y + 0.1f);
        return cut(unite(box(p, 0, -0.35f, 0.62f, 0.45f), shackle),
                   unite(circle(p, 0, -0.25f, 0.13f), box(p, 0, -0.45f, 0.05f, 0.2f)));
    }
    if (name == "play") return polygon(p, {{-0.5f, -0.75f}, {0.75f, 0}, {-0.5f, 0.75f}});
    if (name == "pause") return unite(box(p, -0.32f, 0, 0.17f, 0.7f), box(p, 0.32f, 0, 0.17f, 0.7f));
    if (name == "settings") {
        float d = circle(p, 0, 0, 0.6f);
        for (int i = 0; i < 8; ++i) {
            const P q = rotate(p, i * kPi / 4);
            d = unite(d, box(q, 0, 0.72f, 0.14f, 0.18f));
        }
        return cut(d, circle(p, 0, 0, 0.26f));
    }
    if (name == "sound_on") {
        // The second term keeps the part of both rings where x > 0.15 + 0.3 |y|, a wedge that
        // opens to the right.
        const float waves = std::max(unite(ring(p, -0.1f, 0, 0.45f, 0.06f), ring(p, -0.1f, 0, 0.78f, 0.06f)),
                                     -(p.x - 0.15f) + std::abs(p.y) * 0.3f);
        return unite(speaker(p), waves);
    }
    if (name == "sound_off")
        return unite(speaker(p), unite(segment(p, {0.2f, -0.35f}, {0.85f, 0.35f}, 0.08f),
                                       segment(p, {0.2f, 0.35f}, {0.85f, -0.35f}, 0.08f)));
    if (name == "wheel") {
        float d = unite(ring(p, 0, 0, 0.78f, 0.12f), circle(p, 0, 0, 0.2f));
        for (int i = 0; i < 3; ++i) {
            const float a = -kPi / 2 + i * 2 * kPi / 3;
            d = unite(d, segment(p, {0, 0}, {0.75f * std::cos(a), 0.75f * std::sin(a)}, 0.08f));
        }
        return d;
    }
    if (name == "arrows")
        return unite(polygon(p, {{-0.95f, 0}, {-0.2f, -0.6f}, {-0.2f, 0.6f}}),
                     polygon(p, {{0.95f, 0}, {0.2f, 0.6f}, {0.2f, -0.6f}}));
    if (name == "arrow_left") return polygon(p, {{-0.75f, 0}, {0.45f, -0.7f}, {0.45f, 0.7f}});
    if (name == "arrow_right") return polygon(p, {{0.75f, 0}, {-0.45f, 0.7f}, {-0.45f, -0.7f}});
    if (name == "tilt") {
        const P q = rotate(p, -0.35f);
        // The absolute value turns the filled box into an outline 0.14 wide. As the sample point
        // is turned by -0.35, the shape leans 0.35 radians anticlockwise.
        return unite(std::abs(box(q, 0, 0, 0.35f, 0.7f)) - 0.07f, circle(q, 0, -0.52f, 0.07f));
    }
    if (name == "back")
        return unite(polygon(p, {{-0.85f, 0}, {-0.2f, -0.6f}, {-0.2f, 0.6f}}),
                     box(p, 0.25f, 0, 0.55f, 0.16f));
    if (name == "close")
        return unite(segment(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.13f),
                     segment(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.13f));
    if (name == "star") return star(p);
    // The mini map's places.
    if (name == "cross") return unite(box(p, 0, 0, 0.22f, 0.72f), box(p, 0, 0, 0.72f, 0.22f));
    if (name == "house")
        return cut(polygon(p, {{-0.65f, -0.7f}, {0.65f, -0.7f}, {0.65f, 0.1f}, {0, 0.78f}, {-0.65f, 0.1f}}),
                   box(p, 0, -0.45f, 0.16f, 0.26f));
    if (name == "barn")
        return cut(polygon(p, {{-0.8f, -0.7f},
                               {0.8f, -0.7f},
                               {0.8f, 0.15f},
                               {0.42f, 0.62f},
                               {-0.42f, 0.62f},
                               {-0.8f, 0.15f}}),
                   unite(box(p, 0, -0.38f, 0.28f, 0.33f), box(p, 0, 0.3f, 0.13f, 0.1f)));
    if (name == "anchor") {
        const float arms = std::max(ring(p, 0, -0.02f, 0.6f, 0.08f), p.y + 0.02f);
        return unite(unite(ring(p, 0, 0.62f, 0.16f, 0.07f), box(p, 0, -0.05f, 0.08f, 0.55f)),
                     unite(box(p, 0, 0.3f, 0.34f, 0.07f), arms));
    }
    if (name == "helipad")
        return unite(ring(p, 0, 0, 0.84f, 0.08f),
                     unite(unite(box(p, -0.32f, 0, 0.09f, 0.45f), box(p, 0.32f, 0, 0.09f, 0.45f)),
                           box(p, 0, 0, 0.3f, 0.08f)));
    return 1e9f;
}

bool known_icon(std::string_view name) {
    // The shapes above give a distance below 1 at the centre, against 1e9 for an unknown name, so
    // a new shape in icon_distance is recognised without being listed here.
    return icon_distance(name, {0, 0}) < 1e8f || name == "coin" || name == "lock" || name == "settings";
}

// The caller owns the returned texture, which is left bound. The first row of pixels goes to t =
// 0, so t = 0 is the top edge of an icon.
GLuint upload_rgba(const unsigned char* pixels, int w, int h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    // This filter reads the mipmaps made above; without a full set the texture would be incomplete
    // and not show its picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

// "" or why the file gave no picture.
std::string read_picture(const std::string& path, platform::Picture& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot open it";
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) return "cannot read it";
    return platform::decode_picture(bytes, out, kMaxTexturePixels);
}

}  // namespace

std::vector<unsigned char> draw_builtin_icon(std::string_view name, int size) {
    if (!known_icon(name)) return {};
    std::vector<unsigned char> px(static_cast<std::size_t>(size) * size * 4);
    const float texel = 2.0f / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Row 0 is the top of the picture.
            const P p{-1 + (x + 0.5f) * texel, 1 - (y + 0.5f) * texel};
            const float d = icon_distance(name, p);
            // Distance in pixels becomes coverage: 0.5 on the edge, 1 from half a pixel inside, 0
            // from half a pixel outside. At size 128 a texel is 0.015625, so d = -0.0078125 gives
            // 0.5 + 0.5 = 1.
            const float a = std::clamp(0.5f - d / texel, 0.f, 1.f);
            unsigned char* o = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            // White also where alpha is 0, so that filtering does not mix a dark fringe into the
            // edges.
            o[0] = o[1] = o[2] = 255;
            o[3] = static_cast<unsigned char>(a * 255 + 0.5f);
        }
    return px;
}

TextureCache::~TextureCache() {
    for (auto& [name, t] : textures_)
        if (t) glDeleteTextures(1, &t);
}

GLuint TextureCache::get(std::string_view file) {
    if (file.empty()) return 0;
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    const std::string f(file);
    const GLuint t = load(f);
    textures_.emplace(f, t);
    return t;
}

GLuint TextureCache::load(const std::string& file) {
    constexpr std::string_view kBuiltin = "builtin:";
    // rfind from position 0 can match at the start alone, so this is a prefix test: "builtin:coin"
    // asks for "coin".
    if (file.rfind(kBuiltin, 0) == 0) {
        const int size = 128;
        const auto px = draw_builtin_icon(std::string_view(file).substr(kBuiltin.size()), size);
        if (px.empty()) {
            engine::log_error("texture " + file + ": no such built-in picture; drawn as a plain colour");
            return 0;
        }
        return upload_rgba(px.data(), size, size);
    }
    const std::string path = assets_dir_ + "/" + file;
    platform::Picture picture;
    const std::string error = read_picture(path, picture);
    if (!error.empty()) {
        engine::log_error("texture " + file + ": cannot load " + path + " (" + error +
                          "); drawn as a plain colour");
        return 0;
    }
    return upload_rgba(picture.rgba.data(), picture.width, picture.height);
}

}  // namespace render
