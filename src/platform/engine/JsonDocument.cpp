#include "platform/engine/JsonDocument.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

#include <simdjson.h>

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

// ---- documents -------------------------------------------------------------------------------

namespace {

// What documents that ended leave behind (their arena's chunks, the reader's copy of their
// strings), kept for the next documents: a scene read after another one finds its memory already
// mapped instead of faulting in every page again. Documents end on any thread, hence the lock; at
// most kKeep bytes of each kind wait here, the rest goes back to the system.
template <class Item>
class KeptPool {
public:
    static constexpr std::size_t kKeep = std::size_t{16} << 20;

    // Never destroyed: documents held by other statics may end after it would have been.
    static KeptPool& instance() {
        static KeptPool* const pool = new KeptPool;
        return *pool;
    }

    // The smallest kept item of at least `bytes` and at most four times that, or `make(bytes)`.
    template <class Make>
    Item take(std::size_t bytes, Make make) {
        {
            std::lock_guard lock(mutex_);
            auto best = free_.end();
            for (auto it = free_.begin(); it != free_.end(); ++it)
                if (it->size >= bytes && it->size / 4 <= bytes &&
                    (best == free_.end() || it->size < best->size))
                    best = it;
            if (best != free_.end()) {
                Item c = std::move(*best);
                free_.erase(best);
                kept_ -= c.size;
                return c;
            }
        }
        return make(bytes);
    }

    void give(Item c) {
        std::lock_guard lock(mutex_);
        if (kept_ + c.size > kKeep) return;  // freed as `c` goes
        kept_ += c.size;
        free_.push_back(std::move(c));
    }

private:
    std::mutex mutex_;
    std::vector<Item> free_;
    std::size_t kept_ = 0;
};

struct Chunk {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
};
using ChunkPool = KeptPool<Chunk>;

// The reader's tape and string copies of one file; strings of the document view the latter.
struct Parsed {
    std::unique_ptr<simdjson::dom::document> doc;
    std::size_t size = 0;  // the file size the document has room for
};
using ParsedPool = KeptPool<Parsed>;

}  // namespace

// Chunks that are never moved or freed before the document: values keep pointing into them.
struct JsonDocument::Arena {
    static constexpr std::size_t kMinChunk = std::size_t{4} << 10;
    static constexpr std::size_t kMaxChunk = std::size_t{8} << 20;

    explicit Arena(std::size_t first_chunk) : next_(std::clamp(first_chunk, kMinChunk, kMaxChunk)) {}
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() {
        for (Chunk& c : chunks_)
            if (c.size >= kPooled) ChunkPool::instance().give(std::move(c));
        if (parsed.doc) ParsedPool::instance().give(std::move(parsed));
    }

    Parsed parsed;  // what the document's strings view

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
        const auto make = [](std::size_t size) {
            return Chunk{std::make_unique_for_overwrite<std::byte[]>(size), size};
        };
        chunks_.push_back(n >= kPooled ? ChunkPool::instance().take(n, make) : make(n));
        at_ = chunks_.back().bytes.get();
        left_ = chunks_.back().size;
        next_ = std::min(next_ * 2, kMaxChunk);
    }
    static constexpr std::size_t kPooled = std::size_t{64} << 10;
    std::vector<Chunk> chunks_;
    std::byte* at_ = nullptr;
    std::size_t left_ = 0;
    std::size_t next_;
};

JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

// ---- parsing ---------------------------------------------------------------------------------

namespace {

using simdjson::dom::element_type;

static_assert(kDataFilePadding >= simdjson::SIMDJSON_PADDING, "data files leave the reader its look-ahead");

// Comments and a leading byte-order mark become spaces (line breaks stay), so that the reader
// sees plain JSON and every position is still where it is in the file. False, with the offset,
// for a comment that is never closed.
bool blank_comments(std::string& text, bool comments, std::size_t& open_at) {
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.replace(0, 3, "   ");
    if (!comments) return true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
            const bool line = text[i + 1] == '/';
            const std::size_t end = line ? text.find('\n', i) : text.find("*/", i + 2);
            if (!line && end == std::string::npos) {
                open_at = i;
                return false;
            }
            const std::size_t stop = line ? (end == std::string::npos ? text.size() : end) : end + 2;
            for (std::size_t k = i; k < stop; ++k)
                if (text[k] != '\n') text[k] = ' ';
            i = stop - 1;
        }
    }
    return true;
}

