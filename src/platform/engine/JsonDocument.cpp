#include "platform/engine/JsonDocument.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

const JsonValue kNull{};

constexpr std::size_t kLinearFind = 8;    // members searched one by one up to this many
constexpr std::size_t kSmallObject = 16;  // members sorted by position up to this many

// std::string's order (bytes compared as unsigned char), without a library call for short keys.
bool key_less(const JsonMember& a, const JsonMember& b) {
    const std::size_t n = std::min(a.key.size(), b.key.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a.key[i] != b.key[i])
            return static_cast<unsigned char>(a.key[i]) < static_cast<unsigned char>(b.key[i]);
    return a.key.size() < b.key.size();
}

bool same_key(const JsonMember& a, const JsonMember& b) {
    return a.key.size() == b.key.size() &&
           (a.key.empty() || std::memcmp(a.key.data(), b.key.data(), a.key.size()) == 0);
}

// Bytes a string's plain run stops at: the closing quote, an escape, control characters and
// the start of a multi-byte character.
constexpr auto kStringStops = [] {
    std::array<bool, 256> stops{};
    for (int c = 0; c < 256; ++c) stops[c] = c == '"' || c == '\\' || c < 0x20 || c >= 0x80;
    return stops;
}();

}  // namespace

// ---- values ----------------------------------------------------------------------------------

JsonValue JsonValue::boolean(bool v) {
    JsonValue j;
    j.kind_ = Kind::Boolean;
    j.b_ = v;
    return j;
}

JsonValue JsonValue::integer(std::int64_t v) {
    JsonValue j;
    j.kind_ = Kind::Integer;
    j.i_ = v;
    return j;
}

JsonValue JsonValue::unsigned_integer(std::uint64_t v) {
    JsonValue j;
    j.kind_ = Kind::Unsigned;
    j.u_ = v;
    return j;
}

JsonValue JsonValue::number(double v) {
    JsonValue j;
    j.kind_ = Kind::Float;
    j.d_ = v;
    return j;
}

JsonValue JsonValue::string(std::string_view s) {
    JsonValue j;
    j.kind_ = Kind::String;
    j.size_ = static_cast<std::uint32_t>(s.size());
    j.s_ = s.data();
    return j;
}

JsonValue JsonValue::array(const JsonValue* items, std::size_t n) {
    JsonValue j;
    j.kind_ = Kind::Array;
    j.size_ = static_cast<std::uint32_t>(n);
    j.a_ = items;
    return j;
}

JsonValue JsonValue::object(const JsonMember* members, std::size_t n) {
    JsonValue j;
    j.kind_ = Kind::Object;
    j.size_ = static_cast<std::uint32_t>(n);
    j.m_ = members;
    return j;
}

std::size_t JsonValue::size() const {
    switch (kind_) {
        case Kind::Null:
            return 0;
        case Kind::Array:
        case Kind::Object:
            return size_;
        default:
            return 1;
    }
}

std::span<const JsonValue> JsonValue::elements() const {
    if (kind_ != Kind::Array) return {};
    return {a_, size_};
}

const JsonValue& JsonValue::operator[](std::size_t i) const {
    return kind_ == Kind::Array && i < size_ ? a_[i] : kNull;
}

std::span<const JsonMember> JsonValue::members() const {
    if (kind_ != Kind::Object) return {};
    return {m_, size_};
}

const JsonValue* JsonValue::find(std::string_view key) const {
    if (kind_ != Kind::Object) return nullptr;
    if (size_ <= kLinearFind) {
        // Length and first byte before the bytes: most keys differ in one of them, and the
        // call to compare the rest costs more than the check.
        for (std::uint32_t i = 0; i < size_; ++i) {
            const std::string_view k = m_[i].key;
            if (k.size() == key.size() && (k.empty() || k[0] == key[0]) && k == key) return &m_[i].value;
        }
        return nullptr;
    }
    const JsonMember* end = m_ + size_;
    const JsonMember* it =
        std::lower_bound(m_, end, key, [](const JsonMember& m, std::string_view k) { return m.key < k; });
    return it != end && it->key == key ? &it->value : nullptr;
}

