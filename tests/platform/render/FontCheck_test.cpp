// Damaged fonts are refused with a reason before the rasterizer reads them, and whatever is not
// refused rasterizes without reading or writing out of bounds.

#include <gtest/gtest.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/render/Font.h"
#include "platform/render/FontCheck.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

// A missing file gives an empty vector, not an error. Stream-buffer iterators keep whitespace
// bytes, which istream_iterator would skip.
Bytes read_font(const std::string& name) {
    std::ifstream in(kFontDir + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Font files are big-endian. These four helpers check no bounds: the caller keeps at + 3 (at + 1
// for 16 bits) inside the buffer. The cast before the shift keeps a high top byte out of a signed
// int's sign bit.
std::uint32_t get32(const Bytes& d, std::size_t at) {
    return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) | (std::uint32_t{d[at + 2]} << 8) |
           d[at + 3];
}
unsigned get16(const Bytes& d, std::size_t at) {
    return (unsigned{d[at]} << 8) | d[at + 1];
}
void put16(Bytes& d, std::size_t at, unsigned v) {
    d[at] = static_cast<unsigned char>(v >> 8);
    d[at + 1] = static_cast<unsigned char>(v);
}
void put32(Bytes& d, std::size_t at, std::uint32_t v) {
    put16(d, at, v >> 16);
    put16(d, at + 2, v & 0xffff);
}

// The directory entry of a table (its offset field is at +8, its length at +12).
std::size_t entry(const Bytes& d, const char* tag) {
    for (unsigned i = 0; i < get16(d, 4); ++i)
        if (std::equal(tag, tag + 4, d.begin() + 12 + 16 * i)) return 12 + 16 * i;
    ADD_FAILURE() << "no table " << tag;
    return 0;
}
std::size_t table(const Bytes& d, const char* tag) {
    return get32(d, entry(d, tag) + 8);
}

// Where glyph `g`'s outline starts (the font's loca table is in long or short form).
std::size_t outline(const Bytes& d, unsigned g) {
    const bool wide = get16(d, table(d, "head") + 50) != 0;
    const std::size_t loca = table(d, "loca");
    // The short form stores half the offset in 16 bits, so an entry of 100 means byte 200 of glyf;
    // the long form stores the offset itself in 32 bits. Entry g + 1 is where glyph g ends.
    return table(d, "glyf") + (wide ? get32(d, loca + 4 * g) : get16(d, loca + 2 * g) * 2u);
}

int glyph_of(Bytes& d, unsigned cp) {
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, d.data(), 0)) return -1;
    return stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
}

// An empty string means accepted. The range is 224 characters from 32, so 32 to 255, and must
// match the one rasterize() packs, or the tests would draw characters the check was not asked
// about.
std::string check(const Bytes& d) {
    return render::check_font(d.data(), d.size(), 32, 224);
}

// What the game does with a font it accepted: the atlas of one size, and the line metrics.
void rasterize(Bytes& d, float pixels) {
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, d.data(), 0));
    std::vector<unsigned char> bitmap(256 * 256);
    stbtt_pack_context pc;
    ASSERT_TRUE(stbtt_PackBegin(&pc, bitmap.data(), 256, 256, 0, 1, nullptr));
    stbtt_packedchar chars[224];
    // The result is not looked at: at larger sizes the 224 characters may not fit the bitmap, and
    // here only the memory accesses matter.
    stbtt_PackFontRange(&pc, d.data(), 0, pixels, 32, 224, chars);
    stbtt_PackEnd(&pc);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
}

TEST(FontCheck, TheShippedFacesAreSound) {
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        Bytes d = read_font(name);
        ASSERT_GT(d.size(), 100000u) << name;
        EXPECT_EQ(check(d), "") << name;
        rasterize(d, 24);
    }
}

