/*
 * Rasterizes two weights of a font into glyph atlases and lays text out as textured quads. The
 * constructor loads and checks the font files without touching GL; face() builds an atlas texture
 * the first time a weight and pixel size are asked for and keeps it until the Font is destroyed.
 * measure() and layout() both go through face(), so they need a current GL context as well, and
 * both decode text with decode_utf8 and look glyphs up with glyph_index. A weight whose file was
 * refused has no face: its text measures 0 and yields no quads.
 */
#include "platform/render/Font.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/DataFile.h"
#include "platform/engine/Log.h"
#include "platform/render/FontCheck.h"

namespace render {

namespace {

constexpr int kFirst = 32;
constexpr int kCount = 224;  // U+0020 .. U+00FF
constexpr std::size_t kMaxFontBytes = std::size_t{32} << 20;

// Anything outside the packed range is shown as '?', so the result is always a valid index into
// Face::chars.
unsigned glyph_index(unsigned cp) {
    if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
    return cp - kFirst;
}

}  // namespace

// `info` points into `data`, so the bytes must stay in place, unchanged, as long as the font is
// used.
struct Font::File {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
};

struct Font::Face {
    bool bold = false;
    int pixels = 0;
    GLuint texture = 0;
    int side = 0;
    float ascent = 0, line_height = 0;
    stbtt_packedchar chars[kCount]{};
};

// Needs i < s.size() and moves i past what it read. A broken sequence gives U+FFFD and leaves i at
// the byte that broke it, which is then decoded afresh.
unsigned decode_utf8(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : -1;
    if (extra < 0) return 0xfffd;
    // Keeps the payload bits of the lead byte: for C3 A9, C3 & 1F is 3, and 3 << 6 | 29 gives E9,
    // the code point U+00E9.
    unsigned cp = c & (0x3f >> extra);
    for (; extra > 0; --extra) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) return 0xfffd;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3f);
    }
    return cp;
}

Font::Font(const std::string& assets_dir) {
    const char* names[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    for (int b = 0; b < 2; ++b) {
        files_[b] = std::make_unique<File>();
        File& file = *files_[b];
        std::string path = assets_dir + "/fonts/" + names[b];
        if (!engine::path_exists(path)) path = std::string("/usr/share/fonts/truetype/dejavu/") + names[b];
        std::string bytes, why;
        if (engine::read_data_file(path, bytes, why, kMaxFontBytes)) {
            file.data.assign(bytes.begin(), bytes.end());
            // The rasterizer believes every offset in the file: it sees only a file found sound.
            why = check_font(file.data.data(), file.data.size(), kFirst, kCount);
            if (!why.empty())
                why = "damaged: " + why;
            else if (!stbtt_InitFont(&file.info, file.data.data(), 0))
                why = "not a font that can be drawn";
        }
        file.ok = why.empty();
        if (!file.ok)
            engine::log_error(std::string("font ") + names[b] + ": cannot use " + path + " (" + why +
                              "; fonts-dejavu-core has a sound copy); its text is not drawn");
    }
}

// The textures belong to the GL context, which must still be current here.
Font::~Font() {
    for (auto& f : faces_)
        if (f->texture) glDeleteTextures(1, &f->texture);
}

// Sizes are clamped to 4..256 before the lookup, so a request for 300 shares the 256 face. Making
// a face leaves its texture bound and the unpack alignment at 1. The pointer stays good when
// faces_ grows, since the faces are held by unique_ptr.
Font::Face* Font::face(bool bold, int pixels) {
    pixels = std::clamp(pixels, 4, 256);
    for (auto& f : faces_)
        if (f->bold == bold && f->pixels == pixels) return f.get();
    File& file = *files_[bold ? 1 : 0];
    if (!file.ok) return nullptr;
    auto f = std::make_unique<Face>();
    f->bold = bold;
    f->pixels = pixels;
    // Starts from the smallest power of two whose area holds one full square per glyph: 16 pixels
    // need 16 * 16 * 224 = 57344 texels, so 128 is too small and 256 fits.
    int side = 128;
    while (side * side < pixels * pixels * kCount) side *= 2;
    std::vector<unsigned char> bitmap;
    for (;; side *= 2) {
        // Cleared on each try, because a failed packing may have drawn part of the glyphs already.
        bitmap.assign(static_cast<std::size_t>(side) * side, 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, bitmap.data(), side, side, 0, 1, nullptr)) return nullptr;
        const int ok = stbtt_PackFontRange(&pc, file.data.data(), 0, static_cast<float>(pixels), kFirst,
                                           kCount, f->chars);
        stbtt_PackEnd(&pc);
        if (ok || side >= 4096) break;
    }
    f->side = side;
    const float scale = stbtt_ScaleForPixelHeight(&file.info, static_cast<float>(pixels));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&file.info, &ascent, &descent, &gap);
    f->ascent = ascent * scale;
    // descent is negative below the baseline, so subtracting it adds to the height.
    f->line_height = (ascent - descent + gap) * scale;
    glGenTextures(1, &f->texture);
    glBindTexture(GL_TEXTURE_2D, f->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    faces_.push_back(std::move(f));
    return faces_.back().get();
}

