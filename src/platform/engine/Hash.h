#pragma once
// FNV-1a, 64 bits: the key and checksum of the navigation cache files, the end state a recording
// stores, and the keys of in-memory caches.
//
// The starting value is the one those files were written with. It is a digit short of the
// published offset basis; changing it would make every stored cache and recording stop matching.

#include <cstddef>
#include <cstdint>

namespace engine {

inline constexpr std::uint64_t kFnvStart = 1469598103934665603ull;
inline constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// One step: folds `v` into `h` (a byte; the caches that take a word at a step fold words).
constexpr std::uint64_t fnv1a_step(std::uint64_t h, std::uint64_t v) {
    return (h ^ v) * kFnvPrime;
}

// Folds `n` bytes at `data` into `h`, one byte at a step.
inline std::uint64_t fnv1a(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = fnv1a_step(h, p[i]);
    return h;
}

inline std::uint64_t fnv1a(const void* data, std::size_t n) {
    return fnv1a(kFnvStart, data, n);
}

}  // namespace engine