TEST(FontCheck, EachKindOfDamageIsRefusedWithItsReason) {
    const Bytes sound = read_font("DejaVuSans.ttf");
    Bytes probe = sound;
    const unsigned a = static_cast<unsigned>(glyph_of(probe, 'A'));
    const unsigned a_acute = static_cast<unsigned>(glyph_of(probe, 0xC1));  // a compound: A and an accent
    ASSERT_GT(a, 0u);
    // A contour count of -1 marks a compound glyph. The last two cases need one: its first part
    // starts at +10 with two bytes of flags, and the part's glyph index, which they overwrite, is
    // at +12.
    ASSERT_EQ(static_cast<std::int16_t>(get16(sound, outline(sound, a_acute))), -1);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* reason;
    };
    // An outline opens with its contour count, then its box from +2: xMin, yMin, xMax, yMax.
    // Writing 0x7fff to xMin puts it past xMax; copying xMin over xMax at +6 leaves the box no
    // width, so points of A fall outside.
    const Case cases[] = {
        {"cut to 2000 bytes", [](Bytes& d) { d.resize(2000); }, "table passes the end of the file"},
        {"cut inside the table directory", [](Bytes& d) { d.resize(100); }, "table directory passes the end"},
        {"a font collection's header", [](Bytes& d) { std::copy_n("ttcf", 4, d.begin()); },
         "not a single TrueType font"},
        {"no version", [](Bytes& d) { put32(d, 0, 0x01020304); }, "not a single TrueType font"},
        {"a table count past the file", [](Bytes& d) { put16(d, 4, 0xffff); },
         "table directory passes the end"},
        {"the glyf table's offset flipped", [](Bytes& d) { d[entry(d, "glyf") + 8] ^= 0x40; },
         "glyf table passes"},
        {"no glyph widths", [](Bytes& d) { put16(d, table(d, "hhea") + 34, 0); }, "no glyph widths"},
        {"more glyphs than widths and locations", [](Bytes& d) { put16(d, table(d, "maxp") + 4, 0xffff); },
         "table is cut short"},
        {"an unknown location format", [](Bytes& d) { put16(d, table(d, "head") + 50, 2); },
         "unknown format"},
        {"no height", [](Bytes& d) { put16(d, table(d, "hhea") + 6, get16(d, table(d, "hhea") + 4)); },
         "ascent is not above"},
        {"the character map past its table",
         [](Bytes& d) {
             const std::size_t cmap = table(d, "cmap");
             // A cmap record is 8 bytes, after a 4-byte header, with its subtable's offset at +4.
             // Every record is spoilt, so it does not matter which one the reader picks.
             for (unsigned i = 0; i < get16(d, cmap + 2); ++i) put32(d, cmap + 4 + 8 * i + 4, 0x7ffffff0);
         },
         "passes the end of the cmap table"},
        {"a character map group count past its table",
         [](Bytes& d) {
             const std::size_t cmap = table(d, "cmap");
             for (unsigned i = 0; i < get16(d, cmap + 2); ++i) {
                 const std::size_t sub = cmap + get32(d, cmap + 4 + 8 * i + 4);
                 // Only format 12 keeps a group count at +12. At 12 bytes a group, 0x10000000
                 // groups would need 3 GiB.
                 if (get16(d, sub) == 12) put32(d, sub + 12, 0x10000000);
             }
         },
         "passes the end of the cmap table"},
        {"a character map search that runs off",
         [](Bytes& d) {
             // Every Unicode record on the segment map, whose search step is then damaged.
             const std::size_t cmap = table(d, "cmap");
             std::uint32_t segments = 0;
             for (unsigned i = 0; i < get16(d, cmap + 2); ++i)
                 if (get16(d, cmap + get32(d, cmap + 8 + 8 * i)) == 4) segments = get32(d, cmap + 8 + 8 * i);
             // Without this the reader could pick another subtable and never touch the damaged
             // field.
             for (unsigned i = 0; i < get16(d, cmap + 2); ++i) put32(d, cmap + 8 + 8 * i, segments);
             // The search adds rangeShift to its start in the segment ends, so 0xfffe sends it
             // 65534 bytes on.
             put16(d, cmap + segments + 12, 0xfffe);  // rangeShift
         },
         "passes the end of the cmap table"},
        {"A's outline past the glyf table",
         [a](Bytes& d) {
             const bool wide = get16(d, table(d, "head") + 50) != 0;
             const std::size_t loca = table(d, "loca");
             // Entry a + 1 holds the end of A's outline, so A still starts where it did but seems
             // to run on past the table.
             if (wide)
                 put32(d, loca + 4 * (a + 1), 0x7fffffff);
             else
                 put16(d, loca + 2 * (a + 1), 0xffff);
         },
         "outline passes the end of the glyf table"},
        {"A's box inside out", [a](Bytes& d) { put16(d, outline(d, a) + 2, 0x7fff); }, "box is inside out"},
        {"A's point outside its box",
         [a](Bytes& d) { put16(d, outline(d, a) + 6, get16(d, outline(d, a) + 2)); },
         "point outside its box"},
        {"A's contour count past its data", [a](Bytes& d) { put16(d, outline(d, a), 0x7fff); },
         "passes the end"},
        {"A's instructions past its data",
         [a](Bytes& d) {
             const std::size_t o = outline(d, a);
             // After the 10-byte header come two bytes for each contour, then the instruction
             // length: with 2 contours it is at +14.
             put16(d, o + 10 + 2 * get16(d, o), 0xffff);
         },
         "passes the end of its data"},
        {"a compound made of itself", [a_acute](Bytes& d) { put16(d, outline(d, a_acute) + 12, a_acute); },
         "nests its parts too deeply"},
        {"a compound naming a glyph past the font",
         [a_acute](Bytes& d) { put16(d, outline(d, a_acute) + 12, 0xfffe); }, "names glyph 65534"},
    };
    for (const Case& c : cases) {
        Bytes d = sound;
        c.damage(d);
        const std::string why = check(d);
        // Looks for part of the message. An accepted font gives an empty one, in which no reason
        // is found, so that fails too.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": got \"" << why << "\"";
    }
}