const JsonValue& JsonValue::operator[](std::string_view key) const {
    const JsonValue* v = find(key);
    return v ? *v : kNull;
}

std::int64_t JsonValue::get_int64() const {
    return get<std::int64_t>();
}
std::uint64_t JsonValue::get_uint64() const {
    return get<std::uint64_t>();
}
double JsonValue::get_double() const {
    return get<double>();
}

nlohmann::json JsonValue::to_json() const {
    switch (kind_) {
        case Kind::Null:
            return nullptr;
        case Kind::Boolean:
            return b_;
        case Kind::Integer:
            return i_;
        case Kind::Unsigned:
            return u_;
        case Kind::Float:
            return d_;
        case Kind::String:
            return std::string(s_, size_);
        case Kind::Array: {
            nlohmann::json out = nlohmann::json::array();
            for (const JsonValue& e : elements()) out.push_back(e.to_json());
            return out;
        }
        case Kind::Object: {
            nlohmann::json out = nlohmann::json::object();
            for (const JsonMember& m : members()) out[std::string(m.key)] = m.value.to_json();
            return out;
        }
    }
    return nullptr;
}

// ---- documents -------------------------------------------------------------------------------

namespace {

// Chunks of documents that ended, kept for the next documents: a scene read after another one
// finds its memory already mapped instead of faulting in every page again. Documents end on any
// thread, hence the lock; at most kKeep bytes wait here, the rest goes back to the system.
class ChunkPool {
public:
    struct Chunk {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t size = 0;
    };
    static constexpr std::size_t kKeep = std::size_t{16} << 20;

    // Never destroyed: documents held by other statics may end after it would have been.
    static ChunkPool& instance() {
        static ChunkPool* const pool = new ChunkPool;
        return *pool;
    }

    // The smallest kept chunk of at least `bytes` and at most four times that, or a new one of
    // exactly `bytes`.
    Chunk take(std::size_t bytes) {
        {
            std::lock_guard lock(mutex_);
            auto best = free_.end();
            for (auto it = free_.begin(); it != free_.end(); ++it)
                if (it->size >= bytes && it->size / 4 <= bytes &&
                    (best == free_.end() || it->size < best->size))
                    best = it;
            if (best != free_.end()) {
                Chunk c = std::move(*best);
                free_.erase(best);
                kept_ -= c.size;
                return c;
            }
        }
        return {std::make_unique_for_overwrite<std::byte[]>(bytes), bytes};
    }

    void give(Chunk c) {
        std::lock_guard lock(mutex_);
        if (kept_ + c.size > kKeep) return;  // freed as `c` goes
        kept_ += c.size;
        free_.push_back(std::move(c));
    }

private:
    std::mutex mutex_;
    std::vector<Chunk> free_;
    std::size_t kept_ = 0;
};

}  // namespace

// Chunks that are never moved or freed before the document: values keep pointing into them.
struct JsonDocument::Arena {
    static constexpr std::size_t kMinChunk = std::size_t{4} << 10;
    static constexpr std::size_t kMaxChunk = std::size_t{8} << 20;

    explicit Arena(std::size_t first_chunk) : next_(std::clamp(first_chunk, kMinChunk, kMaxChunk)) {}
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() {
        for (ChunkPool::Chunk& c : chunks_)
            if (c.size >= kPooled) ChunkPool::instance().give(std::move(c));
    }

    [[gnu::always_inline]] void* allocate(std::size_t bytes) {
        bytes = (bytes + 7) & ~std::size_t{7};
        if (bytes > left_) grow(bytes);
        void* p = at_;
        at_ += bytes;
        left_ -= bytes;
        return p;
    }
    template <class T>
    T* copy(const T* from, std::size_t n) {
        if (n == 0) return nullptr;
        T* to = static_cast<T*>(allocate(n * sizeof(T)));
        if (n * sizeof(T) <= 256) {
            // Most lists are a few values: a call to memcpy costs more than the copy.
            for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
        } else {
            std::memcpy(static_cast<void*>(to), from, n * sizeof(T));
        }
        return to;
    }
    std::string_view copy(std::string_view s) { return {copy(s.data(), s.size()), s.size()}; }

private:
    [[gnu::noinline]] void grow(std::size_t bytes) {
        // Small chunks come from malloc, which keeps them cheaply itself.
        const std::size_t n = std::max(next_, bytes);
        chunks_.push_back(n >= kPooled ? ChunkPool::instance().take(n)
                                       : ChunkPool::Chunk{std::make_unique_for_overwrite<std::byte[]>(n), n});
        at_ = chunks_.back().bytes.get();
        left_ = chunks_.back().size;
        next_ = std::min(next_ * 2, kMaxChunk);
    }
    static constexpr std::size_t kPooled = std::size_t{64} << 10;
    std::vector<ChunkPool::Chunk> chunks_;
    std::byte* at_ = nullptr;
    std::size_t left_ = 0;
    std::size_t next_;
};

JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

// ---- parsing ---------------------------------------------------------------------------------

// One pass over well-formed JSON without \u escapes, leading byte-order mark or out-of-range
// numbers; anything else returns false and is left to nlohmann::json, which decides and explains.
class JsonParser {
public:
    JsonParser(std::string_view text, JsonDocument::Arena& arena, int max_depth, JsonRootWatch* watch)
        : p_(text.data()),
          end_(text.data() + text.size()),
          arena_(arena),
          max_depth_(max_depth),
          watch_(watch) {}

    static bool parse_document(std::string text, JsonDocument& out, std::string& error, bool comments,
                               int max_depth, JsonRootWatch* watch);

    bool parse(JsonValue& out) {
        out = value(0);
        if (!ok_) return false;
        skip_space();
        return p_ == end_;
    }

    // A deep copy of a value nlohmann::json parsed.
    static JsonValue copy(const nlohmann::json& j, JsonDocument::Arena& arena) {
        switch (j.type()) {
            case nlohmann::json::value_t::boolean:
                return JsonValue::boolean(j.get<bool>());
            case nlohmann::json::value_t::number_integer:
                return JsonValue::integer(j.get<std::int64_t>());
            case nlohmann::json::value_t::number_unsigned:
                return JsonValue::unsigned_integer(j.get<std::uint64_t>());
            case nlohmann::json::value_t::number_float:
                return JsonValue::number(j.get<double>());
            case nlohmann::json::value_t::string:
                return JsonValue::string(arena.copy(j.get_ref<const std::string&>()));
            case nlohmann::json::value_t::array: {
                std::vector<JsonValue> items;
                items.reserve(j.size());
                for (const nlohmann::json& e : j) items.push_back(copy(e, arena));
                return JsonValue::array(arena.copy(items.data(), items.size()), items.size());
            }
            case nlohmann::json::value_t::object: {
                std::vector<JsonMember> members;
                members.reserve(j.size());
                for (auto it = j.begin(); it != j.end(); ++it)
                    members.push_back({arena.copy(it.key()), copy(it.value(), arena)});
                return JsonValue::object(arena.copy(members.data(), members.size()), members.size());
            }
            default:
                return JsonValue();
        }
    }

private:
    void skip_space() {
        const char* p = p_;
        while (p < end_ && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
        p_ = p;
    }
    bool take(char c) {
        skip_space();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    bool word(std::string_view w) {
        if (static_cast<std::size_t>(end_ - p_) < w.size() || std::memcmp(p_, w.data(), w.size()) != 0)
            return false;
        p_ += w.size();
        return true;
    }
    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // Values come back by value (in registers) and failures set ok_, so that what a call read
    // is stored once, straight into the list it joins. `watched`: the value is the root member
    // watch_ names.
    [[gnu::always_inline]] JsonValue value(int depth, bool watched = false) {
        skip_space();
        if (p_ == end_) return fail();
        switch (*p_) {
            case '{':
                return depth < max_depth_ ? object(depth + 1) : fail();
            case '[':
                return depth < max_depth_ ? array(depth + 1, watched) : fail();
            case '"':
                return JsonValue::string(string());
            case 't':
                return word("true") ? JsonValue::boolean(true) : fail();
            case 'f':
                return word("false") ? JsonValue::boolean(false) : fail();
            case 'n':
                return word("null") ? JsonValue() : fail();
            default:
                return number();
        }
    }

    JsonValue fail() {
        ok_ = false;
        return {};
    }

    JsonValue array(int depth, bool watched) {
        ++p_;
        const std::size_t mark = items_.size();
        skip_space();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return JsonValue::array(nullptr, 0);
        }
        for (;;) {
            const JsonValue v = value(depth);
            if (!ok_) return {};
            items_.push_back(v);
            if (watched) watch_->each(watch_->context, items_.back());
            skip_space();
            if (p_ == end_) return fail();
            const char c = *p_++;
            if (c == ']') break;
            if (c != ',') return fail();
        }
        const std::size_t n = items_.size() - mark;
        const JsonValue out = JsonValue::array(arena_.copy(items_.data() + mark, n), n);
        items_.resize(mark);
        return out;
    }

    JsonValue object(int depth) {
        ++p_;
        const std::size_t mark = members_.size();
        skip_space();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return JsonValue::object(nullptr, 0);
        }
        for (;;) {
            skip_space();
            if (p_ == end_ || *p_ != '"') return fail();
            const std::string_view key = string();
            if (!ok_ || !take(':')) return fail();
            const bool watched = depth == 1 && watch_ && key == watch_->key;
            watch_hits_ += watched;
            const JsonValue v = value(depth, watched);
            if (!ok_) return {};
            // Stored field by field: a member built on the stack and copied whole would wait
            // for the halves just written there.
            JsonMember& m = members_.emplace_back();
            m.key = key;
            m.value = v;
            skip_space();
            if (p_ == end_) return fail();
            const char c = *p_++;
            if (c == '}') break;
            if (c != ',') return fail();
        }
        const JsonValue out = finish_object(mark);
        members_.resize(mark);
        return out;
    }

