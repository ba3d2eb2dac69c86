// The mixer as the device's thread sees it, without a device: sources found after a frame,
// mixed at their volume and the global volume.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/AudioOutput.h"

namespace {

// Returns the highest absolute sample of the next stretch of sound. Mixing moves the voices on, so
// two calls in a row hear different parts of a clip. The buffer holds two samples for each frame,
// left and right.
float loudness(render::AudioOutput& out, int frames = 2048) {
    std::vector<float> buf(static_cast<std::size_t>(frames) * 2);
    out.mix(buf.data(), frames);
    float peak = 0;
    for (float v : buf) peak = std::max(peak, std::abs(v));
    return peak;
}

std::shared_ptr<engine::AudioClip> clip(const char* file) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = file;
    c->file = file;
    c->length = 5;
    return c;
}

class AudioOutputTest : public ::testing::Test {
protected:
    // The listener's volume is shared by the whole process, so a test that ended with it at 0
    // would silence the ones after it.
    void TearDown() override { engine::AudioListener::set_volume(1); }
    engine::Engine engine{HH_ASSETS_DIR};
    render::AudioOutput out{HH_ASSETS_DIR};
};

TEST_F(AudioOutputTest, PlayingSourcesSoundAndTheGlobalVolumeZeroIsSilence) {
    auto* music = engine.create_object("Music")->add_component<engine::AudioSource>();
    music->clip = clip("audio/menu_music.ogg");
    music->loop = true;
    auto* clicks = engine.create_object("Clicks")->add_component<engine::AudioSource>();
    engine.tick(1.0 / 60);
    // Neither source has been started, so the sync finds nothing to give a voice to.
    out.sync();
    EXPECT_EQ(out.voices(), 0u);
    EXPECT_EQ(loudness(out), 0.f);

    music->play();
    // The clip is handed over with the call; this source has none of its own.
    clicks->play_one_shot(clip("audio/click.wav"));
    engine.tick(1.0 / 60);
    out.sync();
    EXPECT_EQ(out.voices(), 2u);
    EXPECT_GT(loudness(out), 0.05f);

    engine::AudioListener::set_volume(0);
    out.sync();
    EXPECT_EQ(loudness(out), 0.f);
    engine::AudioListener::set_volume(1);
    // The global volume is back at 1, so the silence that follows comes from the mute and the stop
    // alone.
    music->mute = true;
    clicks->stop();
    out.sync();
    EXPECT_EQ(loudness(out), 0.f);

    // A stopped source's voice goes; playing again starts a fresh one from the clip's start.
    music->mute = false;
    music->stop();
    out.sync();
    EXPECT_EQ(out.voices(), 0u);
}

