/*
 * Walks the bytes of a TrueType font from the outside in and returns the first problem as text, or
 * an empty string when it finds none. Checker::run() goes through the table directory, the table
 * sizes, the character map and then the outlines; later stages rely on bounds proved by earlier
 * ones, so the order matters. lookup() turns code points into glyph numbers through the subtable
 * pick_map() chose. glyph() hands an outline to simple_glyph() or compound_glyph(), and the latter
 * calls glyph() again for its parts, all drawing on one point budget.
 */
#include "platform/render/FontCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace render {

namespace {

// Nesting of compound glyphs (real fonts use two or three levels) and the points one drawn
// glyph may bring in through its parts.
constexpr int kMaxPartDepth = 8;
// Enough for the largest simple glyph: contour ends are 16-bit, so the last point is at most 65535
// and there are at most 65536 points.
constexpr long kMaxPointsPerGlyph = 1 << 16;

// A table's place in bytes from the start of the file. The fields are 64-bit so that the sum of
// two 32-bit values from the file cannot wrap round and slip through a bounds check.
struct Table {
    std::uint64_t at = 0, size = 0;
};

class Checker {
public:
    Checker(const unsigned char* d, std::size_t n) : d_(d), n_(n) {}

    std::string run(unsigned first, unsigned count) {
        // The fixed header takes 12 bytes, and the reads of the version and table count below
        // check nothing themselves.
        if (n_ < 12) return "too short to be a font";
        // The packer finds the font again from these bytes: a collection's header or anything but
        // a TrueType version sends it to an offset taken from the file.
        const std::uint32_t version = u32(0);
        if (version != 0x00010000 && version != 0x74727565 /* true */ && version != 0x31000000)
            return "not a single TrueType font (it starts with no TrueType version)";
        const std::uint64_t tables = u16(4);
        // Directory entries take 16 bytes each, so 10 tables need 12 + 160 = 172 bytes. find()
        // reads the entries unchecked and counts on this.
        if (12 + 16 * tables > n_) return "its table directory passes the end of the file";
        for (const char* tag : {"cmap", "loca", "head", "glyf", "hhea", "hmtx", "maxp"}) {
            Table t;
            std::string err = find(tag, t);
            if (!err.empty()) return err;
        }
        // The returned texts can be dropped: the loop above has already found each of these tags
        // with the same search.
        find("cmap", cmap_);
        find("loca", loca_);
        find("head", head_);
        find("glyf", glyf_);
        find("hhea", hhea_);
        find("hmtx", hmtx_);
        Table maxp;
        find("maxp", maxp);

        // The index format sits at byte 50 of head: 0 means loca holds 16-bit halved offsets, 1
        // means plain 32-bit ones.
        if (head_.size < 54) return "its head table is cut short";
        long_loca_ = u16(head_.at + 50);
        if (long_loca_ > 1) return "its glyph locations are in an unknown format";
        if (maxp.size < 6) return "its maxp table is cut short";
        glyphs_ = u16(maxp.at + 4);
        if (glyphs_ == 0) return "it has no glyphs";
        // One entry more than there are glyphs, since a glyph's length is the next offset minus
        // its own. 100 glyphs in the 16-bit format need 202 bytes.
        if (loca_.size < (glyphs_ + 1) * (long_loca_ ? 4u : 2u)) return "its loca table is cut short";
        if (hhea_.size < 36) return "its hhea table is cut short";
        // Scaling to a pixel height divides by this difference, so it must be above zero. The
        // descent is normally negative: 1900 and -480 give 2380.
        if (s16(hhea_.at + 4) - s16(hhea_.at + 6) <= 0) return "its ascent is not above its descent";
        const std::uint64_t metrics = u16(hhea_.at + 34);
        if (metrics == 0) return "it gives no glyph widths";
        // The first `metrics` glyphs have a width and a bearing, 4 bytes; the rest have only a
        // bearing, 2 bytes. 100 glyphs with 90 metrics need 360 + 20 = 380 bytes.
        const std::uint64_t bearings = glyphs_ > metrics ? glyphs_ - metrics : 0;
        if (hmtx_.size < 4 * metrics + 2 * bearings) return "its hmtx table is cut short";

        std::string err = pick_map();
        if (!err.empty()) return err;
        // A set, so characters that share a glyph cost one check. With a count of 0, glyph 0 is
        // still checked.
        std::set<unsigned> drawn{0};  // 0: the glyph of characters the font lacks
        for (unsigned cp = first; cp < first + count; ++cp) {
            bool ok = true;
            const std::int64_t g = lookup(cp, ok);
            if (!ok) return "its character map passes the end of the cmap table (at U+" + hex(cp) + ")";
            if (g < 0 || g >= static_cast<std::int64_t>(glyphs_))
                return "its character map gives U+" + hex(cp) + " glyph " + std::to_string(g) + " of " +
                       std::to_string(glyphs_);
            drawn.insert(static_cast<unsigned>(g));
        }
        for (unsigned g : drawn) {
            // Each drawn glyph starts with a full budget; it is passed by reference, so nested
            // parts take from the same one.
            long budget = kMaxPointsPerGlyph;
            err = glyph(g, 0, budget);
            if (!err.empty()) return err;
        }
        return "";
    }

private:
    // Numbers are stored high byte first: bytes 01 02 give 258. These readers check no bounds, so
    // the caller must have done it.
    unsigned u8(std::uint64_t at) const { return d_[at]; }
    unsigned u16(std::uint64_t at) const { return (unsigned{d_[at]} << 8) | d_[at + 1]; }
    int s16(std::uint64_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::uint64_t at) const {
        return (std::uint32_t{d_[at]} << 24) | (std::uint32_t{d_[at + 1]} << 16) |
               (std::uint32_t{d_[at + 2]} << 8) | d_[at + 3];
    }
    static std::string hex(unsigned v) {
        char b[16];
        std::snprintf(b, sizeof b, "%04X", v);
        return b;
    }

