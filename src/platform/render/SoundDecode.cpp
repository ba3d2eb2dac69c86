/*
 * Turns a WAV or Ogg Vorbis sound held in memory or in a file into interleaved stereo floats at
 * the rate the caller asks for. Ogg data is decoded by vorbisfile and WAV data by SDL; both then
 * pass the same format limits and end in `convert`, which does the mixing and resampling. Every
 * step reports failure as a text, with an empty string for success, and the callers wrap that text
 * in their own. SDL has to be loaded before either decoder runs, which `decode_sound` sees to.
 */
#include "platform/render/SoundDecode.h"

#include <vorbis/vorbisfile.h>
#include "platform/render/Sdl.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/engine/DataFile.h"

namespace render {

namespace {

constexpr int kMaxChannels = 8;
constexpr long kMinRate = 1000, kMaxRate = 384000;
// Decoded samples kept at most, whatever the channels and rate: the length cap in stereo at 48 kHz.
constexpr std::size_t kMaxSamples = static_cast<std::size_t>(kMaxSoundSeconds * 48000 * 2);

std::string seconds_text(double s) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f s", s);
    return b;
}

// Interleaved samples of any SDL format to stereo float at `rate`.
std::string convert(SDL_AudioFormat format, int channels, int from_rate, const Uint8* data, std::size_t bytes,
                    int rate, std::vector<float>& out) {
    SDL_AudioCVT cvt;
    // SDL returns a negative number for a conversion it cannot do, 0 when the data already has the
    // wanted form, and 1 when there is work.
    if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), from_rate, AUDIO_F32SYS, 2, rate) < 0)
        return std::string("cannot convert it (") + SDL_GetError() + ")";
    const std::size_t mult = static_cast<std::size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1);
    // SDL counts the buffer in an int, so the grown size has to fit one; dividing the limit keeps
    // the test itself from overflowing.
    if (bytes > static_cast<std::size_t>(INT_MAX) / mult) return "too long to play";
    // The conversion happens in place and may need `len_mult` times the input's room on the way,
    // even when the result is smaller.
    std::vector<Uint8> buf(bytes * mult);
    if (bytes) std::memcpy(buf.data(), data, bytes);  // an empty data chunk may come with no pointer
    cvt.buf = buf.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
        return std::string("cannot convert it (") + SDL_GetError() + ")";
    // `len_cvt` is filled in only by a conversion; without one the input length still holds.
    const std::size_t n = static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(float);
    out.resize(n);
    if (n) std::memcpy(out.data(), buf.data(), n * sizeof(float));
    return "";
}

std::string format_problem(int channels, long rate) {
    if (channels < 1 || channels > kMaxChannels)
        return std::to_string(channels) + " channels (at most " + std::to_string(kMaxChannels) +
               " are played)";
    if (rate < kMinRate || rate > kMaxRate) return "a sample rate of " + std::to_string(rate) + " Hz";
    return "";
}

// The read position in a borrowed byte block; `at` never passes `size`, which keeps the
// subtraction in `read_memory` from wrapping.
struct Memory {
    const unsigned char* data;
    std::size_t size, at = 0;
};

// Works as fread does for vorbisfile: it hands out whole items only and returns their number, with
// 0 at the end of the data.
std::size_t read_memory(void* to, std::size_t size, std::size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    if (size == 0) return 0;
    const std::size_t n = std::min(count, (m->size - m->at) / size);
    std::memcpy(to, m->data + m->at, n * size);
    m->at += n * size;
    return n;
}

std::string decode_ogg(const unsigned char* bytes, std::size_t size, int rate, std::vector<float>& out) {
    Memory memory{bytes, size};
    // No seeking: the stream is read once from its start, as it was written.
    const ov_callbacks callbacks{read_memory, nullptr, nullptr, nullptr};
    OggVorbis_File file;
    const bool ogg_pages = size >= 4 && std::memcmp(bytes, "OggS", 4) == 0;
    switch (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks)) {
        case 0:
            break;
        // Both codes can come from a cut-off Ogg file as well as from something else entirely, so
        // the "OggS" mark at the start picks the message.
        case OV_ENOTVORBIS:
        case OV_EREAD:
            return ogg_pages ? "its headers are damaged or cut short" : "not an Ogg Vorbis stream";
        case OV_EBADHEADER:
            return "its Vorbis headers are damaged";
        case OV_EVERSION:
            return "an unknown Vorbis version";
        default:
            return "its first pages are damaged";
    }
    // Link -1 asks for the stream section being decoded now.
    const vorbis_info* info = ov_info(&file, -1);
    const int channels = info ? info->channels : 0;
    const long from_rate = info ? info->rate : 0;
    std::string problem = format_problem(channels, from_rate);
    std::vector<float> samples;
    if (problem.empty()) {
        std::size_t frames = 0;
        // Each pass takes up to 4096 frames, a frame being one sample for each channel. A result
        // of 0 is the end and a negative one is damage, which stops the decoding instead of
        // leaving a gap.
        for (;;) {
            float** pcm = nullptr;
            int link = 0;
            const long got = ov_read_float(&file, &pcm, 4096, &link);
            if (got == 0) break;
            // The time where this block starts, used in the messages: 88200 frames at 44100 Hz is
            // 2.0 s. `from_rate` is not zero here, as `format_problem` has passed it.
            const double at = static_cast<double>(frames) / static_cast<double>(from_rate);
            if (got < 0) {
                problem = "damaged at " + seconds_text(at);
                break;
            }
            const vorbis_info* now = ov_info(&file, -1);
            // An Ogg file may chain streams with different formats, but `samples` is converted as
            // one piece with one channel count and rate.
            if (!now || now->channels != channels || now->rate != from_rate) {
                problem = "its format changes at " + seconds_text(at);
                break;
            }
            frames += static_cast<std::size_t>(got);
            // Tested before the block is appended, so `samples` stays within the cap. The first
            // limit bounds memory and the second playing time: eight channels at 48 kHz reach the
            // first after a quarter of the allowed seconds, while mono at 8 kHz meets the second.
            if (frames * static_cast<std::size_t>(channels) > kMaxSamples ||
                static_cast<double>(frames) > kMaxSoundSeconds * static_cast<double>(from_rate)) {
                problem = "longer than " + seconds_text(kMaxSoundSeconds) + "; not decoded further";
                break;
            }
            // Vorbis gives one array per channel; `convert` needs them interleaved.
            for (long i = 0; i < got; ++i)
                for (int c = 0; c < channels; ++c) samples.push_back(pcm[c][i]);
        }
        if (problem.empty() && samples.empty()) problem = "there is no sound in it";
    }
    // Reached by every path after a successful open, since the loop breaks out rather than
    // returning.
    ov_clear(&file);
    if (!problem.empty()) return problem;
    return convert(AUDIO_F32SYS, channels, static_cast<int>(from_rate),
                   reinterpret_cast<const Uint8*>(samples.data()), samples.size() * sizeof(float), rate, out);
}

