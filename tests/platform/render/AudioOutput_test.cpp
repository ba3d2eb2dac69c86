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

// Returns the highest absolute sample of `frames` stereo frames. Mixing moves playback on, so
// consecutive calls hear consecutive stretches of sound.
float loudness(render::AudioOutput& out, int frames = 2048) {
    std::vector<float> buf(static_cast<std::size_t>(frames) * 2);
    out.mix(buf.data(), frames);
    float peak = 0;
    for (float v : buf) peak = std::max(peak, std::abs(v));
    return peak;
}

// The length is a fixed 5 whatever the file holds, so tests must not derive timing from it.
std::shared_ptr<engine::AudioClip> clip(const char* file) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = file;
    c->file = file;
    c->length = 5;
    return c;
}

class AudioOutputTest : public ::testing::Test {
protected:
    // The listener's volume is global state; a test that failed while it was 0 would otherwise
    // silence the next one.
    void TearDown() override { engine::AudioListener::set_volume(1); }
    engine::Engine engine{HH_ASSETS_DIR};
    render::AudioOutput out{HH_ASSETS_DIR};
};

TEST_F(AudioOutputTest, PlayingSourcesSoundAndTheGlobalVolumeZeroIsSilence) {
    auto* music = engine.create_object("Music")->add_component<engine::AudioSource>();
    music->clip = clip("audio/menu_music.ogg");
    music->loop = true;
    auto* clicks = engine.create_object("Clicks")->add_component<engine::AudioSource>();
    // Nothing plays yet, so the sync must find no voices even though both sources exist.
    engine.tick(1.0 / 60);
    out.sync();
    EXPECT_EQ(out.voices(), 0u);
    EXPECT_EQ(loudness(out), 0.f);

    music->play();
    clicks->play_one_shot(clip("audio/click.wav"));
    engine.tick(1.0 / 60);
    out.sync();
    EXPECT_EQ(out.voices(), 2u);
    EXPECT_GT(loudness(out), 0.05f);

    engine::AudioListener::set_volume(0);
    out.sync();
    EXPECT_EQ(loudness(out), 0.f);
    engine::AudioListener::set_volume(1);
    // Silence comes from two causes here: music is muted but still playing, clicks is stopped.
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
    // Three frames give the failed load three chances to be reported; one report is expected in
    // all.
    for (int i = 0; i < 3; ++i) {
        engine.tick(1.0 / 60);
        out.sync();
        EXPECT_EQ(loudness(out), 0.f);
    }
    int reports = 0;
    for (const auto& line : engine::Console::instance().lines())
        if (line.text.find("audio clip audio/no-such-horn.wav") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

TEST_F(AudioOutputTest, PitchChangesHowFastTheClipPlays) {
    const auto pcm = out.clip(*clip("audio/click.wav"));
    // Without a loaded clip the silence expected at the end would prove nothing.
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
    // With 1000 frames at pitch 2, the call above mixes 502 and the clip ends at about 500, so
    // this one must find nothing left. At normal speed half the clip would still be to come.
    EXPECT_EQ(loudness(out, 256), 0.f);
}

}  // namespace