    // The first directory entry with `tag`, as the rasterizer finds it.
    std::string find(const char* tag, Table& out) const {
        const unsigned tables = u16(4);
        for (unsigned i = 0; i < tables; ++i) {
            const std::uint64_t e = 12 + 16 * std::uint64_t{i};
            // Tags are four bytes with no terminator in the file, hence a comparison of exactly
            // four.
            if (std::equal(tag, tag + 4, d_ + e)) {
                out.at = u32(e + 8);
                out.size = u32(e + 12);
                if (out.at + out.size > n_)
                    return std::string("the ") + tag + " table passes the end of the file";
                return "";
            }
        }
        return std::string("it has no ") + tag + " table" +
               (std::string(tag) == "glyf" ? " (only TrueType outlines are drawn)" : "");
    }

    // Reads inside the cmap table; a read outside clears `ok` and gives 0.
    unsigned map16(std::uint64_t at, bool& ok) const {
        // The comma expression clears `ok` and yields 0. Nothing here sets `ok` back to true, so a
        // caller can make several reads and test it once.
        if (at < cmap_.at || at + 2 > cmap_.at + cmap_.size) return ok = false, 0;
        return u16(at);
    }
    std::uint32_t map32(std::uint64_t at, bool& ok) const {
        if (at < cmap_.at || at + 4 > cmap_.at + cmap_.size) return ok = false, 0;
        return u32(at);
    }

    // The subtable the rasterizer settles on: the last Unicode one.
    std::string pick_map() {
        if (cmap_.size < 4) return "its cmap table is cut short";
        const std::uint64_t records = u16(cmap_.at + 2);
        if (4 + 8 * records > cmap_.size) return "its cmap table is cut short";
        for (std::uint64_t i = 0; i < records; ++i) {
            const std::uint64_t r = cmap_.at + 4 + 8 * i;
            const unsigned platform = u16(r), encoding = u16(r + 2);
            // Platform 0 is Unicode; platform 3 is Windows, where encoding 1 covers the 16-bit
            // range and 10 all of Unicode. A later match replaces an earlier one.
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
                // Two bytes past the offset must exist for the format word read below; the 64-bit
                // 2 keeps the sum from wrapping.
                if (u32(r + 4) + std::uint64_t{2} > cmap_.size)
                    return "its character map passes the end of the cmap table";
                map_ = cmap_.at + u32(r + 4);
            }
        }
        if (map_ == 0) return "it has no Unicode character map";
        map_format_ = u16(map_);
        if (map_format_ != 0 && map_format_ != 4 && map_format_ != 6 && map_format_ != 12 &&
            map_format_ != 13)
            return "its character map is in format " + std::to_string(map_format_) + ", which is not read";
        return "";
    }

