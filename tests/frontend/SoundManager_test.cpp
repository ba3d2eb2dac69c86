/*
 * Checks which SoundManager stays registered as scenes change, and how it switches music and plays
 * clicks. Most tests write a scene file from one template, load it and then work on
 * SoundManager::instance, which outlives a load when the manager started in a menu. Time is moved
 * only by running frames, so playback positions can be compared exactly between two calls.
 */
#include "FrontendFixture.h"

namespace {

// NAME and GAMEPLAY are placeholders that write_sound_scene() fills in. GAMEPLAY stands without
// quotes because it becomes a JSON boolean.
const char* kSoundScene = R"({ "format": 1, "name": "NAME",
  "assets": { "click": { "type": "AudioClip", "length": 0.2 }, "music": { "type": "AudioClip", "length": 60 } },
  "objects": [
    { "id": "sound", "name": "SoundManager",
      "components": [ { "type": "AudioSource" },
        { "type": "SoundManager", "buttonMainSound": "click", "soundSource": "@sound/AudioSource",
          "mainMenuSound": "@menu", "gamePlaySound": "@game", "gamePlay": GAMEPLAY } ],
      "children": [
        { "id": "menu", "name": "Menu", "components": [ { "type": "AudioSource", "clip": "music" } ] },
        { "id": "game", "name": "Game", "active": false, "components": [ { "type": "AudioSource", "clip": "music" } ] } ] } ] })";

class SoundManagerTest : public FrontendTest {
protected:
    void write_sound_scene(const std::string& name, bool gameplay) {
        std::string text = kSoundScene;
        // Only the first match is replaced, and the search is case-sensitive, so the lower-case
        // "name" keys and "gamePlay" are left alone. 4 and 8 are the lengths of the placeholders.
        // A scene name that itself held GAMEPLAY would be matched before the real placeholder.
        text.replace(text.find("NAME"), 4, name);
        text.replace(text.find("GAMEPLAY"), 8, gameplay ? "true" : "false");
        write_scene(name, text);
    }
    // Returns whichever manager is registered after the first frame, which need not be the one in
    // the scene just loaded.
    SoundManager* load(const std::string& name) {
        engine().load_scene(name);
        run(1);
        return SoundManager::instance.get();
    }
    static engine::AudioSource* music(const engine::Ref<engine::SceneObject>& o) {
        return o->get_component<engine::AudioSource>();
    }
};

TEST_F(SoundManagerTest, TheFirstManagerLivesForTheRunAndLaterCopiesRemoveThemselves) {
    write_sound_scene("Menu", false);
    write_sound_scene("Levels", false);
    SoundManager* first = load("Menu");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->object().survives_loads());
    EXPECT_TRUE(music(first->mainMenuSound)->is_playing());
    run(60);
    // Sixty frames are about one second, so the position is well past 0.5. It is kept to show
    // later that the track went on instead of starting again.
    const float played = music(first->mainMenuSound)->time();
    EXPECT_GT(played, 0.5f);
    EXPECT_EQ(load("Levels"), first);
    // The copy has gone at the end of its first frame and did not restart the music.
    EXPECT_EQ(engine().object_by_id("sound"), nullptr);
    // The kept manager is the one left, as load() has just returned the same pointer.
    EXPECT_EQ(engine().find_all<SoundManager>().size(), 1u);
    EXPECT_GT(music(first->mainMenuSound)->time(), played);
    EXPECT_TRUE(music(first->mainMenuSound)->is_playing());
}

TEST_F(SoundManagerTest, AManagerThatStartsInGameplayIsNotKeptAndTheNextSceneRegistersItsOwn) {
    write_sound_scene("Gameplay", true);
    write_sound_scene("Menu", false);
    SoundManager* gameplay = load("Gameplay");
    ASSERT_NE(gameplay, nullptr);
    EXPECT_FALSE(gameplay->object().survives_loads());
    // The gameplay manager is not kept, so its pointer must not be used after this load.
    SoundManager* menu = load("Menu");
    ASSERT_NE(menu, nullptr);
    // The id resolves because the new scene's own manager stayed; a copy that removed itself would
    // leave null here, as in the test above.
    EXPECT_NE(engine().object_by_id("sound"), nullptr);
    EXPECT_TRUE(menu->object().survives_loads());
}

TEST_F(SoundManagerTest, MusicSwitchesRestartTheChosenTrackAndSilenceTheOther) {
    write_sound_scene("Menu", false);
    SoundManager* s = load("Menu");
    s->playGamePlaySound();
    EXPECT_TRUE(s->gamePlaySound->active_self());
    EXPECT_FALSE(s->mainMenuSound->active_self());
    EXPECT_TRUE(music(s->gamePlaySound)->is_playing());
    run(30);
    EXPECT_GT(music(s->gamePlaySound)->time(), 0);
    s->playGamePlaySound();
    // No frame runs between the restart and this check, so the position is exactly 0.
    EXPECT_EQ(music(s->gamePlaySound)->time(), 0);  // from the beginning
    s->playMainMenuSound();
    EXPECT_TRUE(s->mainMenuSound->active_self());
    EXPECT_FALSE(s->gamePlaySound->active_self());
    EXPECT_TRUE(music(s->mainMenuSound)->is_playing());
}

TEST_F(SoundManagerTest, ASwitchShowsTheChosenTrackBeforeHidingTheOther) {
    // Both fields name one object: showing it first and hiding "the other" then leaves it hidden.
    write_sound_scene("Menu", false);
    SoundManager* s = load("Menu");
    for (const bool menu : {true, false}) {
        SCOPED_TRACE(menu ? "menu music" : "gameplay music");
        // Show then hide on the same object ends hidden, while hide then show would end visible
        // and fail the check. Sharing one object is what makes the order observable.
        s->gamePlaySound = s->mainMenuSound;
        menu ? s->playMainMenuSound() : s->playGamePlaySound();
        EXPECT_FALSE(s->mainMenuSound->active_self());
    }
}

TEST_F(SoundManagerTest, ClicksOverlapAndAreSkippedWithoutAManager) {
    SoundManager::playClick();  // no manager: nothing happens
    write_sound_scene("Menu", false);
    SoundManager* s = load("Menu");
    SoundManager::playClick();
    s->playClickSound();
    // One click came through the static call and one through the instance. Both still sound
    // because no frame has run between them.
    EXPECT_EQ(s->soundSource->one_shots_playing(), 2u);
    s->onButtonClickSound(nullptr);  // no clip: nothing to play
    EXPECT_EQ(s->soundSource->one_shots_playing(), 2u);
    // Thirty frames are about 0.5 s.
    run(30);  // the 0.2 s click has ended
    EXPECT_EQ(s->soundSource->one_shots_playing(), 0u);
}

TEST_F(SoundManagerTest, MissingSourcesAreReportedByFieldName) {
    engine::SceneObject* o = engine().create_object("Bare");
    // Added with no fields set, so each source the manager needs is missing. The expected messages
    // carry the field name and the object's name, once each.
    SoundManager* s = o->add_component<SoundManager>();
    run(1);
    s->playClickSound();
    EXPECT_EQ(log_count("SoundManager.mainMenuSound is not set (\"Bare\")"), 1u);
    EXPECT_EQ(log_count("SoundManager.soundSource is not set (\"Bare\")"), 1u);
}

}  // namespace