    // The object of the members from `mark` on, sorted by key with the last of each key, as a
    // std::map filled in file order holds them. Small objects sort a list of positions and
    // write each member once, in order, into the arena.
    JsonValue finish_object(std::size_t mark) {
        const std::size_t count = members_.size() - mark;
        if (count > kSmallObject) {
            const std::size_t n = sort_members(mark);
            return JsonValue::object(arena_.copy(members_.data() + mark, n), n);
        }
        const JsonMember* from = members_.data() + mark;
        std::array<std::uint8_t, kSmallObject> order;
        bool repeats = false;
        order[0] = 0;
        for (std::size_t i = 1; i < count; ++i) {
            std::size_t j = i;
            for (; j > 0 && key_less(from[i], from[order[j - 1]]); --j) order[j] = order[j - 1];
            order[j] = static_cast<std::uint8_t>(i);
            // Equal keys sort next to each other, the later one after.
            if (j > 0 && same_key(from[i], from[order[j - 1]])) repeats = true;
        }
        auto* to = static_cast<JsonMember*>(arena_.allocate(count * sizeof(JsonMember)));
        std::size_t kept = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const JsonMember& m = from[order[k]];
            if (repeats && k + 1 < count && same_key(m, from[order[k + 1]])) continue;  // a later one wins
            to[kept].key = m.key;
            to[kept].value = m.value;
            ++kept;
        }
        return JsonValue::object(to, kept);
    }

    // Sorts the members from `mark` on by key and keeps the last of each key, as a std::map
    // filled in file order holds them. Returns how many remain.
    std::size_t sort_members(std::size_t mark) {
        JsonMember* first = members_.data() + mark;
        JsonMember* last = members_.data() + members_.size();
        // Equal keys end up next to each other; the insertion sort sees every such pair as it
        // stops, so the pass that drops them runs only for objects that repeat a key.
        bool repeats = false;
        if (last - first <= 16) {
            for (JsonMember* i = first + 1; i < last; ++i) {
                JsonMember* j = i;
                if (key_less(*j, *(j - 1))) {
                    const JsonMember m = *j;
                    do {
                        *j = *(j - 1);
                        --j;
                    } while (j > first && key_less(m, *(j - 1)));
                    *j = m;
                }
                if (j > first && same_key(*j, *(j - 1))) repeats = true;
            }
        } else {
            std::stable_sort(first, last, key_less);
            repeats = true;
        }
        if (!repeats) return static_cast<std::size_t>(last - first);
        JsonMember* kept = first;
        for (JsonMember* i = first; i < last; ++i) {
            if (i + 1 < last && i[1].key == i->key) continue;  // a later member of the same key wins
            *kept++ = *i;
        }
        members_.resize(mark + static_cast<std::size_t>(kept - first));
        return static_cast<std::size_t>(kept - first);
    }

    // Plain strings view the text; those with escapes are decoded into the arena.
    std::string_view fail_string() {
        ok_ = false;
        return {};
    }

    // The plain case inline; escapes, other characters and errors in a call of their own.
    [[gnu::always_inline]] std::string_view string() {
        const char* start = ++p_;
        bool quote = false;
        const char* p = plain_run(p_, quote);
        p_ = p;
        if (quote) {
            ++p_;
            return {start, static_cast<std::size_t>(p - start)};
        }
        return string_rest(start);
    }

    [[gnu::noinline]] std::string_view string_rest(const char* start) {
        bool escaped = false;
        while (p_ < end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                const std::string_view out =
                    escaped ? arena_.copy(decoded_)
                            : std::string_view(start, static_cast<std::size_t>(p_ - start));
                ++p_;
                return out;
            }
            if (c == '\\') {
                if (!escaped) decoded_.assign(start, p_);
                escaped = true;
                if (++p_ == end_) return fail_string();
                switch (*p_) {
                    case '"':
                        decoded_ += '"';
                        break;
                    case '\\':
                        decoded_ += '\\';
                        break;
                    case '/':
                        decoded_ += '/';
                        break;
                    case 'b':
                        decoded_ += '\b';
                        break;
                    case 'f':
                        decoded_ += '\f';
                        break;
                    case 'n':
                        decoded_ += '\n';
                        break;
                    case 'r':
                        decoded_ += '\r';
                        break;
                    case 't':
                        decoded_ += '\t';
                        break;
                    default:
                        return fail_string();  // \u and anything unknown
                }
                ++p_;
                continue;
            }
            if (c < 0x20) return fail_string();
            const std::size_t n = c < 0x80 ? 1 : utf8_length(p_);
            if (n == 0) return fail_string();
            if (escaped) decoded_.append(p_, n);
            p_ += n;
        }
        return fail_string();
    }

    // The first byte from `p` on that kStringStops holds, or end_; `quote` tells whether it is
    // the closing quote. Eight bytes a step where the byte order allows: a stop byte is a quote,
    // a backslash, or one whose value is below 0x20 or from 0x80 on; the borrows of the
    // subtractions only reach bytes after the first stop, so the lowest bit of each mask is exact.
    const char* plain_run(const char* p, bool& quote) const {
        if constexpr (std::endian::native == std::endian::little) {
            constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
            while (end_ - p >= 8) {
                std::uint64_t x;
                std::memcpy(&x, p, 8);
                const std::uint64_t q = x ^ (kOnes * '"'), slash = x ^ (kOnes * '\\');
                const std::uint64_t quotes = (q - kOnes) & ~q & kHigh;
                const std::uint64_t stops =
                    quotes | ((((slash - kOnes) & ~slash) | (x - kOnes * 0x20) | x) & kHigh);
                if (stops) {
                    quote = (stops & (0 - stops) & quotes) != 0;
                    return p + (std::countr_zero(stops) >> 3);
                }
                p += 8;
            }
        }
        while (p < end_ && !kStringStops[static_cast<unsigned char>(*p)]) ++p;
        quote = p < end_ && *p == '"';
        return p;
    }

    // The length of the well-formed UTF-8 sequence at `s` (RFC 3629: no overlong forms, no
    // surrogates, nothing past U+10FFFF), or 0.
    std::size_t utf8_length(const char* s) const {
        const auto at = [&](std::size_t i) -> int {
            return s + i < end_ ? static_cast<unsigned char>(s[i]) : -1;
        };
        const auto in = [](int c, int lo, int hi) { return c >= lo && c <= hi; };
        const int c0 = at(0), c1 = at(1);
        if (in(c0, 0xC2, 0xDF)) return in(c1, 0x80, 0xBF) ? 2 : 0;
        if (in(c0, 0xE0, 0xEF)) {
            const int lo = c0 == 0xE0 ? 0xA0 : 0x80, hi = c0 == 0xED ? 0x9F : 0xBF;
            return in(c1, lo, hi) && in(at(2), 0x80, 0xBF) ? 3 : 0;
        }
        if (in(c0, 0xF0, 0xF4)) {
            const int lo = c0 == 0xF0 ? 0x90 : 0x80, hi = c0 == 0xF4 ? 0x8F : 0xBF;
            return in(c1, lo, hi) && in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF) ? 4 : 0;
        }
        return 0;
    }

    // Integers become unsigned (from 0 up) or signed (below 0) while they fit 64 bits, else a
    // double, as nlohmann::json reads them.
    JsonValue number() {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !digit(*p_)) return fail();
        std::uint64_t magnitude = 0;
        bool overflow = false;
        if (*p_ == '0') {
            ++p_;
        } else {
            for (; p_ < end_ && digit(*p_); ++p_) {
                const auto d = static_cast<std::uint64_t>(*p_ - '0');
                overflow = overflow || magnitude > (UINT64_MAX - d) / 10;
                magnitude = magnitude * 10 + d;
            }
        }
        bool fraction = false;
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            if (p_ == end_ || !digit(*p_)) return fail();
            while (p_ < end_ && digit(*p_)) ++p_;
            fraction = true;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !digit(*p_)) return fail();
            while (p_ < end_ && digit(*p_)) ++p_;
            fraction = true;
        }
        if (!fraction && !overflow) {
            if (!negative) {
                return JsonValue::unsigned_integer(magnitude);
            }
            if (magnitude <= std::uint64_t{1} << 63) {
                return JsonValue::integer(static_cast<std::int64_t>(0 - magnitude));
            }
        }
        double d = 0;
        const auto [end, ec] = std::from_chars(start, p_, d);
        if (ec != std::errc() || end != p_ || !std::isfinite(d)) return fail();
        return JsonValue::number(d);
    }

    const char* p_;
    const char* end_;
    JsonDocument::Arena& arena_;
    const int max_depth_;
    JsonRootWatch* watch_;
    std::size_t watch_hits_ = 0;       // members of the root object named watch_->key
    bool ok_ = true;                   // false once anything failed to read
    std::vector<JsonValue> items_;     // elements of the open arrays, innermost last
    std::vector<JsonMember> members_;  // members of the open objects, innermost last
    std::string decoded_;
};

