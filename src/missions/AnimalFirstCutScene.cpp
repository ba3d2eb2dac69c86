/*
 * Shows a list of talking panels one after another on a timer. Enabling starts a sequence that
 * opens the canvas and enters calling, which resets num and starts the panel loop; that loop ends
 * in finish. The handle of the loop is kept in delay_ so that a restart can stop the earlier one.
 */
#include "missions/AnimalFirstCutScene.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {
constexpr double kOpenDelay = 2;  // seconds before the canvas opens
constexpr double kPanelTime = 5;  // seconds each panel stays
}  // namespace

void AnimalFirstCutScene::on_enable() {
    start_sequence(start());
}

engine::Sequence AnimalFirstCutScene::start() {
    co_await engine::wait_seconds(kOpenDelay);
    set_active_required(&AnimalFirstCutScene::canvas, true);
    calling();
}

void AnimalFirstCutScene::calling() {
    allFalse();
    // A second chain would advance the panels twice as fast.
    stop_sequence(delay_);
    num = 0;
    // Panel 0 is shown without a range check, so an empty list has to end the scene here.
    if (talkingConversation.empty()) {
        engine::log_error("AnimalFirstCutScene.talkingConversation has no panels (\"" + object().path() +
                          "\"); the cut scene ends");
        finish();
        return;
    }
    show_panel(0);
    delay_ = start_sequence(delay());
}

void AnimalFirstCutScene::allFalse() {
    for (const auto& panel : talkingConversation) engine::set_active(panel, false);
}

// With three panels, num is 0 at once, 1 after 5 s and 2 after 10 s; at 15 s it reaches 3, the
// loop ends and the scene closes with all panels hidden.
engine::Sequence AnimalFirstCutScene::delay() {
    while (true) {
        co_await engine::wait_seconds(kPanelTime);
        allFalse();
        ++num;
        if (num >= static_cast<int>(talkingConversation.size())) break;
        show_panel(num);
    }
    finish();
}

// The index has to be in range; both callers make sure of that. An unset entry is logged and still
// takes its 5 s, with no panel on show.
void AnimalFirstCutScene::show_panel(int index) {
    if (engine::SceneObject* panel = talkingConversation[index].get())
        panel->set_active(true);
    else
        engine::log_error("AnimalFirstCutScene.talkingConversation[" + std::to_string(index) +
                          "] is not set (\"" + object().path() + "\")");
}

void AnimalFirstCutScene::finish() {
    set_active_required(&AnimalFirstCutScene::canvas, false);
    set_active_required(&AnimalFirstCutScene::fading, true);
}