    // The glyph of `cp`, reading what the rasterizer reads in the order it does.
    std::int64_t lookup(unsigned cp, bool& ok) const {
        const std::uint64_t m = map_;
        if (map_format_ == 0) {
            const std::int64_t bytes = map16(m + 2, ok);
            // The declared length includes a 6-byte header: 262 covers code points 0 to 255. The
            // comparison is signed, so a length under 6 gives glyph 0 instead of a huge range.
            if (static_cast<std::int64_t>(cp) >= bytes - 6) return 0;
            if (m + 6 + cp >= cmap_.at + cmap_.size) return ok = false, 0;
            return u8(m + 6 + cp);
        }
        if (map_format_ == 6) {
            // A single run of characters. With start 32 and n 95 it covers 32 to 126, and code
            // point 65 reads entry 33.
            const unsigned start = map16(m + 6, ok), n = map16(m + 8, ok);
            if (cp < start || cp >= start + n) return 0;
            return map16(m + 10 + std::uint64_t{cp - start} * 2, ok);
        }
        if (map_format_ == 4) {
            // Format 4 keeps parallel arrays of segment ends, starts, deltas and offsets, with 2
            // spare bytes after the ends. The count is stored doubled, hence the shift. With 39
            // segments, range is 32, selector 5 and shift 7.
            const std::uint64_t segments = map16(m + 6, ok) >> 1;
            std::uint16_t range = static_cast<std::uint16_t>(map16(m + 8, ok) >> 1);
            unsigned selector = map16(m + 10, ok);
            const std::uint64_t shift = map16(m + 12, ok) >> 1;
            const std::uint64_t ends = m + 14;
            std::uint64_t search = ends;
            if (!ok || cp > 0xffff) return 0;
            if (cp >= map16(search + shift * 2, ok)) search += shift * 2;
            // Steps one entry back so that the loop leaves `search` just before the first segment
            // whose end is not below `cp`; the += 2 after it lands on that segment.
            search -= 2;
            // The step count comes from the file, so a read outside the table also ends the loop.
            while (selector && ok) {
                range >>= 1;
                if (cp > map16(search + range * 2u, ok)) search += range * 2u;
                --selector;
            }
            search += 2;
            const auto item = static_cast<std::uint16_t>((search - ends) >> 1);
            const unsigned start = map16(m + 14 + segments * 2 + 2 + 2u * item, ok);
            const unsigned last = map16(ends + 2u * item, ok);
            // The search looks at ends only, so `cp` may lie in the gap before the segment; that
            // means glyph 0.
            if (!ok || cp < start || cp > last) return 0;
            const unsigned offset = map16(m + 14 + segments * 6 + 2 + 2u * item, ok);
            // With no offset the delta is added modulo 65536: code point 65 with delta -29 gives
            // glyph 36.
            if (offset == 0)
                return static_cast<std::uint16_t>(
                    cp + static_cast<std::int16_t>(map16(m + 14 + segments * 4 + 2 + 2u * item, ok)));
            // The offset counts from the position of its own word in the offsets array, which is
            // why that address is added back in.
            return map16(offset + std::uint64_t{cp - start} * 2 + m + 14 + segments * 6 + 2 + 2u * item, ok);
        }
        // Formats 12 and 13: groups of [first, last] -> glyph, searched by halves.
        const std::uint64_t groups = map32(m + 12, ok);
        // Proves that all the groups lie inside cmap, so the search below can use the unchecked
        // u32().
        if (!ok || 16 + 12 * groups > cmap_.at + cmap_.size - m) return ok = false, 0;
        std::int64_t low = 0, high = static_cast<std::int32_t>(groups);
        while (low < high) {
            const std::int64_t mid = low + ((high - low) >> 1);
            const std::uint64_t g = m + 16 + static_cast<std::uint64_t>(mid) * 12;
            const std::uint32_t start = u32(g), end = u32(g + 4);
            if (cp < start)
                high = mid;
            else if (cp > end)
                low = mid + 1;
            else
                return map_format_ == 12 ? std::int64_t{u32(g + 8)} + cp - start : std::int64_t{u32(g + 8)};
        }
        return 0;
    }