// Bytes changed anywhere the game reads (tables, the character map, the outlines of the drawn
// characters): each damaged copy is refused or draws. Under the address sanitizer this is where
// a read past the buffer shows.
TEST(FontCheck, RandomDamageIsRefusedOrDrawsSafely) {
    const Bytes sound = read_font("DejaVuSans.ttf");
    Bytes probe = sound;
    std::vector<std::pair<std::size_t, std::size_t>> spans = {{0, 12 + 16 * get16(sound, 4)}};
    for (const char* tag : {"cmap", "head", "hhea", "maxp"})
        spans.emplace_back(table(sound, tag), get32(sound, entry(sound, tag) + 12));
    for (unsigned cp : {0x41u, 0x61u, 0x30u, 0xC1u, 0xE9u}) {
        const unsigned g = static_cast<unsigned>(glyph_of(probe, cp));
        // The size is the distance to the next glyph's start. It must not be 0, since rng() % size
        // below divides by it.
        spans.emplace_back(outline(sound, g), outline(sound, g + 1) - outline(sound, g));
    }
    // A fixed seed with plain remainders, not the library's distributions, gives the same damage
    // on every run and standard library.
    std::mt19937 rng(7);
    int refused = 0, drawn = 0;
    for (int round = 0; round < 600; ++round) {
        Bytes d = sound;
        const auto& [at, size] = spans[rng() % spans.size()];
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < flips; ++i) {
            const std::size_t p = at + rng() % size;
            // Half the changes flip one bit, the rest store 0xff or 0. A store can leave the byte
            // as it was, so a round may draw an undamaged font.
            if (rng() % 2)
                d[p] ^= static_cast<unsigned char>(1u << (rng() % 8));
            else
                d[p] = static_cast<unsigned char>(rng() % 2 ? 0xff : 0x00);
        }
        if (!check(d).empty()) {
            ++refused;
            continue;
        }
        ++drawn;
        stbtt_fontinfo info;
        // rasterize() asserts that the font opens, so one the library itself turns down is skipped
        // here, though the round still counts as drawn.
        if (stbtt_InitFont(&info, d.data(), 0)) rasterize(d, 8 + static_cast<float>(rng() % 40));
    }
    // Both outcomes must be common in the 600 rounds: a check that refused everything, or nothing,
    // would fail here.
    EXPECT_GT(refused, 50);
    EXPECT_GT(drawn, 50);
}

TEST(FontCheck, TheGameGoesOnWithoutTheTextOfADamagedFace) {
    const fs::path dir = fs::temp_directory_path() / ("hh-font-" + std::to_string(::getpid()));
    fs::create_directories(dir / "fonts");
    Bytes d = read_font("DejaVuSans.ttf");
    d.resize(2000);
    // The temporary stream closes at the end of this statement, so the file is written out before
    // Font looks for it.
    std::ofstream(dir / "fonts/DejaVuSans.ttf", std::ios::binary)
        .write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
    const std::size_t from = engine::Console::instance().size();
    {
        render::Font font(dir.string());
        std::vector<render::GlyphQuad> quads;
        // The face is asked for twice, to lay out and to measure, yet the count below must be 1:
        // the damage is reported once, not at each use.
        EXPECT_EQ(
            font.layout("Herd", 24, false, {0, 0, 200, 40}, engine::TextAnchor::UpperLeft, false, quads), 0u);
        EXPECT_TRUE(quads.empty());
        EXPECT_EQ(font.measure("Herd", 24, false), 0.f);
    }
    int reports = 0;
    const auto lines = engine::Console::instance().lines();
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].text.find("font DejaVuSans.ttf: cannot use " + (dir / "fonts/DejaVuSans.ttf").string() +
                               " (damaged: the ") != std::string::npos)
            ++reports;
    EXPECT_EQ(reports, 1);
    fs::remove_all(dir);
}

}  // namespace
