/*
 * Carries out the script commands that load scenes, let game time pass or change the game's state
 * directly. The handlers check their words first, then act on the engine, a component found by
 * `target`, a registered global or the prefs store. Several finish with `advance(0)`, which runs
 * no frame but still notices a scene load that failed during the action. False means that
 * `fail_line` has reported the reason, and it ends the script.
 */
#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "app/ScriptSession.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

namespace app::script {

bool Session::load(const Words& w) {
    if (!need(w, 2, "load NAME | load-file PATH")) return false;
    // The load is asked for now and made in the next frame, where a file that does not build
    // fails it.
    bool ok = w[0] == "load" ? engine_->load_scene(w[1]) : engine_->load_scene_file(w[1]);
    // Ticks the engine directly, not through `advance`, so that a failure is reported below with
    // the name the script asked for.
    if (ok) engine_->tick(kFrame);
    ok = ok && engine_->failed_scene_loads() == failed_loads_seen_;
    // Taken over even when the load failed, so the next `advance` does not report the same failure
    // again.
    failed_loads_seen_ = engine_->failed_scene_loads();
    if (!ok && !failed_loads_allowed_)
        return fail_line("cannot load " + w[1] + ": " + engine_->last_scene_load_failure());
    return true;
}

bool Session::frames(const Words& w) {
    if (!need(w, 2, "frames N")) return false;
    long long n = 0;
    if (!whole_number(w[1], 0, kMaxFrames, n))
        return fail_line("cannot parse: frames takes a whole number from 0 to " + std::to_string(kMaxFrames) +
                         ", got \"" + w[1] + "\"");
    return advance(n);
}

bool Session::wait(const Words& w) {
    if (!need(w, 2, "wait SECONDS")) return false;
    const double max_seconds = kMaxFrames * kFrame;
    double s = 0;
    if (!number(w[1], 0, max_seconds, s))
        return fail_line("cannot parse: wait takes seconds " + range_text(0, max_seconds) + ", got \"" +
                         w[1] + "\"");
    // Rounds up to whole frames, with a small allowance for floating-point error: a quotient of
    // 3.0000000004 gives 3 frames, not 4, while 3.2 still gives 4. A wait of 0 gives 0 frames.
    return advance(static_cast<long long>(std::ceil(s / kFrame - 1e-6)));
}

// ARG may be left out only for a method that takes none. Where the method takes an object, the
// word is also resolved as a path or @id, and the object has to exist.
bool Session::call(const Words& w) {
    if (w.size() != 3 && w.size() != 4) return fail_line("cannot parse: usage: call PATH Type.method [ARG]");
    std::string type, member;
    engine::Component* c = target(w, type, member);
    if (!c) return false;
    const engine::MethodInfo* m = c->type()->method(member);
    if (!m) return fail_line(type + " has no method \"" + member + "\"");
    engine::MethodArg arg;
    if (w.size() == 4) {
        arg.value = word_value(w[3], w.q[3]);
        if (m->arg == engine::ArgKind::Object) {
            arg.object = engine::Ref<engine::SceneObject>(object(w[3]));
            if (!arg.object) return fail_line("no object \"" + w[3] + "\"");
        }
    } else if (m->arg != engine::ArgKind::None) {
        return fail_line(type + "." + member + " takes an argument");
    }
    m->call(*c, arg);
    return advance(0);
}

bool Session::set(const Words& w) {
    if (w.size() != 4) return fail_line("cannot parse: usage: set PATH Type.field VALUE");
    std::string type, member;
    engine::Component* c = target(w, type, member);
    if (!c) return false;
    const engine::FieldInfo* f = c->type()->field(member);
    if (!f) return fail_line(type + " has no field \"" + member + "\"");
    // Collects the reader's messages here so that the first can be put into the one failure line.
    // The context points to this local list, so it must not be used after the method returns.
    std::vector<std::string> errors;
    auto ctx = value_context();
    ctx.file = w[2];  // the line's own location comes with the failure
    ctx.errors = &errors;
    const engine::JsonDocument value = engine::JsonDocument::from_value(word_value(w[3], w.q[3]));
    if (!f->read(c, value.root(), ctx, "")) {
        std::string why = errors.empty() ? "bad value" : errors.front();
        // Strips the location the reader puts in front, where 5 is the length of ": /: ". With
        // w[2] "Door.speed", the message "Door.speed: /: bad number" becomes "bad number", and the
        // failure line names the field once.
        if (why.rfind(ctx.file + ": /: ", 0) == 0) why = why.substr(ctx.file.size() + 5);
        return fail_line("set " + w[2] + ": " + why);
    }
    return true;
}

bool Session::set_active(const Words& w) {
    if (!need(w, 3, "set-active PATH true|false")) return false;
    engine::SceneObject* o = object(w[1]);
    if (!o) return fail_line("no object \"" + w[1] + "\"");
    if (w[2] != "true" && w[2] != "false") return fail_line("cannot parse: expected true or false");
    o->set_active(w[2] == "true");
    return advance(0);
}

// Each sub-command that succeeds reaches the commit at the end, so its change is committed before
// the next script line runs.
bool Session::prefs(const Words& w) {
    if (w.size() < 2)
        return fail_line("cannot parse: usage: prefs set-int|set-float|set-string|delete|clear|file ...");
    auto& store = engine::Prefs::store();
    const std::string& sub = w[1];
    if (sub == "clear") {
        if (!need(w, 2, "prefs clear")) return false;
        store.clear();
    } else if (sub == "delete") {
        if (!need(w, 3, "prefs delete KEY")) return false;
        store.delete_key(w[2]);
    } else if (sub == "file") {
        if (!need(w, 3, "prefs file PATH")) return false;
        // Commit first: a store reopened on the same file must see every write made so far.
        engine::Prefs::commit();
        const std::size_t before = engine::Console::instance().size();
        engine::Prefs::use(std::make_unique<engine::PrefsStore>(w[2]));
        if (!engine::Prefs::store().is_persistent()) {
            // The store has said why on the console; repeat it at the line.
            std::string why;
            const auto all = engine::Console::instance().lines();
            // The console's size also counts lines it no longer keeps, so `before` has to be
            // shifted to index the kept ones. With before = 1200, size 1203 and 1000 lines kept,
            // 203 were dropped and the search starts at 997, the first of the three new lines. If
            // `before` itself lies among the dropped lines it starts at 0, which avoids unsigned
            // wrap-around.
            const std::size_t dropped = engine::Console::instance().size() - all.size();
            for (std::size_t i = before > dropped ? before - dropped : 0; i < all.size(); ++i)
                if (all[i].level == engine::LogLevel::Error) why += (why.empty() ? "" : "; ") + all[i].text;
            return fail_line("prefs file: the store \"" + w[2] + "\" cannot be opened" +
                             (why.empty() ? std::string() : ": " + why));
        }
    } else if (sub == "set-int" || sub == "set-float" || sub == "set-string") {
        if (!need(w, 4, "prefs set-int|set-float|set-string KEY VALUE")) return false;
        if (sub == "set-int") {
            long long v = 0;
            // The range check makes the narrowing to int below lossless.
            if (!whole_number(w[3], INT_MIN, INT_MAX, v))
                return fail_line("cannot parse: expected a whole number " +
                                 whole_range_text(INT_MIN, INT_MAX) + ", got \"" + w[3] + "\"");
            store.set_int(w[2], static_cast<int>(v));
        } else if (sub == "set-float") {
            // Bounded by float's range although parsed as double, since converting a larger double
            // to float is undefined.
            const double max = std::numeric_limits<float>::max();
            double v = 0;
            if (!number(w[3], -max, max, v))
                return fail_line("cannot parse: expected a number " + range_text(-max, max) + ", got \"" +
                                 w[3] + "\"");
            store.set_float(w[2], static_cast<float>(v));
        } else {
            store.set_string(w[2], w[3]);
        }
    } else {
        return fail_line("cannot parse: unknown prefs command \"" + sub + "\"");
    }
    engine::Prefs::commit();  // `prefs file` has replaced `store`
    return true;
}

bool Session::time_scale(const Words& w) {
    if (!need(w, 2, "time-scale NUMBER")) return false;
    double v = 0;
    if (!number(w[1], 0, engine::Engine::kMaxTimeScale, v))
        return fail_line("cannot parse: time-scale takes a number " +
                         range_text(0, engine::Engine::kMaxTimeScale) + ", got \"" + w[1] + "\"");
    engine_->set_time_scale(v);
    return true;
}

bool Session::set_global(const Words& w) {
    if (!need(w, 3, "set-global NAME VALUE")) return false;
    const engine::GlobalInfo* g = engine::Registry::instance().find_global(w[1]);
    if (!g) return fail_line("unknown global \"" + w[1] + "\"");
    // The setter answers with an empty string on success, otherwise with the reason it refused the
    // value.
    const std::string err = g->set(word_value(w[2], w.q[2]));
    if (!err.empty()) return fail_line("set-global " + w[1] + ": " + err);
    return advance(0);
}

bool Session::allow(const Words& w) {
    if (w.size() != 2 || w[1] != "failed-load") return fail_line("cannot parse: usage: allow failed-load");
    // Nothing here clears the flag, so it holds for the rest of the script, while loads on earlier
    // lines stay strict. Put it before the load that is meant to fail.
    failed_loads_allowed_ = true;
    return true;
}

}  // namespace app::script