// Adds up the advances as a single line; unlike layout(), it does not break at newlines.
float Font::measure(std::string_view text, float pixels, bool bold) {
    Face* f = face(bold, static_cast<int>(std::lround(pixels)));
    if (!f) return 0;
    float w = 0;
    for (std::size_t i = 0; i < text.size();) w += f->chars[glyph_index(decode_utf8(text, i))].xadvance;
    return w;
}

// Quads are appended to `out`, which is not cleared, and they refer to the returned texture, 0
// when there is no face.
GLuint Font::layout(std::string_view text, float pixels, bool bold, const PixelRect& rect,
                    engine::TextAnchor anchor, bool wrap, std::vector<GlyphQuad>& out) {
    Face* f = face(bold, static_cast<int>(std::lround(pixels)));
    if (!f || text.empty()) return f ? f->texture : 0;
    // Break into lines: at newlines always, at blanks when a word would pass the right edge.
    lines_.clear();
    std::size_t line_begin = 0, last_blank = std::string_view::npos;
    float width = 0, width_at_blank = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const unsigned cp = decode_utf8(text, i);
        if (cp == '\n') {
            lines_.push_back({line_begin, at, width});
            line_begin = i;
            width = 0;
            last_blank = std::string_view::npos;
            continue;
        }
        const float advance = f->chars[glyph_index(cp)].xadvance;
        if (cp == ' ') {
            last_blank = at;
            width_at_blank = width;
        }
        // With advances of 10 and a width of 35, "ab cd" breaks at the c: 30 + 10 passes 35, so
        // "ab" ends at the blank with width 20. A word with no blank before it on its line runs
        // past the edge instead, and a blank itself does not cause a break.
        if (wrap && width + advance > rect.w && last_blank != std::string_view::npos && cp != ' ') {
            lines_.push_back({line_begin, last_blank, width_at_blank});
            line_begin = last_blank + 1;
            // Takes off the finished line and its blank, leaving the width of the part of the word
            // already read: 30 - (20 + 10) = 0 in that example.
            width -= width_at_blank + f->chars[glyph_index(' ')].xadvance;
            last_blank = std::string_view::npos;
        }
        width += advance;
    }
    // The last line has no newline to close it. Text ending in a newline therefore gets an empty
    // line here, which counts towards the height.
    lines_.push_back({line_begin, text.size(), width});

    // Anchors count row by row from the top left: 5 gives column 2 and row 1, the right edge at
    // middle height.
    const int a = static_cast<int>(anchor);
    const int column = a % 3, row = a / 3;
    const float block = f->line_height * static_cast<float>(lines_.size());
    // Centre on the cap height rather than the full line box, so text sits visually centred.
    const float cap = f->ascent * 0.72f;
    // For one line with height 20, ascent 15 and cap 10.8 in a rect 40 high, top is 14.6 - 4.2 =
    // 10.4; the capitals then span 14.6 to 25.4, with equal space above and below.
    float top = row == 0   ? rect.y
                : row == 1 ? rect.y + (rect.h - (block - f->line_height + cap)) / 2 - (f->ascent - cap)
                           : rect.y + rect.h - block;
    const float inv = 1.0f / static_cast<float>(f->side);
    for (const Line& line : lines_) {
        float x = column == 0   ? rect.x
                  : column == 1 ? rect.x + (rect.w - line.width) / 2
                                : rect.x + rect.w - line.width;
        // Line starts and baselines land on whole pixels to keep the glyphs sharp; advances within
        // the line stay fractional.
        x = std::round(x);
        const float baseline = std::round(top + f->ascent);
        for (std::size_t i = line.begin; i < line.end;) {
            const stbtt_packedchar& c = f->chars[glyph_index(decode_utf8(text, i))];
            // Glyphs without ink, such as the blank, get no quad but still advance x.
            if (c.x1 > c.x0)
                out.push_back({x + c.xoff, baseline + c.yoff, x + c.xoff2, baseline + c.yoff2, c.x0 * inv,
                               c.y0 * inv, c.x1 * inv, c.y1 * inv});
            x += c.xadvance;
        }
        top += f->line_height;
    }
    return f->texture;
}

}  // namespace render
