#pragma once
// Text from DejaVu Sans (regular and bold) through stb_truetype: one glyph atlas per face and
// pixel size, baked on first use; layout with alignment and wrapping at blanks.

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/UI.h"

namespace render {

struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;  // window pixels, y down
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct GlyphQuad {
    float x0, y0, x1, y1;  // window pixels
    float s0, t0, s1, t1;  // atlas coordinates
};

class Font {
public:
    // Looks for DejaVuSans.ttf and DejaVuSans-Bold.ttf in <assets>/fonts, then where
    // fonts-dejavu-core puts them. A missing file is reported once; its text is not drawn.
    explicit Font(const std::string& assets_dir);
    ~Font();
    Font(const Font&) = delete;

    // Appends the quads of `text` laid out in `rect` at `pixels` size; returns the atlas texture
    // (0 when the font is missing).
    GLuint layout(std::string_view text, float pixels, bool bold, const PixelRect& rect,
                  engine::TextAnchor anchor, bool wrap, std::vector<GlyphQuad>& out);
    // Width in pixels of one line of text.
    float measure(std::string_view text, float pixels, bool bold);

private:
    struct Face;
    struct File;
    Face* face(bool bold, int pixels);
    std::unique_ptr<File> files_[2];
    std::vector<std::unique_ptr<Face>> faces_;
    struct Line {
        std::size_t begin, end;
        float width;
    };
    std::vector<Line> lines_;  // kept between calls
};

// Decodes one UTF-8 code point at text[i] and advances i; invalid bytes give U+FFFD.
unsigned decode_utf8(std::string_view text, std::size_t& i);

}  // namespace render