    // The outline of one glyph as it lies in the glyf table: where it starts, its length and box.
    struct Outline {
        // Refers to the string local to glyph(), so an Outline must not outlive that call.
        const std::string& name;
        std::uint64_t base, len;
        int x0, y0, x1, y1;
        std::string cut_short() const { return name + "'s outline passes the end of its data"; }
    };

    std::string glyph(unsigned g, int depth, long& budget) {
        const std::string name = "glyph " + std::to_string(g);
        // Only parts can fail here: run() has already compared the mapped glyphs with the count.
        if (g >= glyphs_)
            return "a compound glyph names glyph " + std::to_string(g) + " of " + std::to_string(glyphs_);
        // A glyph already checked still pays for its points, because the budget measures what one
        // drawn glyph brings in, not the work done here.
        if (auto it = checked_.find(g); it != checked_.end()) {
            budget -= it->second;
            return budget < 0 ? name + " has too many points" : "";
        }
        std::uint64_t a, b;
        if (long_loca_) {
            a = u32(loca_.at + 4u * g);
            b = u32(loca_.at + 4u * g + 4);
        } else {
            // The short format stores half the offset: 150 means byte 300. Entry g + 1 exists
            // because run() sized loca for one extra.
            a = u16(loca_.at + 2u * g) * 2u;
            b = u16(loca_.at + 2u * g + 2) * 2u;
        }
        if (a == b) return "";  // no outline: a blank
        if (a > b || b > glyf_.size) return name + "'s outline passes the end of the glyf table";
        const std::uint64_t base = glyf_.at + a, len = b - a;
        // The outline header is 10 bytes: the contour count and the four sides of the box.
        if (len < 10) return name + "'s outline is cut short";
        const int contours = s16(base);
        const Outline o{name, base, len, s16(base + 2), s16(base + 4), s16(base + 6), s16(base + 8)};
        if (o.x0 > o.x1 || o.y0 > o.y1) return name + "'s box is inside out";
        if (contours < 0) return compound_glyph(o, depth, budget);
        long points = 0;
        if (contours > 0) {
            std::string err = simple_glyph(o, contours, budget, points);
            if (!err.empty()) return err;
        }
        checked_.emplace(g, points);
        return "";
    }

    // A glyph of `contours` contours of points; `points` is how many it has.
    std::string simple_glyph(const Outline& o, int contours, long& budget, long& points) {
        // After the header come a 2-byte end for each contour and the 2-byte instruction length:
        // two contours need 10 + 4 + 2 = 16 bytes.
        if (10 + 2u * contours + 2 > o.len) return o.cut_short();
        std::vector<unsigned> ends(static_cast<std::size_t>(contours));
        long last = -1;
        for (int c = 0; c < contours; ++c) {
            ends[c] = u16(o.base + 10 + 2u * c);
            // Ends must rise strictly. Starting from -1 allows a first contour that ends at point
            // 0; ends 3 and 7 make 8 points.
            if (static_cast<long>(ends[c]) <= last) return o.name + "'s contours are out of order";
            last = ends[c];
        }
        points = last + 1;
        budget -= points;
        if (budget < 0) return o.name + " has too many points";
        // Skips the instructions. `pos` may now lie past the outline; there is at least one point,
        // so read_flags() notices. Flags, x and y follow one another, and `pos` carries on through
        // them.
        std::uint64_t pos = 10 + 2u * contours + 2 + u16(o.base + 10 + 2u * contours);
        std::vector<unsigned char> flags(static_cast<std::size_t>(points));
        if (!read_flags(o, pos, flags)) return o.cut_short();
        if (std::string err = check_coordinates(o, pos, flags); !err.empty()) return err;
        // A contour that starts off the curve takes its next point as the start.
        std::size_t start = 0;
        for (unsigned end : ends) {
            if (!(flags[start] & 1) && end == start) return o.name + " has a contour of one off-curve point";
            start = end + 1;
        }
        return "";
    }

