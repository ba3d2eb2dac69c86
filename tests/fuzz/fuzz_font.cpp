// Font files: what the font check lets through is rasterized as the game does (an atlas of the
// drawn characters at two sizes, the line metrics), with the rasterizer built under the sanitizer.

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/FontCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<unsigned char> font(data, data + size);
    if (!render::check_font(font.data(), font.size(), 32, 224).empty()) return 0;
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, font.data(), 0)) return 0;
    std::vector<unsigned char> bitmap(512 * 512);
    stbtt_packedchar chars[224];
    for (float pixels : {13.f, 48.f}) {
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, bitmap.data(), 512, 512, 0, 1, nullptr)) return 0;
        stbtt_PackFontRange(&pc, font.data(), 0, pixels, 32, 224, chars);
        stbtt_PackEnd(&pc);
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    (void)stbtt_ScaleForPixelHeight(&info, 24);
    return 0;
}
