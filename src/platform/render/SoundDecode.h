#pragma once
// Sound files to the mixer's samples: WAV through SDL, Ogg Vorbis through libvorbisfile, both
// from memory and both treated as untrusted (a cap on the file, on the decoded length and on
// the format's figures), then converted to interleaved stereo float at the device's rate.

#include <cstddef>
#include <string>
#include <vector>

namespace render {

// Sounds longer than this (as stereo at 48 kHz) are not decoded; the game's longest music is
// about 20 s.
constexpr double kMaxSoundSeconds = 120;
constexpr std::size_t kMaxSoundFileBytes = std::size_t{32} << 20;

// Decodes `bytes` (an Ogg Vorbis file when `ogg`, else WAV) to stereo float at `rate` into
// `out`. Returns "" or the reason, e.g. "not an Ogg Vorbis stream", "damaged at 2.4 s", "12
// channels (at most 8 are played)".
std::string decode_sound(const unsigned char* bytes, std::size_t size, bool ogg, int rate,
                         std::vector<float>& out);

// Reads and decodes the file at `path` (Ogg Vorbis when it ends in .ogg). "" or the reason,
// naming the file.
std::string decode_sound_file(const std::string& path, int rate, std::vector<float>& out);

}  // namespace render