std::string line_and_column(std::string_view text, std::size_t offset) {
    if (offset > text.size()) offset = text.size();
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// ---- where a refused file went wrong (only read once the file is refused) ----

// The length of the well-formed UTF-8 sequence at `s` (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0.
std::size_t utf8_length(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) -> int {
        return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : -1;
    };
    const auto in = [](int c, int lo, int hi) { return c >= lo && c <= hi; };
    const int c0 = at(0), c1 = at(1);
    if (c0 >= 0 && c0 < 0x80) return 1;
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

std::size_t bad_utf8_at(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8_length(text, i);
        if (n == 0) return i;
        i += n;
    }
    return text.size();
}

// The opening quote of the string that is never closed.
std::size_t open_string_at(std::string_view text) {
    std::size_t open = text.size();
    bool inside = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (inside && text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            inside = !inside;
            open = i;
        }
    }
    return open;
}

// The offset where nesting first goes past `max_depth`. Strings are skipped so their brackets do
// not count.
std::size_t too_deep_at(std::string_view text, int max_depth) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

namespace od = simdjson::ondemand;

// Walks the file with the reader's incremental interface, which knows where it stands when a
// value fails; the first failure is the one reported.
struct ErrorWalk {
    simdjson::error_code error = simdjson::SUCCESS;

    template <class V>
    bool value(V&& v) {
        od::json_type type;
        if (fail(v.type().get(type))) return false;
        switch (type) {
            case od::json_type::array: {
                od::array a;
                if (fail(v.get_array().get(a))) return false;
                for (auto item : a) {
                    od::value x;
                    if (fail(item.get(x)) || !value(x)) return false;
                }
                return true;
            }
            case od::json_type::object: {
                od::object o;
                if (fail(v.get_object().get(o))) return false;
                for (auto member : o) {
                    od::field f;
                    std::string_view key;
                    if (fail(std::move(member).get(f)) || fail(f.unescaped_key().get(key)) ||
                        !value(f.value()))
                        return false;
                }
                return true;
            }
            case od::json_type::number: {
                od::number n;
                return !fail(v.get_number().get(n));
            }
            case od::json_type::string: {
                std::string_view s;
                return !fail(v.get_string().get(s));
            }
            case od::json_type::boolean: {
                bool b;
                return !fail(v.get_bool().get(b));
            }
            case od::json_type::null: {
                bool is_null = false;
                if (fail(v.is_null().get(is_null))) return false;
                return is_null || !fail(simdjson::INCORRECT_TYPE);
            }
        }
        return true;
    }
    bool fail(simdjson::error_code e) {
        if (e && !error) error = e;
        return e != simdjson::SUCCESS;
    }
};

bool number_syntax(std::string_view t) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        return i > from;
    };
    if (i < t.size() && t[i] == '-') ++i;
    if (i < t.size() && t[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < t.size() && t[i] == '.' && (++i, !digits())) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == t.size() || std::strchr(" \t\r\n,]}", t[i]) != nullptr;
}

// "not valid JSON (line 3, column 7: syntax error)" for a file the reader refused with `code`.
std::string explain(const std::string& text, simdjson::error_code code, int max_depth) {
    const auto at = [&](std::size_t offset, std::string_view why) {
        return "not valid JSON (" + line_and_column(text, offset) + ": " + std::string(why) + ")";
    };
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos) return at(nul, "a NUL byte");
    // Nesting is told first, also for a file that stops inside its arrays.
    if (const std::size_t deep = too_deep_at(text, max_depth); deep < text.size()) {
        return "nested deeper than " + std::to_string(max_depth) + " levels (" + line_and_column(text, deep) +
               ")";
    }
    if (code == simdjson::UTF8_ERROR) return at(bad_utf8_at(text), "not UTF-8");
    if (code == simdjson::UNCLOSED_STRING) return at(open_string_at(text), "a string is never closed");
    if (code == simdjson::EMPTY) return at(text.size(), "no value");

    od::parser parser;
    const simdjson::padded_string padded(text);
    od::document doc;
    ErrorWalk walk;
    std::size_t offset = text.size();  // "ended early": the file stops inside an array or object
    if (!walk.fail(parser.iterate(padded).get(doc))) {
        const char* where = nullptr;
        if (walk.value(doc)) walk.fail(simdjson::TRAILING_CONTENT);
        if (walk.error != simdjson::INCOMPLETE_ARRAY_OR_OBJECT && !doc.current_location().get(where))
            offset = static_cast<std::size_t>(where - padded.data());
    }
    const std::string_view token = std::string_view(text).substr(std::min(offset, text.size()));
    const bool range =
        (code == simdjson::NUMBER_ERROR || walk.error == simdjson::NUMBER_ERROR) && number_syntax(token);
    return at(offset, range ? "number out of range" : "syntax error");
}

}  // namespace

