#pragma once
// One name table per enumeration, read by its to_string and by the registry, so that a log line
// and a scene file always spell a member the same way:
//   inline constexpr engine::EnumNames<Side, 2> kSideNames{{{"Left", Side::Left}, {"Right", Side::Right}}};
//   const char* to_string(Side s) { return engine::enum_name(kSideNames, s); }
//   reg.enumeration<Side>("Side", kSideNames);

#include <array>
#include <cstddef>

namespace engine {

template <class E>
struct EnumName {
    const char* name;
    E value;
};

template <class E, std::size_t N>
using EnumNames = std::array<EnumName<E>, N>;

// The member's name, or `none` for a value that names no member.
template <class E, std::size_t N>
constexpr const char* enum_name(const EnumNames<E, N>& table, E value, const char* none = "?") {
    for (const EnumName<E>& entry : table)
        if (entry.value == value) return entry.name;
    return none;
}

}  // namespace engine
