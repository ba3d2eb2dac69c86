/*
 * Reads the expressions of a script line and turns them into verdicts. `read` finds the handler
 * for a word, and the handler fills a Reading: either a value still to be compared or a verdict
 * already settled, with the index of the next unread word. `evaluate` makes an Outcome of it,
 * which `expect` and `wait_until` pass to `count`. A false return means the line was given up
 * through `fail_line` and the script stops; a check that merely does not hold returns true, so the
 * script goes on.
 */
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "app/ScriptSession.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UI.h"

namespace app::script {

namespace {

constexpr double kDefaultWaitUntil = 10;  // seconds of wall-clock time

}  // namespace

// A key that is not stored reads as a default-constructed Json, not as the getter's fallback, so a
// script can tell a missing key from a stored 0 or empty string.
bool Session::prefs_value(const Words& w, std::size_t at, Reading& r) {
    const std::string* type = w.at(at + 1);
    const std::string* key = w.at(at + 2);
    if (!type || !key) return fail_line("cannot parse: usage: prefs int|float|string KEY OP VALUE");
    auto& store = engine::Prefs::store();
    if (!store.has_key(*key))
        r.value = Json();
    else if (*type == "int")
        r.value = store.get_int(*key, 0);
    else if (*type == "float")
        r.value = store.get_float(*key, 0);
    else if (*type == "string")
        r.value = store.get_string(*key, "");
    else
        return fail_line("cannot parse: prefs type is int, float or string, got \"" + *type + "\"");
    r.label = "prefs " + *type + " " + *key;
    // `expect prefs int coins == 5` has at = 1, so next = 4 is the operator and next + 2 = 6 is
    // the word count `evaluate` asks for.
    r.next = at + 3;
    return true;
}

// A missing object or component reads as a text such as "no object" and does not stop the script,
// so `wait_until` can go on polling until the object appears.
bool Session::object_state(const Words& w, std::size_t at, Reading& r) {
    const std::string& kind = w[at];
    const std::string* path = w.at(at + 1);
    if (!path) return fail_line("cannot parse: " + kind + " needs a PATH");
    engine::SceneObject* o = object(*path);
    r.label = kind + " " + *path;
    r.next = at + 2;
    if (kind == "exists") {
        r.value = o != nullptr;
    } else if (!o) {
        r.value = "no object";
    } else if (kind == "active") {
        r.value = o->active_in_hierarchy();
    } else if (kind == "self-active") {
        r.value = o->active_self();
    } else if (kind == "text") {
        auto* t = o->get_component<engine::TextLabel>();
        // An Image is looked for before a Slider, so an object with both reports the Image's fill
        // amount.
        r.value = t ? Json(t->text) : Json("no TextLabel");
    } else if (auto* img = o->get_component<engine::Image>()) {
        r.value = img->fill_amount();
    } else if (auto* s = o->get_component<engine::Slider>()) {
        r.value = s->value();
    } else {
        r.value = "no Image or Slider";
    }
    return true;
}

bool Session::field_value(const Words& w, std::size_t at, Reading& r) {
    const std::string* path = w.at(at + 1);
    const std::string* member = w.at(at + 2);
    std::string type, name;
    if (!path || !member || !split_type_member(*member, type, name))
        return fail_line("cannot parse: usage: field PATH Type.field OP VALUE");
    r.label = "field " + *path + " " + *member;
    r.next = at + 3;
    engine::SceneObject* o = object(*path);
    engine::Component* c = o ? component(*o, type) : nullptr;
    // The field is looked up in the component's own type, which may derive from the type the
    // script named. Only an unknown field stops the script; a missing object or component may
    // still turn up.
    const engine::FieldInfo* f = c ? c->type()->field(name) : nullptr;
    if (!o)
        r.value = "no object";
    else if (!c)
        r.value = "no " + type;
    else if (!f)
        return fail_line(type + " has no field \"" + name + "\"");
    else
        r.value = f->write(c);
    return true;
}

bool Session::global_value(const Words& w, std::size_t at, Reading& r) {
    const std::string* name = w.at(at + 1);
    if (!name) return fail_line("cannot parse: usage: global NAME OP VALUE");
    const engine::GlobalInfo* g = engine::Registry::instance().find_global(*name);
    if (!g) return fail_line("unknown global \"" + *name + "\"");
    r.value = g->get();
    r.label = "global " + *name;
    r.next = at + 2;
    return true;
}

// Settles its own verdict, so no OP VALUE may follow. The log is searched from `log_start_`, which
// leaves out what was logged before the script's first line. For events, a sink that is not a
// MemoryAnalyticsSink leaves `has` false: `contains` fails and `lacks` holds.
bool Session::lines(const Words& w, std::size_t at, Reading& r) {
    const std::string& kind = w[at];
    const std::string* how = w.at(at + 1);
    const std::string* text = w.at(at + 2);
    if (!how || !text || (*how != "contains" && *how != "lacks"))
        return fail_line("cannot parse: usage: " + kind + " contains|lacks \"TEXT\"");
    bool has = false;
    if (kind == "log") {
        has = engine::Console::instance().contains(*text, log_start_);
        // Noted even when no line matches yet, because `check_error_lines` uses these texts at the
        // end of the script to tell expected errors from others. Polling adds duplicates, which
        // change nothing there.
        if (*how == "contains") expected_lines_.push_back(*text);
    } else if (auto* sink = dynamic_cast<platform::MemoryAnalyticsSink*>(platform::Analytics::sink())) {
        has = sink->contains(*text);
    }
    r.kind = Reading::Kind::Truth;
    // `lacks` with no match compares false == false and so holds.
    r.ok = (*how == "contains") == has;
    r.value = r.ok;
    r.label = kind + " " + *how + " \"" + *text + "\"";
    r.got = *how == "contains" ? "no such line" : "such a line";
    r.next = at + 3;
    return true;
}

bool Session::read(const Words& w, std::size_t at, Reading& r) {
    if (at >= w.size()) return fail_line("cannot parse: " + w[0] + " needs an expression");
    auto e = expressions_.find(w[at]);
    if (e == expressions_.end()) return fail_line("cannot parse: unknown expression \"" + w[at] + "\"");
    return e->second(*this, w, at, r);
}

bool Session::evaluate(const Words& w, std::size_t at, std::size_t end, Outcome& out) {
    Reading r;
    if (!read(w, at, r)) return false;
    out.label = r.label;
    if (r.kind != Reading::Kind::Value) {
        if (r.next != end) return fail_line("cannot parse: unexpected words after the expression");
        out.ok = r.ok;
        out.expected = r.expected;
        out.got = r.got;
        return true;
    }
    // The length test comes first: it guarantees that the operator and value exist before they are
    // indexed. For `expect active Door == true`, next is 3 and end is 5.
    if (r.next + 2 != end || !is_op(w[r.next]))
        return fail_line("cannot parse: expected \"OP VALUE\" after " + r.label +
                         " (OP: == != < <= > >= ~=)");
    const std::string& op = w[r.next];
    const Json expected = word_value(w[r.next + 1], w.q[r.next + 1]);
    out.ok = compare(r.value, op, expected);
    out.expected = op + " " + show(expected);
    out.got = show(r.value);
    return true;
}

void Session::count(const Outcome& o) {
    if (o.ok) {
        ++result_.passed;
        return;
    }
    ++result_.failed;
    std::printf("%s:%d: expected %s%s%s, got %s\n", file_.c_str(), line_, o.label.c_str(),
                o.expected.empty() ? "" : " ", o.expected.c_str(), o.got.c_str());
    // Flushed at once, so the message is out even if a later line brings the process down.
    std::fflush(stdout);
}

bool Session::expect(const Words& w, bool print) {
    if (w.size() < 2) return fail_line("cannot parse: " + w[0] + " needs an expression");
    if (print) {
        // `print EXPR` shows the value; `print EXPR OP VALUE` also says whether it holds.
        Reading r;
        if (!read(w, 1, r)) return false;
        if (r.kind == Reading::Kind::Value && r.next == w.size()) {
            std::printf("%s:%d: %s = %s\n", file_.c_str(), line_, r.label.c_str(), show(r.value).c_str());
            std::fflush(stdout);
            return true;
        }
        // The first reading supplies the value to show, and `evaluate` reads again for the
        // verdict; no frame runs in between. The verdict is printed but never counted.
        Outcome o;
        if (!evaluate(w, 1, w.size(), o)) return false;
        if (r.kind == Reading::Kind::Truth)
            std::printf("%s:%d: %s: %s\n", file_.c_str(), line_, o.label.c_str(), o.ok ? "yes" : "no");
        else
            std::printf("%s:%d: %s = %s (%s %s)\n", file_.c_str(), line_, o.label.c_str(),
                        r.kind == Reading::Kind::Decided ? r.got.c_str() : show(r.value).c_str(),
                        o.expected.c_str(), o.ok ? "holds" : "does not hold");
        std::fflush(stdout);
        return true;
    }
    Outcome o;
    if (!evaluate(w, 1, w.size(), o)) return false;
    count(o);
    return true;
}

bool Session::wait_until(const Words& w) {
    // wait-until EXPR [SECONDS]: the last word is SECONDS when the expression ends before it.
    // A subsystem's check takes every word, so it waits the default time.
    if (w.size() < 2) return fail_line("cannot parse: usage: wait-until EXPR [SECONDS]");
    Reading probe;
    if (!read(w, 1, probe)) return false;
    std::size_t end = w.size();
    double seconds = kDefaultWaitUntil;
    // A value is followed by OP VALUE, hence the 2. In `wait-until active Door == true 5` the
    // probe's next is 3, the expression ends at 5 and the line has 6 words, so the last one is
    // SECONDS.
    const std::size_t expression_end = probe.kind == Reading::Kind::Value ? probe.next + 2 : probe.next;
    if (probe.kind != Reading::Kind::Decided && w.size() == expression_end + 1) {
        if (!number(w[w.size() - 1], 0, 3600, seconds))
            return fail_line("cannot parse: wait-until takes SECONDS " + range_text(0, 3600) + ", got \"" +
                             w[w.size() - 1] + "\"");
        end = w.size() - 1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Outcome o;
    while (true) {
        if (!evaluate(w, 1, end, o)) return false;
        // Tested after evaluating and before advancing: a condition that already holds costs no
        // frame, and SECONDS of 0 still gets one look.
        if (o.ok || std::chrono::steady_clock::now() >= deadline) break;
        if (!advance(1)) return false;
        // Game time is simulated: give real work (a download, another thread) time to happen.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!o.ok) {
        std::ostringstream after;
        // A stream writes 10 as "10", where std::to_string would give "10.000000".
        after << seconds;
        o.got += " after " + after.str() + " s";
    }
    count(o);
    return true;
}

}  // namespace app::script