// Copies what the reader parsed into the document's arena: arrays as spans, objects sorted by
// key with the last member of each key; strings stay where the reader decoded them.
class JsonParser {
public:
    JsonParser(JsonDocument::Arena& arena, JsonRootWatch* watch) : arena_(arena), watch_(watch) {}

    JsonValue root(simdjson::dom::element e) { return value(e, 0, false); }
    bool watch_complete() const { return watch_hits_ <= 1; }

    static bool parse_document(std::string text, JsonDocument& out, std::string& error, bool comments,
                               int max_depth, JsonRootWatch* watch);

    // A deep copy of an engine value.
    static JsonValue copy(const Value& j, JsonDocument::Arena& arena) {
        switch (j.kind()) {
            case Value::Kind::Null:
                return JsonValue();
            case Value::Kind::Boolean:
                return JsonValue::boolean(j.get_bool());
            case Value::Kind::Integer:
                return JsonValue::integer(j.get<std::int64_t>());
            case Value::Kind::Unsigned:
                return JsonValue::unsigned_integer(j.get<std::uint64_t>());
            case Value::Kind::Float:
                return JsonValue::number(j.get<double>());
            case Value::Kind::String:
                return JsonValue::string(arena.copy(std::string_view(j.str())));
            case Value::Kind::Array: {
                std::vector<JsonValue> items;
                items.reserve(j.size());
                for (const Value& e : j.elements()) items.push_back(copy(e, arena));
                return JsonValue::array(arena.copy(items.data(), items.size()), items.size());
            }
            case Value::Kind::Object: {
                std::vector<JsonMember> members;
                members.reserve(j.size());
                for (const ValueMember& m : j.members())
                    members.push_back({arena.copy(std::string_view(m.key)), copy(m.value, arena)});
                return JsonValue::object(arena.copy(members.data(), members.size()), members.size());
            }
        }
        return JsonValue();
    }

private:
    JsonValue value(simdjson::dom::element e, int depth, bool watched) {
        switch (e.type()) {
            case element_type::ARRAY:
                return array(e.get_array().value_unsafe(), depth + 1, watched);
            case element_type::OBJECT:
                return object(e.get_object().value_unsafe(), depth + 1);
            case element_type::STRING:
                return JsonValue::string(e.get_string().value_unsafe());
            case element_type::INT64: {
                // Integers from 0 up are unsigned, below 0 signed.
                const std::int64_t v = e.get_int64().value_unsafe();
                return v < 0 ? JsonValue::integer(v)
                             : JsonValue::unsigned_integer(static_cast<std::uint64_t>(v));
            }
            case element_type::UINT64:
                return JsonValue::unsigned_integer(e.get_uint64().value_unsafe());
            case element_type::DOUBLE:
                return JsonValue::number(e.get_double().value_unsafe());
            case element_type::BOOL:
                return JsonValue::boolean(e.get_bool().value_unsafe());
            case element_type::NULL_VALUE:
                return JsonValue();
        }
        return JsonValue();
    }

    JsonValue array(simdjson::dom::array a, int depth, bool watched) {
        const std::size_t mark = items_.size();
        for (simdjson::dom::element e : a) {
            const JsonValue v = value(e, depth, false);
            items_.push_back(v);
            if (watched) watch_->each(watch_->context, items_.back());
        }
        const std::size_t n = items_.size() - mark;
        const JsonValue out = JsonValue::array(arena_.copy(items_.data() + mark, n), n);
        items_.resize(mark);
        return out;
    }

