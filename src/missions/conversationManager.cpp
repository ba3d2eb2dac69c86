#include "missions/conversationManager.h"

#include "gameplay/GameController.h"
#include "gameplay/levelManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

namespace {
constexpr double kLineTime = 4;  // seconds each line stays
constexpr std::size_t kLines = 3;
}  // namespace

void conversationManager::on_start() {
    if (allConversation.empty())
        engine::log_error("conversationManager.allConversation has no lines (\"" + object().path() +
                          "\"); the call ends without words");
    show_line(0);
    start_sequence(delay());
}

void conversationManager::show_line(std::size_t index) {
    // A list shorter than three leaves the previous line on the label, and the call still lasts 3
    // x 4 = 12 s.
    if (index >= allConversation.size()) return;
    if (engine::TextLabel* label = required(&conversationManager::conversation))
        label->set_text(allConversation[index]);
}

engine::Sequence conversationManager::delay() {
    for (std::size_t line = 1; line < kLines; ++line) {
        co_await engine::wait_seconds(kLineTime);
        show_line(line);
    }
    co_await engine::wait_seconds(kLineTime);
    const int mode = engine::Prefs::get_int("Mode", 0);
    if (GameController* gc = GameController::instance.get()) {
        const int level = gc->levelID;
        // The level is checked against the list of its own mode before indexing, so an ID outside
        // it hides nothing.
        if (mode == 1 && level >= 0 && level < static_cast<int>(gc->levels.size()))
            engine::set_active(gc->levels[level].LevelObject, false);
        if (mode == 6 && level >= 0 && level < static_cast<int>(gc->levelsHeleped.size()))
            engine::set_active(gc->levelsHeleped[level].levelTask, false);
    }
    if (levelManager* manager = levelManager::instance.get()) {
        manager->callDone();
        manager->truckEnter = true;
    }
}
