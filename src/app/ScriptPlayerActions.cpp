// What a script does as a player would: taps and holds through the screen's layout, the back key,
// contacts between objects.

#include "app/ScriptSession.h"
#include "platform/ads_sdk/ScreenAds.h"
#include "platform/engine/Contacts.h"
#include "platform/engine/Input.h"
#include "platform/engine/UI.h"
#include "platform/engine/UiLayout.h"

namespace app::script {

bool Session::click(const Words& w) {
    if (!need(w, 2, "click PATH")) return false;
    engine::SceneObject* o = object(w[1]);
    if (!o) return fail_line("no object \"" + w[1] + "\"");
    auto* b = o->get_component<engine::Button>();
    if (!b) return fail_line("\"" + w[1] + "\" has no Button");
    // A player cannot tap a hidden, locked, covered or off-screen button; a script that checks the
    // lock says `expect field PATH Button.interactable == false`. The tap goes through the
    // screen's layout at the 1280x720 reference, as a finger's would.
    if (!o->active_in_hierarchy() || !b->enabled() || !b->interactable)
        return fail_line("click: \"" + w[1] + "\" is not active or not interactable");
    const engine::UiLayout layout = platform::ads::screen_layout(*engine_, 1280, 720);
    const auto at = layout.tap_point(*b);
    if (!at) return fail_line("click: \"" + w[1] + "\" is not on the screen");
    if (!layout.tappable(*b)) {
        const std::string over = layout.covered_by(*b);
        return fail_line("click: \"" + w[1] + "\" is covered by " +
                         (over.empty() ? "nothing that takes the press" : over));
    }
    engine::UiPointer().tap(layout, at->first, at->second);
    return advance(0);
}

// `press PATH` puts a finger down on a button and keeps it there; `release PATH` lifts it.
bool Session::hold(const Words& w) {
    const bool down = w[0] == "press";
    if (!need(w, 2, down ? "press PATH" : "release PATH")) return false;
    engine::SceneObject* o = object(w[1]);
    if (!o) return fail_line("no object \"" + w[1] + "\"");
    auto* b = o->get_component<engine::Button>();
    if (!b) return fail_line("\"" + w[1] + "\" has no Button");
    if (!b->hold(down)) return fail_line("press: \"" + w[1] + "\" is not active or not interactable");
    return advance(0);
}

// The back key as a keyboard gives it: Escape held for one frame, through the window's input path.
bool Session::back(const Words& w) {
    if (w.size() != 1) return fail_line("cannot parse: usage: back");
    engine::Input::set_key(engine::Key::Escape, true);
    const bool ok = advance(1);
    engine::Input::set_key(engine::Key::Escape, false);
    engine::Input::begin_frame();
    return ok;
}

// A contact between A and B, delivered as the physics world delivers a real one.
bool Session::contact(const Words& w) {
    if (!need(w, 3, "trigger-enter|trigger-exit|collide A B")) return false;
    engine::SceneObject* a = object(w[1]);
    engine::SceneObject* b = object(w[2]);
    if (!a || !b) return fail_line("no object \"" + (a ? w[2] : w[1]) + "\"");
    const engine::ContactMoment moment = w[0] == "trigger-enter"  ? engine::ContactMoment::TriggerEnter
                                         : w[0] == "trigger-exit" ? engine::ContactMoment::TriggerExit
                                                                  : engine::ContactMoment::CollisionEnter;
    engine::deliver_contact(moment, *a, *b);
    return advance(0);
}

}  // namespace app::script
