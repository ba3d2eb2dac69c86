// Damaged sound files decode or are refused with a reason; the clip then plays as silence.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Log.h"
#include "platform/render/AudioOutput.h"
#include "platform/render/SoundDecode.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// A file that can't be opened gives an empty vector rather than an error, so a missing asset first
// shows up in the checks of the tests that use it.
Bytes read_asset(const std::string& name) {
    std::ifstream in(std::string(HH_ASSETS_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The returned string is the verdict: empty means success, anything else is the reason for
// refusal. The output rate is fixed at 48000 for all the tests here.
std::string decode(const Bytes& d, bool ogg, std::vector<float>& out) {
    return render::decode_sound(d.data(), d.size(), ogg, 48000, out);
}

TEST(SoundDecode, TheShippedMusicDecodesToStereoAtTheDeviceRate) {
    const Bytes music = read_asset("audio/menu_music.ogg");
    // Each frame is two floats, so 16 s comes to 16 * 48000 * 2 = 1,536,000 values; the tolerance
    // of 0.05 s allows 2400 frames either way.
    std::vector<float> out;
    ASSERT_EQ(decode(music, true, out), "");
    // 16 s of mono at 22050 Hz, as stereo at 48 kHz.
    EXPECT_NEAR(static_cast<double>(out.size()) / 2 / 48000, 16.0, 0.05);
}

TEST(SoundDecode, DamagedFilesAreRefusedWithAReason) {
    const Bytes music = read_asset("audio/menu_music.ogg");
    const Bytes click = read_asset("audio/click.wav");
    struct Case {
        const char* what;
        Bytes bytes;
        bool ogg;
        // Matched as a substring, so the wording around it may change freely.
        const char* reason;
    };
    Bytes hole = music;
    // Needs a file of at least 8000 bytes, or the 4000 zeros would run past its end. The headers
    // at the front stay intact, so the refusal has to come from the sound data.
    for (std::size_t i = music.size() / 2; i < music.size() / 2 + 4000; ++i) hole[i] = 0;
    Bytes wide = click;
    wide[22] = 12;          // channels
    Bytes endless = click;  // its data chunk's length (after "fmt " and its 16 bytes) says 4 GiB
    // The length is a little-endian 32-bit field, so four 0xff bytes read as 4294967295.
    for (std::size_t i = 40; i < 44; ++i) endless[i] = 0xff;
    const Case cases[] = {
        {"nothing", {}, true, "not an Ogg Vorbis stream"},
        {"cut inside its headers", Bytes(music.begin(), music.begin() + 3000), true,
         "headers are damaged or cut short"},
        {"a stretch of zeros in the middle", hole, true, "damaged at "},
        {"WAV bytes as Ogg", click, true, "not an Ogg Vorbis stream"},
        {"Ogg bytes as WAV", music, false, "not a WAV file"},
        {"a WAV of 12 channels", wide, false, "12 channels"},
        {"a WAV whose data chunk claims 4 GiB", endless, false, "runs past the end of the file"},
    };
    for (const Case& c : cases) {
        // Starts with two stale samples, so the empty check below proves that a refusal clears the
        // caller's buffer.
        std::vector<float> out{1, 2};
        const std::string why = decode(c.bytes, c.ogg, out);
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": got \"" << why << "\"";
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

// Bytes changed in the headers and in the sound data, and files cut short: each decodes or is
// refused, never crashes (the old decoder died on several of these).
TEST(SoundDecode, RandomDamageDecodesOrIsRefused) {
    const Bytes music = read_asset("audio/menu_music.ogg");
    // A fixed seed, used without library distributions, gives the same damage on every run, so a
    // failing round can be repeated.
    std::mt19937 rng(11);
    int refused = 0, decoded = 0;
    for (int round = 0; round < 300; ++round) {
        Bytes d = music;
        const int flips = static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i) {
            // Two flips in three land in the first 4000 bytes, the rest anywhere in the file.
            const std::size_t p = rng() % 3 ? rng() % 4000 : rng() % d.size();
            d[p] ^= static_cast<unsigned char>(1u << (rng() % 8));
        }
        // A round without flips is always cut, and about one in four of the others is too. The new
        // size is below the old one and may be 0.
        if (flips == 0 || rng() % 4 == 0) d.resize(rng() % d.size());
        std::vector<float> out;
        const std::string why = decode(d, true, out);
        if (why.empty()) {
            ++decoded;
            EXPECT_FALSE(out.empty());
        } else {
            ++refused;
        }
    }
    // Both outcomes must be common among the 300 rounds; a decoder that refused or accepted
    // everything would fail here.
    EXPECT_GT(refused, 20);
    EXPECT_GT(decoded, 20);
}

TEST(SoundDecode, ADamagedMusicClipIsReportedOnceAndPlaysAsSilence) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("hh-sound-" + std::to_string(::getpid()));
    fs::create_directories(dir / "audio");
    Bytes d = read_asset("audio/menu_music.ogg");
    d.resize(3000);
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before the engine and the output are created.
    std::ofstream(dir / "audio/menu_music.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
    // The console is shared by the whole process, so counting starts after the lines that earlier
    // tests left.
    const std::size_t from = engine::Console::instance().size();
    {
        engine::Engine engine{dir.string()};
        render::AudioOutput out{dir.string()};
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = "menu_music";
        clip->file = "audio/menu_music.ogg";
        clip->length = 16;
        auto* s = engine.create_object("Music")->add_component<engine::AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->play();
        // Several rounds, because a report repeated on each sync or mix would push the count above
        // one.
        for (int i = 0; i < 3; ++i) {
            engine.tick(1.0 / 60);
            out.sync();
            std::vector<float> buf(2048);
            out.mix(buf.data(), 1024);
            for (float v : buf) ASSERT_EQ(v, 0.f);
        }
    }
    int reports = 0;
    const auto lines = engine::Console::instance().lines();
    // The text is matched in two pieces, which leaves the decoder's reason between them free to
    // vary.
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].text.find("audio clip menu_music: cannot decode " +
                               (dir / "audio/menu_music.ogg").string() + " as Ogg Vorbis (") !=
                std::string::npos &&
            lines[i].text.find("; played as silence") != std::string::npos)
            ++reports;
    EXPECT_EQ(reports, 1);
    fs::remove_all(dir);
}

}  // namespace
