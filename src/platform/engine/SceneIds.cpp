/*
 * Turns an id into a 64-bit key and hash, then walks a power-of-two table from the hash's low bits
 * until it meets the id or an empty place. Adding and finding share that walk, so a lookup
 * retraces the steps of the insertion. Places refer to entries by number, and entries refer to
 * long ids by offset, so growth of either store breaks no link. There is no removal of single ids,
 * which would cut such walks short.
 */
#include "platform/engine/SceneIds.h"

#include <cassert>
#include <cstring>
#include <functional>

namespace engine {

namespace {

std::uint64_t load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

std::uint64_t load4(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Spreads every bit of `k` over all of the result, the low bits (which pick the place) included.
std::uint64_t mix(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xFF51AFD7ED558CCDull;
    k ^= k >> 33;
    k *= 0xC4CEB9FE1A85EC53ull;
    return k ^ (k >> 33);
}

// A short id's hash comes from the bytes its entry keeps, with its length (so that "g7" and
// "g7\0" differ); a longer one's from all of its bytes.
std::uint64_t hash_of(std::string_view id, std::uint64_t small) {
    if (id.size() <= 8) return mix(small ^ (id.size() + 1) * 0x9E3779B97F4A7C15ull);
    return mix(std::hash<std::string_view>{}(id));
}

}  // namespace

// Up to 8 bytes, zero-padded, without a loop or a library call: two loads that overlap put the
// same byte in the same place twice.
std::uint64_t SceneIds::inline_key(std::string_view id) {
    const std::size_t n = id.size();
    const char* p = id.data();
    if (n > kInline) return 0;
    if (n == kInline) return load8(p);
    // With 5 bytes "abcde", the first load fills bytes 0-3 and the second, "bcde" shifted by 8
    // bits, fills 1-4. This layout relies on little-endian loads.
    if (n >= 4) return load4(p) | load4(p + n - 4) << ((n - 4) * 8);
    if (n == 0) return 0;
    const auto byte = [&](std::size_t i) {
        return std::uint64_t(static_cast<unsigned char>(p[i])) << (i * 8);
    };
    // Lengths 1 to 3 need no branch: for 2 the indexes are 0, 1, 1, and for 1 all are 0.
    return byte(0) | byte(n / 2) | byte(n - 1);
}

bool SceneIds::matches(const Entry& e, std::string_view id, std::uint64_t small) const {
    // Zero-padding gives "g7" and "g7\0" the same key, so the length must be compared too.
    if (e.length != id.size()) return false;
    if (id.size() <= kInline) return e.key == small;
    return std::string_view(chars_).substr(e.key, e.length) == id;
}

// Needs a non-empty table with a free place, or the mask wraps and the loop may not end.
std::size_t SceneIds::place_of(std::uint64_t hash, std::string_view id, std::uint64_t small) const {
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Place& p = table_[i];
        if (p.entry == 0 || (p.tag == tag && matches(entries_[p.entry - 1], id, small))) return i;
    }
}

bool SceneIds::add(std::string_view id, SlotId slot) {
    assert(slot.generation != 0 && "SceneIds::add takes the slot of a live object");
    // Grows before probing, since a rehash would invalidate `p`. With 64 places, the 33rd id makes
    // 66 > 64 and doubles the table.
    if ((entries_.size() + 1) * 2 > table_.size()) rehash(table_.empty() ? kFirstSize : table_.size() * 2);
    const std::uint64_t small = inline_key(id);
    const std::uint64_t h = hash_of(id, small);
    Place& p = table_[place_of(h, id, small)];
    if (p.entry != 0) return false;
    Entry e{h, slot.generation, slot.index, static_cast<std::uint32_t>(id.size()), small};
    if (id.size() > kInline) {
        e.key = chars_.size();
        chars_.append(id);
    }
    entries_.push_back(e);
    // Set after the push, so the new size is already the index plus 1.
    p = Place{static_cast<std::uint32_t>(h >> 32), static_cast<std::uint32_t>(entries_.size())};
    return true;
}

SlotId SceneIds::find(std::string_view id) const {
    if (entries_.empty()) return {};
    const std::uint64_t small = inline_key(id);
    const Place& p = table_[place_of(hash_of(id, small), id, small)];
    if (p.entry == 0) return {};
    const Entry& e = entries_[p.entry - 1];
    return SlotId{e.index, e.generation};
}

void SceneIds::prefetch(std::string_view id) const {
    if (table_.empty()) return;
    const std::size_t i = hash_of(id, inline_key(id)) & (table_.size() - 1);
    __builtin_prefetch(&table_[i]);
}

void SceneIds::clear() {
    table_.clear();
    entries_.clear();
    chars_.clear();
}

void SceneIds::reserve(std::size_t n) {
    std::size_t size = kFirstSize;
    while (size < n * 2) size *= 2;
    // For n = 100 the size goes 64, 128, 256; the table never shrinks here.
    if (size > table_.size()) rehash(size);
    entries_.reserve(n);
}

void SceneIds::rehash(std::size_t size) {
    table_.assign(size, Place{});
    const std::size_t mask = size - 1;
    for (std::size_t n = 0; n < entries_.size(); ++n) {
        // Stored hashes spare rereading the ids, and as entries are distinct, the first empty
        // place will do.
        std::size_t i = entries_[n].hash & mask;
        while (table_[i].entry != 0) i = (i + 1) & mask;
        table_[i] =
            Place{static_cast<std::uint32_t>(entries_[n].hash >> 32), static_cast<std::uint32_t>(n + 1)};
    }
}

}  // namespace engine
