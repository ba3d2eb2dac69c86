#include "platform/engine/SceneIds.h"

#include <cassert>
#include <functional>

namespace engine {

namespace {

// std::hash's bits, spread so that the low ones (which pick the entry) depend on all of them.
std::uint64_t hash_of(std::string_view id) {
    const std::uint64_t h = std::hash<std::string_view>{}(id);
    return (h ^ (h >> 29)) * 0x9E3779B97F4A7C15ull;
}

}  // namespace

bool SceneIds::add(std::string_view id, SlotId slot) {
    assert(slot.generation != 0 && "SceneIds::add takes the slot of a live object");
    if ((size_ + 1) * 2 > table_.size()) grow();
    const std::uint64_t h = hash_of(id);
    for (std::size_t i = index_of(h);; i = (i + 1) & (table_.size() - 1)) {
        Entry& e = table_[i];
        if (e.slot.generation == 0) {
            e.hash = h;
            e.offset = static_cast<std::uint32_t>(chars_.size());
            e.length = static_cast<std::uint32_t>(id.size());
            e.slot = slot;
            chars_.append(id);
            ++size_;
            return true;
        }
        if (e.hash == h && key(e) == id) return false;
    }
}

const SlotId* SceneIds::find(std::string_view id) const {
    if (size_ == 0) return nullptr;
    const std::uint64_t h = hash_of(id);
    for (std::size_t i = index_of(h);; i = (i + 1) & (table_.size() - 1)) {
        const Entry& e = table_[i];
        if (e.slot.generation == 0) return nullptr;
        if (e.hash == h && key(e) == id) return &e.slot;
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
        if (e.slot.generation == 0) continue;
        std::size_t i = index_of(e.hash);
        while (table_[i].slot.generation != 0) i = (i + 1) & (table_.size() - 1);
        table_[i] = e;
    }
}

}  // namespace engine
