#pragma once
// The ids a scene's files give its objects ("@id"), each naming the object's slot; looked up by
// string_view without making a string.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/Ref.h"

namespace engine {

struct SceneIdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using SceneIds = std::unordered_map<std::string, SlotId, SceneIdHash, std::equal_to<>>;

}  // namespace engine