TEST_F(AudioOutputTest, AMissingClipIsReportedOnceAndPlaysAsSilence) {
    auto* s = engine.create_object("Horn")->add_component<engine::AudioSource>();
    s->clip = clip("audio/no-such-horn.wav");
    s->play();
    // Several frames, because a clip that cannot be loaded is asked for again on each sync.
    for (int i = 0; i < 3; ++i) {
        engine.tick(1.0 / 60);
        out.sync();
        EXPECT_EQ(loudness(out), 0.f);
    }
    // The console is shared with other tests, so only lines naming this test's own clip are
    // counted.
    int reports = 0;
    for (const auto& line : engine::Console::instance().lines())
        if (line.text.find("audio clip audio/no-such-horn.wav") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

TEST_F(AudioOutputTest, PitchChangesHowFastTheClipPlays) {
    // Fetched for its length, from which the number of frames to mix is worked out.
    const auto pcm = out.clip(*clip("audio/click.wav"));
    ASSERT_TRUE(pcm);
    ASSERT_GT(pcm->frames(), 100u);
    auto* s = engine.create_object("Engine sound")->add_component<engine::AudioSource>();
    s->clip = clip("audio/click.wav");
    s->pitch = 2;
    s->play();
    engine.tick(1.0 / 60);
    out.sync();
    // At double speed the clip is done in half its frames.
    EXPECT_GT(loudness(out, static_cast<int>(pcm->frames() / 2) + 2), 0.f);
    // At normal speed the second half of the clip would still be playing here.
    EXPECT_EQ(loudness(out, 256), 0.f);
}

}  // namespace

namespace {

// The same value goes to left and right. At the default rate, 4800 frames are a tenth of a second,
// or 44 full waves of 440 Hz.
std::vector<float> sine(float amplitude, int frames, int rate = 48000) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
        out[static_cast<std::size_t>(i) * 2] = out[static_cast<std::size_t>(i) * 2 + 1] =
            amplitude * std::sin(6.2831853f * 440.f * static_cast<float>(i) / static_cast<float>(rate));
    return out;
}

float peak_of(const std::vector<float>& v) {
    float peak = 0;
    for (float s : v) peak = std::max(peak, std::abs(s));
    return peak;
}

TEST(LimiterTest, ALoudMixStaysUnderTheCeilingAndAQuietOnePassesUnchanged) {
    render::Limiter limiter;
    auto quiet = sine(0.5f, 4800);
    const auto before = quiet;
    limiter.process(quiet.data(), 4800);
    // Compared exactly: below the ceiling the limiter may not alter a single sample.
    EXPECT_EQ(quiet, before);

    auto loud = sine(3.f, 4800);
    limiter.process(loud.data(), 4800);
    EXPECT_LE(peak_of(loud), limiter.ceiling() + 1e-6f);
    // The lower bound keeps a limiter that simply turns everything far down from passing.
    EXPECT_GT(peak_of(loud), 0.9f * limiter.ceiling());
    // Once the mix is quiet again the gain comes back within a fraction of a second.
    EXPECT_LT(limiter.gain(), 0.5f);
    // The gain carries over between calls, so this starts from the reduced value the loud stretch
    // left. The 24000 frames are half a second at 48 kHz.
    auto after = sine(0.5f, 24000);
    limiter.process(after.data(), 24000);
    EXPECT_GT(limiter.gain(), 0.99f);
}

// All eight play the same clip from the same moment, so their peaks add up instead of cancelling,
// the hardest case for the limiter.
TEST_F(AudioOutputTest, EightLoudClipsAtOnceNeverClip) {
    for (int i = 0; i < 8; ++i) {
        auto* s = engine.create_object("Horn")->add_component<engine::AudioSource>();
        s->clip = clip("audio/horn.wav");
        s->loop = true;
        s->play();
    }
    engine.tick(1.0 / 60);
    out.sync();
    ASSERT_EQ(out.voices(), 8u);
    const float peak = loudness(out, 9600);
    EXPECT_LE(peak, 0.95f + 1e-6f);
    EXPECT_GT(peak, 0.8f);
}

TEST_F(AudioOutputTest, GameSoundsHoldTheirPlaceWhileTheGameIsPausedAndMusicPlaysOn) {
    auto* truck = engine.create_object("Engine sound")->add_component<engine::AudioSource>();
    truck->clip = clip("audio/engine_loop.wav");
    truck->loop = true;
    truck->play();
    auto* music = engine.create_object("Music")->add_component<engine::AudioSource>();
    music->clip = clip("audio/menu_music.ogg");
    music->ignore_pause = true;
    music->play();
    engine.tick(1.0 / 60);
    // A time scale of 0 pauses the game while ticks go on, so only a source that ignores the pause
    // may move ahead.
    engine.set_time_scale(0);
    engine.tick(1.0 / 60);
    engine.tick(1.0 / 60);
    out.sync();
    const float truck_at = truck->time(), music_at = music->time();
    EXPECT_TRUE(truck->held());
    EXPECT_FALSE(music->held());
    // With the music muted, any sound left would have to come from the held engine loop.
    music->mute = true;
    out.sync();
    EXPECT_EQ(loudness(out), 0.f);
    music->mute = false;
    // Thirty ticks are half a second of real time, hence at least 0.4 s of progress for the music.
    for (int i = 0; i < 30; ++i) engine.tick(1.0 / 60);
    EXPECT_FLOAT_EQ(truck->time(), truck_at);
    EXPECT_GT(music->time(), music_at + 0.4f);
    EXPECT_TRUE(truck->is_playing());
    // Resumed, the engine sound goes on from where it stopped.
    engine.set_time_scale(1);
    engine.tick(1.0 / 60);
    engine.tick(1.0 / 60);
    out.sync();
    EXPECT_FALSE(truck->held());
    EXPECT_GT(truck->time(), truck_at);
    // Two ticks are about 0.03 s. Had the paused half second been counted, the position would have
    // jumped past this limit.
    EXPECT_LT(truck->time(), truck_at + 0.1f);
    music->mute = true;
    out.sync();
    // The music is still muted, so what is heard is the engine loop playing again.
    EXPECT_GT(loudness(out), 0.05f);
}

}  // namespace