bool JsonParser::parse_document(std::string text, JsonDocument& out, std::string& error, bool comments,
                                int max_depth, JsonRootWatch* watch) {
    if (watch) watch->complete = false;
    JsonDocument doc;
    doc.text_ = std::make_unique<std::string>(std::move(text));
    doc.arena_ = std::make_unique<JsonDocument::Arena>(doc.text_->size());
    if (!comments) {
        JsonParser parser(*doc.text_, *doc.arena_, max_depth, watch);
        if (parser.parse(doc.root_)) {
            if (watch) watch->complete = parser.watch_hits_ <= 1;
            out = std::move(doc);
            return true;
        }
    }
    nlohmann::json j;
    if (!parse_json(*doc.text_, j, error, comments, max_depth)) {
        out = JsonDocument();
        return false;
    }
    out = JsonDocument::from_json(j);
    return true;
}

JsonDocument JsonDocument::from_json(const nlohmann::json& j) {
    JsonDocument doc;
    doc.arena_ = std::make_unique<Arena>(Arena::kMinChunk);
    doc.root_ = JsonParser::copy(j, *doc.arena_);
    return doc;
}

bool parse_json_document(std::string text, JsonDocument& out, std::string& error, bool comments,
                         int max_depth) {
    return JsonParser::parse_document(std::move(text), out, error, comments, max_depth, nullptr);
}

bool parse_json_document(std::string text, JsonDocument& out, std::string& error, JsonRootWatch& watch) {
    return JsonParser::parse_document(std::move(text), out, error, false, kMaxJsonDepth, &watch);
}

}  // namespace engine