// A RIFF file's chunks each fit in what is left of the file. The decoder takes a chunk's length
// on trust and asks for that much memory (a damaged "data" length of 0xffffffff asks for 4 GiB).
std::string wav_chunks_problem(const unsigned char* bytes, std::size_t size) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return "";  // not a RIFF file: the decoder says what it is not
    std::size_t at = 12;
    // With `at + 8 <= size` the chunk header can be read, and `size - at - 8` below cannot wrap.
    while (at + 8 <= size) {
        // The length is stored low byte first and is put together byte by byte, so the host's byte
        // order does not matter.
        const std::size_t length = std::size_t(bytes[at + 4]) | std::size_t(bytes[at + 5]) << 8 |
                                   std::size_t(bytes[at + 6]) << 16 | std::size_t(bytes[at + 7]) << 24;
        if (length > size - at - 8)
            return "a chunk of " + std::to_string(length) + " bytes runs past the end of the file";
        // Chunks of odd length are followed by a pad byte: one of 5 bytes at offset 12 puts the
        // next at 12 + 8 + 5 + 1 = 26.
        at += 8 + length + (length & 1);
    }
    return "";
}

std::string decode_wav(const unsigned char* bytes, std::size_t size, int rate, std::vector<float>& out) {
    if (std::string problem = wav_chunks_problem(bytes, size); !problem.empty()) return problem;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(std::min<std::size_t>(size, INT_MAX)));
    SDL_AudioSpec wav{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close `rw` itself, on failure too. On success `data` belongs to this
    // function until `SDL_FreeWAV`.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &data, &length))
        return std::string("not a WAV file that can be read (") + SDL_GetError() + ")";
    std::string problem = format_problem(wav.channels, wav.freq);
    const std::size_t frame = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    // 16-bit stereo has 4 bytes a frame, so 10 bytes count as 2 frames. A format with no whole
    // byte per sample gives 0 and avoids the division.
    const std::size_t frames = frame > 0 ? length / frame : 0;  // whole frames only
    if (problem.empty() && frame > 0 &&
        (frames * static_cast<std::size_t>(wav.channels) > kMaxSamples ||
         static_cast<double>(frames) > kMaxSoundSeconds * static_cast<double>(wav.freq)))
        problem = "longer than " + seconds_text(kMaxSoundSeconds);
    if (problem.empty()) problem = convert(wav.format, wav.channels, wav.freq, data, length, rate, out);
    SDL_FreeWAV(data);
    return problem;
}

}  // namespace

// Both decoders need SDL, the Ogg one for its final conversion. On failure `out` is left empty.
std::string decode_sound(const unsigned char* bytes, std::size_t size, bool ogg, int rate,
                         std::vector<float>& out) {
    out.clear();
    if (std::string error; !sdl::load(error)) return error;
    std::string problem = ogg ? decode_ogg(bytes, size, rate, out) : decode_wav(bytes, size, rate, out);
    if (!problem.empty()) out.clear();
    return problem;
}

std::string decode_sound_file(const std::string& path, int rate, std::vector<float>& out) {
    out.clear();
    std::string bytes, why;
    if (!engine::read_data_file(path, bytes, why, kMaxSoundFileBytes))
        return "cannot read " + path + " (" + why + ")";
    // The name alone picks the decoder: a path ending in lower-case ".ogg" goes to Vorbis, any
    // other to WAV.
    const bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    why = decode_sound(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), ogg, rate, out);
    if (!why.empty())
        return "cannot decode " + path + (ogg ? " as Ogg Vorbis" : " as WAV") + " (" + why + ")";
    return "";
}

}  // namespace render
