#pragma once
// The ids a scene's files give its objects ("@id"), each naming the object's slot. One flat
// table probed in place and one buffer of the ids' characters: adding and finding cost the same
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
    // The slot `id` names, or nullptr.
    const SlotId* find(std::string_view id) const;
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear();
    // Room for `n` ids without growing.
    void reserve(std::size_t n);

private:
    struct Entry {
        std::uint64_t hash = 0;
        std::uint32_t offset = 0;  // the id's characters in chars_
        std::uint32_t length = 0;
        SlotId slot;  // generation 0: an empty entry
    };
    std::string_view key(const Entry& e) const { return std::string_view(chars_).substr(e.offset, e.length); }
    std::size_t index_of(std::uint64_t hash) const {
        return static_cast<std::size_t>(hash) & (table_.size() - 1);
    }
    void grow() { rehash(table_.empty() ? kFirstSize : table_.size() * 2); }
    void rehash(std::size_t size);
    static constexpr std::size_t kFirstSize = 64;

    std::vector<Entry> table_;  // a power of two long, at most half full
    std::string chars_;
    std::size_t size_ = 0;
};

}  // namespace engine
