#pragma once
// The ids a scene's files give its objects ("@id"), each naming the object's slot. A flat table
// of small places probed in place, pointing into the ids in the order they came; ids of up to 8
// bytes are kept in their entry and longer ones in one buffer. Adding and finding cost the same
// at 500 ids as at 50,000, and neither makes a string.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Ref.h"

namespace engine {

class SceneIds {
public:
    // Adds `id` naming `slot` (a live slot: generation > 0). False, changing nothing, when `id`
    // is there already.
    bool add(std::string_view id, SlotId slot);
    // The slot `id` names; generation 0 (no live slot) when there is none.
    SlotId find(std::string_view id) const;
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear();
    // Starts fetching the place `id` goes to, for an add or find that comes a little later (when
    // there is other work to do in between, the table's cache miss overlaps it).
    void prefetch(std::string_view id) const;
    // Room for `n` ids without growing.
    void reserve(std::size_t n);

private:
    static constexpr std::size_t kInline = 8;
    static constexpr std::size_t kFirstSize = 64;
    // The table holds 8 bytes per place, so that it stays small enough for the cache; the ids
    // themselves sit in `entries_` in the order they came.
    struct Place {
        std::uint32_t tag = 0;    // high bits of the id's hash
        std::uint32_t entry = 0;  // 1 + its index in entries_; 0: an empty place
    };
    struct Entry {
        std::uint64_t hash;
        std::uint64_t generation;
        std::uint32_t index;
        std::uint32_t length;
        std::uint64_t key;  // up to kInline bytes of the id, zero-padded; else its offset in chars_
    };
    // The id's bytes as an entry holds them (short ids only).
    static std::uint64_t inline_key(std::string_view id);
    bool matches(const Entry& e, std::string_view id, std::uint64_t small) const;
    // The place of `id` (hash `hash`), or of the empty place where it would go.
    std::size_t place_of(std::uint64_t hash, std::string_view id, std::uint64_t small) const;
    void rehash(std::size_t size);

    std::vector<Place> table_;  // a power of two long, at most half full
    std::vector<Entry> entries_;
    std::string chars_;  // ids longer than kInline
};

}  // namespace engine
