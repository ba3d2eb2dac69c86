#pragma once
// The ids a scene's files give its objects ("@id"), each naming the object's slot. One flat
// table probed in place, ids of up to 8 bytes kept in their entry and longer ones in one buffer:
// adding and finding cost the same at 500 ids as at 50,000, and neither makes a string.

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
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear();
    // Room for `n` ids without growing.
    void reserve(std::size_t n);

private:
    static constexpr std::size_t kInline = 8;
    struct Entry {
        std::uint64_t hash = 0;
        std::uint64_t generation = 0;  // 0: an empty entry
        std::uint32_t index = 0;
        std::uint32_t length = 0;
        std::uint64_t key = 0;  // up to kInline bytes of the id, zero-padded; else its offset in chars_
    };
    // The id's bytes as an entry holds them (short ids only).
    static std::uint64_t inline_key(std::string_view id);
    bool matches(const Entry& e, std::uint64_t hash, std::string_view id, std::uint64_t small) const;
    std::size_t index_of(std::uint64_t hash) const {
        return static_cast<std::size_t>(hash) & (table_.size() - 1);
    }
    void grow() { rehash(table_.empty() ? kFirstSize : table_.size() * 2); }
    void rehash(std::size_t size);
    static constexpr std::size_t kFirstSize = 64;

    std::vector<Entry> table_;  // a power of two long, at most half full
    std::string chars_;         // ids longer than kInline
    std::size_t size_ = 0;
};

}  // namespace engine
