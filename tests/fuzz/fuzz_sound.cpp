// Sound files as the audio output reads them: the first byte picks Ogg Vorbis or WAV, the rest
// is the file, decoded and converted to the mixer's stereo at 48 kHz.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/SoundDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::vector<float> out;
    const std::string why = render::decode_sound(data + 1, size - 1, (data[0] & 1) != 0, 48000, out);
    if (!why.empty() && !out.empty()) __builtin_trap();  // a refused file leaves no samples
    if (out.size() % 2) __builtin_trap();                // stereo frames
    return 0;
}
