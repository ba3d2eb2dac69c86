#pragma once
// The engine's quality list: six levels, 0 (lowest) to 5 (highest). The renderer reads the
// current level each frame and scales its work to it (what each level turns on is the
// renderer's choice); the game only picks a level.

#include <array>
#include <string_view>

namespace engine {

class QualitySettings {
public:
    static constexpr int kCount = 6;
    static constexpr std::array<std::string_view, kCount> kNames{"Lowest", "Low",  "Medium-Low",
                                                                 "Medium", "High", "Highest"};
    // Level at start: High.
    static constexpr int kDefault = 4;

    static int level();
    // An index outside 0..kCount-1 changes nothing and logs one error line; returns whether it was set.
    static bool set_level(int index);
    // "" for an index outside the list.
    static std::string_view name(int index);
};

}  // namespace engine
