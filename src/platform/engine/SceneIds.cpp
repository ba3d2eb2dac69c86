#include "platform/engine/SceneIds.h"

#include <cassert>
#include <cstring>
#include <functional>

namespace engine {

namespace {

// std::hash's bits, spread so that the low ones (which pick the entry) depend on all of them.
std::uint64_t hash_of(std::string_view id) {
    const std::uint64_t h = std::hash<std::string_view>{}(id);
    return (h ^ (h >> 29)) * 0x9E3779B97F4A7C15ull;
}

}  // namespace

std::uint64_t SceneIds::inline_key(std::string_view id) {
    std::uint64_t key = 0;
    if (id.size() <= kInline) std::memcpy(&key, id.data(), id.size());
    return key;
}

bool SceneIds::matches(const Entry& e, std::uint64_t hash, std::string_view id, std::uint64_t small) const {
    if (e.hash != hash || e.length != id.size()) return false;
    if (id.size() <= kInline) return e.key == small;
    return std::string_view(chars_).substr(e.key, e.length) == id;
}

bool SceneIds::add(std::string_view id, SlotId slot) {
    assert(slot.generation != 0 && "SceneIds::add takes the slot of a live object");
    if ((size_ + 1) * 2 > table_.size()) grow();
    const std::uint64_t h = hash_of(id);
    const std::uint64_t small = inline_key(id);
    for (std::size_t i = index_of(h);; i = (i + 1) & (table_.size() - 1)) {
        Entry& e = table_[i];
        if (e.generation == 0) {
            e.hash = h;
            e.generation = slot.generation;
            e.index = slot.index;
            e.length = static_cast<std::uint32_t>(id.size());
            if (id.size() <= kInline) {
                e.key = small;
            } else {
                e.key = chars_.size();
                chars_.append(id);
            }
            ++size_;
            return true;
        }
        if (matches(e, h, id, small)) return false;
    }
}

SlotId SceneIds::find(std::string_view id) const {
    if (size_ == 0) return {};
    const std::uint64_t h = hash_of(id);
    const std::uint64_t small = inline_key(id);
    for (std::size_t i = index_of(h);; i = (i + 1) & (table_.size() - 1)) {
        const Entry& e = table_[i];
        if (e.generation == 0) return {};
        if (matches(e, h, id, small)) return SlotId{e.index, e.generation};
    }
}

void SceneIds::clear() {
    table_.clear();
    chars_.clear();
    size_ = 0;
}

void SceneIds::reserve(std::size_t n) {
    std::size_t size = kFirstSize;
    while (size < n * 2) size *= 2;
    if (size > table_.size()) rehash(size);
}

void SceneIds::rehash(std::size_t size) {
    std::vector<Entry> old(size);
    old.swap(table_);
    for (const Entry& e : old) {
        if (e.generation == 0) continue;
        std::size_t i = index_of(e.hash);
        while (table_[i].generation != 0) i = (i + 1) & (table_.size() - 1);
        table_[i] = e;
    }
}

}  // namespace engine
