/*
 * Turns contacts with scene objects into level effects: a lost level, coins, checkpoint swaps and
 * sounds; a separate component fills an image over time. Checkpoint reacts to any object, while
 * the other contact handlers first filter by tag. Failure goes through GameController, whereas
 * coins are written straight to the preferences.
 */
#include "gameplay/LevelTriggers.h"

#include <string>

#include "gameplay/GameController.h"
#include "gameplay/KitLink.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Platform.h"
#include "platform/engine/Prefs.h"
#include "progress/ProgressKeys.h"

namespace {

constexpr int kCoinValue = 50;
constexpr int kEmojiChoices = 4;
// A fixed count, independent of the clip list: with only two clips, a pick of 2 is reported by
// play_pick and stays silent.
constexpr int kCheckpoint1Sounds = 3;

// Plays sound `index` of `clips` once on `s`; a pick beyond the list is reported, not played.
void play_pick(const engine::Component& owner, engine::AudioSource* s,
               const std::vector<std::shared_ptr<engine::AudioClip>>& clips, int index) {
    if (!s) return;
    if (index < 0 || index >= static_cast<int>(clips.size())) {
        engine::log_error(owner.type_name() + ".audioclip has no entry " + std::to_string(index) + " (\"" +
                          owner.object().path() + "\")");
        return;
    }
    s->play_one_shot(clips[index]);
}

}  // namespace

void levelFail::on_collision_enter(engine::SceneObject& other) {
    if (!other.compare_tag("Env")) return;
    // The follow camera is switched off even when no controller is there to fail the level.
    kit::disable_follow_camera();
    if (GameController* controller = GameController::instance.get())
        controller->levelFail(FailReason::Hazard);
}

void Coin::on_trigger_enter(engine::SceneObject& other) {
    if (!other.compare_tag("Player")) return;
    engine::set_active(MainPartical, false);
    engine::set_active(Partical, true);
    // Adds to the stored total, counting a missing entry as 0: the first coin stores 50, and 200
    // becomes 250.
    engine::Prefs::set_int(progress_keys::kCoins,
                           engine::Prefs::get_int(progress_keys::kCoins, 0) + kCoinValue);
}

void Checkpoint::on_trigger_enter(engine::SceneObject&) {
    engine::log_info("Activate");
    CheckpointActivated.invoke();
}

void NewCheckPoint::on_trigger_enter(engine::SceneObject& other) {
    if (!other.compare_tag("PlayerTruck")) return;
    // The upper bound is exclusive, so the pick is 0 to 3; a shorter Emoji list is caught by the
    // size check below.
    EmojiNum = engine::Random::range(0, kEmojiChoices);
    engine::set_active(Checkpoint1, false);
    if (EmojiNum < static_cast<int>(Emoji.size()))
        engine::set_active(Emoji[EmojiNum], true);
    else
        engine::log_error("NewCheckPoint.Emoji has no entry " + std::to_string(EmojiNum) + " (\"" +
                          object().path() + "\")");
    engine::set_active(Checkpoint2, true);
    // Follows the list's real size. If the list is empty, no index passes the bounds check in
    // play_pick, so nothing is played.
    audioclipNum = engine::Random::range(0, static_cast<int>(audioclip.size()));
    play_pick(*this, required(&NewCheckPoint::audioSource), audioclip, audioclipNum);
}

void NewCheckPoint1::on_trigger_enter(engine::SceneObject& other) {
    if (!other.compare_tag("Player")) return;
    engine::set_active(Checkpoint1, false);
    engine::set_active(Checkpoint2, true);
    audioclipNum = engine::Random::range(0, kCheckpoint1Sounds);
    play_pick(*this, required(&NewCheckPoint1::audioSource), audioclip, audioclipNum);
}

// Looks the components up once; without an Image, on_update returns at once each frame.
void PetrolFillingBar::on_start() {
    rectComponent = object().get_component<engine::RectLayout>();
    imageComp = object().get_component<engine::Image>();
}

void PetrolFillingBar::on_update() {
    engine::Image* image = imageComp.get();
    if (!image || image->fill_amount() == 1) return;
    // Scaling by frame time makes `speed` a fraction per second: 0.25 fills an empty bar in about
    // 4 s at any frame rate.
    image->set_fill_amount(image->fill_amount() + speed * static_cast<float>(engine::delta_time()));
}