    // Each point's flags, a byte each or repeated; false when the outline ends first.
    bool read_flags(const Outline& o, std::uint64_t& pos, std::vector<unsigned char>& flags) {
        unsigned repeat = 0, f = 0;
        for (unsigned char& flag : flags) {
            if (repeat == 0) {
                if (pos >= o.len) return false;
                f = u8(o.base + pos++);
                // Bit 8 says that a repeat count follows: bytes 9 and 3 give four points the flags
                // 9.
                if (f & 8) {
                    if (pos >= o.len) return false;
                    repeat = u8(o.base + pos++);
                }
            } else {
                --repeat;
            }
            flag = static_cast<unsigned char>(f);
        }
        return true;
    }

    // x then y: a byte with its sign in the flags, a word, or the same as before; each point in the box.
    std::string check_coordinates(const Outline& o, std::uint64_t& pos,
                                  const std::vector<unsigned char>& flags) {
        for (int axis = 0; axis < 2; ++axis) {
            // The same bit has two meanings: with a one-byte step it is the sign, set for plus;
            // without one it means the coordinate is unchanged and takes no bytes.
            const unsigned byte_bit = axis ? 4 : 2, same_bit = axis ? 32 : 16;
            const int lo = axis ? o.y0 : o.x0, hi = axis ? o.y1 : o.x1;
            int v = 0;
            for (const unsigned char flag : flags) {
                if (flag & byte_bit) {
                    if (pos + 1 > o.len) return o.cut_short();
                    const int dv = static_cast<int>(u8(o.base + pos++));
                    v += (flag & same_bit) ? dv : -dv;
                } else if (!(flag & same_bit)) {
                    if (pos + 2 > o.len) return o.cut_short();
                    v += s16(o.base + pos);
                    pos += 2;
                }
                // Steps add up in an int, but a coordinate is 16-bit, so the sum is narrowed
                // before the comparison: 32770 becomes -32766.
                const int at = static_cast<std::int16_t>(v);
                if (at < lo || at > hi) return o.name + " has a point outside its box";
            }
        }
        return "";
    }

    // A glyph made of other glyphs, each placed by an offset; each part is checked in turn.
    std::string compound_glyph(const Outline& o, int depth, long& budget) {
        // Also ends the recursion when a glyph names itself, directly or through its parts.
        if (depth >= kMaxPartDepth) return o.name + " nests its parts too deeply";
        std::uint64_t pos = 10;
        unsigned f = 0;
        do {
            if (pos + 4 > o.len) return o.cut_short();
            f = u16(o.base + pos);
            const unsigned part = u16(o.base + pos + 2);
            pos += 4;
            if (!(f & 2)) return o.name + " places a part by its points, which is not read";
            // Bit 1 makes the two offsets words instead of bytes. The scale that may follow has
            // one, two or four 2-byte values. Flags 0x23 mean 4 bytes of offsets, no scale and
            // another part to come.
            pos += (f & 1) ? 4 : 2;
            pos += (f & 8) ? 2 : (f & 0x40) ? 4 : (f & 0x80) ? 8 : 0;
            if (pos > o.len) return o.cut_short();
            // Each part costs one on top of its points, so blank parts and parts that fan out at
            // every level also use up the budget.
            if (--budget < 0) return o.name + " has too many parts";
            std::string err = glyph(part, depth + 1, budget);
            if (!err.empty()) return err;
        } while (f & 0x20);
        return "";  // a compound's parts are shared, so it is looked at again each time
    }

    // Borrowed, not copied: the font's bytes must stay in place while the Checker is used.
    const unsigned char* d_;
    std::uint64_t n_;
    Table cmap_, loca_, head_, glyf_, hhea_, hmtx_;
    unsigned long_loca_ = 0;
    std::uint64_t glyphs_ = 0;
    std::uint64_t map_ = 0;
    unsigned map_format_ = 0;
    std::map<unsigned, long> checked_;  // simple glyphs found sound, and their points
};

}  // namespace

// A new Checker for each call, so no table positions or checked glyphs carry over between fonts.
std::string check_font(const unsigned char* data, std::size_t size, unsigned first, unsigned count) {
    if (!data) return "no data";
    return Checker(data, size).run(first, count);
}

}  // namespace render