    JsonValue object(simdjson::dom::object o, int depth) {
        const std::size_t mark = members_.size();
        for (simdjson::dom::key_value_pair kv : o) {
            const bool watched = depth == 1 && watch_ && kv.key == watch_->key;
            watch_hits_ += watched;
            const std::string_view key = kv.key;
            const JsonValue v = value(kv.value, depth, watched);
            JsonMember& m = members_.emplace_back();
            m.key = key;
            m.value = v;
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
        if (count == 0) return JsonValue::object(nullptr, 0);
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

    // Sorts the members from `mark` on by key and keeps the last of each key. Returns how many
    // remain.
    std::size_t sort_members(std::size_t mark) {
        JsonMember* first = members_.data() + mark;
        JsonMember* last = members_.data() + members_.size();
        std::stable_sort(first, last, key_less);
        JsonMember* kept = first;
        for (JsonMember* i = first; i < last; ++i) {
            if (i + 1 < last && i[1].key == i->key) continue;  // a later member of the same key wins
            *kept++ = *i;
        }
        members_.resize(mark + static_cast<std::size_t>(kept - first));
        return static_cast<std::size_t>(kept - first);
    }

    JsonDocument::Arena& arena_;
    JsonRootWatch* watch_;
    std::size_t watch_hits_ = 0;       // members of the root object named watch_->key
    std::vector<JsonValue> items_;     // elements of the open arrays, innermost last
    std::vector<JsonMember> members_;  // members of the open objects, innermost last
};

bool JsonParser::parse_document(std::string text, JsonDocument& out, std::string& error, bool comments,
                                int max_depth, JsonRootWatch* watch) {
    if (watch) watch->complete = false;
    out = JsonDocument();
    std::size_t open_comment = 0;
    if (!blank_comments(text, comments, open_comment)) {
        error = "not valid JSON (" + line_and_column(text, open_comment) + ": a comment is never closed)";
        return false;
    }
    // One parser a thread keeps its buffers from file to file: a scene read after another one
    // finds that memory already mapped instead of faulting in every page again.
    thread_local simdjson::dom::parser kept;
    simdjson::dom::parser* parser = &kept;
    JsonDocument doc;
    doc.arena_ = std::make_unique<JsonDocument::Arena>(text.size());
    Parsed& parsed = doc.arena_->parsed;
    parsed = ParsedPool::instance().take(text.size(), [](std::size_t size) {
        return Parsed{std::make_unique<simdjson::dom::document>(), size};
    });
    parsed.size = std::max(parsed.size, text.size());
    const auto depth = static_cast<std::size_t>(std::max(max_depth, 1));
    simdjson::error_code code = simdjson::SUCCESS;
    if (parser->max_depth() != depth || parser->capacity() < text.size())
        code = parser->allocate(std::max(text.size(), parser->capacity()), depth);
    simdjson::dom::element root;
    if (!code) {
        if (text.capacity() < text.size() + simdjson::SIMDJSON_PADDING)
            text.reserve(text.size() + simdjson::SIMDJSON_PADDING);
        code = parser->parse_into_document(*parsed.doc, text.data(), text.size(), false).get(root);
    }
    if (code == simdjson::MEMALLOC) {
        error = "not read: out of memory";
        return false;
    }
    if (code) {
        error = explain(text, code, max_depth);
        return false;
    }
    JsonParser builder(*doc.arena_, watch);
    doc.root_ = builder.root(root);
    if (watch) watch->complete = builder.watch_complete();
    out = std::move(doc);
    return true;
}

JsonDocument JsonDocument::from_value(const Value& v) {
    JsonDocument doc;
    doc.arena_ = std::make_unique<Arena>(Arena::kMinChunk);
    doc.root_ = JsonParser::copy(v, *doc.arena_);
    return doc;
}

bool parse_json_document(std::string text, JsonDocument& out, std::string& error, bool comments,
                         int max_depth) {
    return JsonParser::parse_document(std::move(text), out, error, comments, max_depth, nullptr);
}

bool parse_json(std::string_view text, Value& out, std::string& error, bool comments, int max_depth) {
    JsonDocument doc;
    if (!parse_json_document(std::string(text), doc, error, comments, max_depth)) {
        out = Value();
        return false;
    }
    out = doc.root().to_value();
    return true;
}

bool parse_json_document(std::string text, JsonDocument& out, std::string& error, JsonRootWatch& watch) {
    return JsonParser::parse_document(std::move(text), out, error, false, kMaxJsonDepth, &watch);
}

}  // namespace engine
