#include "app/ScriptRunner.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <sstream>
#include <thread>

#include "app/LineFile.h"
#include "platform/ads_sdk/ScreenAds.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/DataFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/engine/UI.h"
#include "platform/kits/Kits.h"

namespace app {

using engine::Json;

namespace {

// Real scripts are a few kilobytes with lines of a few hundred bytes; a test may hold a value of
// some hundred kilobytes on one line.
constexpr std::size_t kMaxScriptBytes = std::size_t{4} << 20;
constexpr std::size_t kMaxScriptLine = std::size_t{1} << 20;

std::map<std::string, ScriptCommand>& extra_commands() {
    static std::map<std::string, ScriptCommand> commands;
    return commands;
}

std::map<std::string, ScriptCheckFn>& extra_checks() {
    static std::map<std::string, ScriptCheckFn> checks;
    return checks;
}

std::map<std::string, ScriptEngineHook>& engine_hooks() {
    static std::map<std::string, ScriptEngineHook> hooks;
    return hooks;
}

std::map<std::string, ScriptEngineHook>& finish_hooks() {
    static std::map<std::string, ScriptEngineHook> hooks;
    return hooks;
}

constexpr double kFrame = 1.0 / 60.0;
constexpr double kDefaultWaitUntil = 10;  // seconds of wall-clock time
// The most frames one command may run: about 9 hours of game time.
constexpr long long kMaxFrames = 2'000'000;

// A script word as a value: quoted words are strings; others are JSON when they parse
// (numbers, true, false, null, [..]) and plain strings otherwise (enum members, "@id").
Json word_value(const std::string& word, bool quoted) {
    if (quoted) return Json(word);
    Json j;
    std::string error;  // nesting is bounded, so comparing and printing the value stay shallow
    if (engine::parse_json(word, j, error)) return j;
    return Json(word);
}

std::string show(const Json& j) {
    return engine::describe(j);
}

// Whole numbers and numbers of a script word, within [lo, hi]; false for anything else
// (trailing characters, not a number, out of range).
bool whole_number(const std::string& word, long long lo, long long hi, long long& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(word.c_str(), &end, 10);
    if (*end || errno == ERANGE || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool number(const std::string& word, double lo, double hi, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (*end || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

std::string whole_range_text(long long lo, long long hi) {
    return "from " + std::to_string(lo) + " to " + std::to_string(hi);
}

std::string range_text(double lo, double hi) {
    std::ostringstream s;
    s << "from " << lo << " to " << hi;
    return s.str();
}

bool split_type_member(const std::string& word, std::string& type, std::string& member) {
    const auto dot = word.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == word.size()) return false;
    type = word.substr(0, dot);
    member = word.substr(dot + 1);
    return true;
}

bool compare(const Json& a, const std::string& op, const Json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        const bool eq = static_cast<float>(x) == static_cast<float>(y) || x == y;
        if (op == "==") return eq;
        if (op == "!=") return !eq;
        if (op == "~=") return std::fabs(x - y) <= 1e-4;
        if (op == "<") return x < y && !eq;
        if (op == "<=") return x <= y || eq;
        if (op == ">") return x > y && !eq;
        if (op == ">=") return x >= y || eq;
        return false;
    }
    if (op == "==" || op == "~=") return a == b;
    if (op == "!=") return a != b;
    if (a.is_string() && b.is_string()) {
        const auto x = a.get<std::string>(), y = b.get<std::string>();
        if (op == "<") return x < y;
        if (op == "<=") return x <= y;
        if (op == ">") return x > y;
        if (op == ">=") return x >= y;
    }
    return false;
}

bool is_op(const std::string& w) {
    return w == "==" || w == "!=" || w == "<" || w == "<=" || w == ">" || w == ">=" || w == "~=";
}

// One line's words and which of them were quoted.
struct Words {
    const std::vector<std::string>& w;
    const std::vector<bool>& q;
    std::size_t size() const { return w.size(); }
    const std::string& operator[](std::size_t i) const { return w[i]; }
    const std::string* at(std::size_t i) const { return i < w.size() ? &w[i] : nullptr; }
};

// What an expression read: a value to compare with "OP VALUE", a truth (log and event lines),
// or, for a check a subsystem added, the whole outcome.
struct Reading {
    enum class Kind { Value, Truth, Decided } kind = Kind::Value;
    std::string label;
    Json value;
    std::size_t next = 0;  // the word after the expression
    bool ok = false;       // Truth and Decided
    std::string expected, got;
};

// A whole expectation: the reading and whether it holds, with the texts a message needs.
struct Outcome {
    bool ok = false;
    std::string label, expected, got;
};

class Runner;
using CommandFn = std::function<bool(Runner&, const Words&)>;
using ExpressionFn = std::function<bool(Runner&, const Words&, std::size_t at, Reading&)>;

class Runner {
public:
    Runner(std::string file, std::string assets);
    ScriptResult run();

private:
    void add_builtins();
    void add_subsystem_entries();

    bool run_line(const Words& w);
    // Counts a failure for each real error line (not a diagnostic) that no `expect log
    // contains` of the script looked for.
    void check_error_lines();
    // Reads the expression at w[at]; false after reporting a line that cannot be parsed.
    bool read(const Words& w, std::size_t at, Reading& r);
    // Reads an expression and what follows it up to `end` (OP VALUE for values).
    bool evaluate(const Words& w, std::size_t at, std::size_t end, Outcome& out);
    void count(const Outcome& o);

    // Commands.
    bool load(const Words& w);
    bool frames(const Words& w);
    bool wait(const Words& w);
    bool wait_until(const Words& w);
    bool call(const Words& w);
    bool set(const Words& w);
    bool click(const Words& w);
    bool hold(const Words& w);
    bool back(const Words& w);
    bool set_active(const Words& w);
    bool contact(const Words& w);
    bool prefs(const Words& w);
    bool time_scale(const Words& w);
    bool set_global(const Words& w);
    bool allow(const Words& w);
    bool expect(const Words& w, bool print);

    // Expressions.
    bool prefs_value(const Words& w, std::size_t at, Reading& r);
    bool object_state(const Words& w, std::size_t at, Reading& r);
    bool field_value(const Words& w, std::size_t at, Reading& r);
    bool global_value(const Words& w, std::size_t at, Reading& r);
    bool lines(const Words& w, std::size_t at, Reading& r);

    engine::SceneObject* object(const std::string& path);
    engine::Component* component(engine::SceneObject& o, const std::string& type);
    // The component named by PATH and Type.member (w[1], w[2]); nullptr after reporting.
    engine::Component* target(const Words& w, std::string& type, std::string& member);
    bool need(const Words& w, std::size_t n, const char* usage);
    bool fail_line(const std::string& message);
    // Runs frames; false (after reporting) when a scene load failed meanwhile.
    bool advance(long long frames);
    bool scene_loads_ok();
    engine::ReadContext value_context();

    std::string file_;
    std::string assets_;
    int line_ = 0;
    ScriptResult result_;
    std::size_t log_start_ = 0;
    // The texts that `expect log contains` looked for: an error line holding one was expected.
    std::vector<std::string> expected_lines_;
    std::uint64_t failed_loads_seen_ = 0;
    bool failed_loads_allowed_ = false;  // `allow failed-load`: logged, not a stop
    std::unique_ptr<engine::Engine> engine_;
    // The tables: one function per command and per expression, the built-ins and those that
    // subsystems add (a subsystem's entry never replaces a built-in one).
    std::map<std::string, CommandFn, std::less<>> commands_;
    std::map<std::string, ExpressionFn, std::less<>> expressions_;
};

Runner::Runner(std::string file, std::string assets) : file_(std::move(file)), assets_(std::move(assets)) {
    add_builtins();
    add_subsystem_entries();
}

void Runner::add_builtins() {
    commands_ = {
        {"load", &Runner::load},
        {"load-file", &Runner::load},
        {"frames", &Runner::frames},
        {"wait", &Runner::wait},
        {"wait-until", &Runner::wait_until},
        {"call", &Runner::call},
        {"set", &Runner::set},
        {"click", &Runner::click},
        {"press", &Runner::hold},
        {"release", &Runner::hold},
        {"back", &Runner::back},
        {"set-active", &Runner::set_active},
        {"trigger-enter", &Runner::contact},
        {"trigger-exit", &Runner::contact},
        {"collide", &Runner::contact},
        {"prefs", &Runner::prefs},
        {"time-scale", &Runner::time_scale},
        {"set-global", &Runner::set_global},
        {"allow", &Runner::allow},
        {"expect", [](Runner& r, const Words& w) { return r.expect(w, false); }},
        {"print", [](Runner& r, const Words& w) { return r.expect(w, true); }},
    };
    auto value = [](const char* label, Json (*get)(Runner&)) {
        return [label, get](Runner& r, const Words&, std::size_t at, Reading& out) {
            out.label = label;
            out.value = get(r);
            out.next = at + 1;
            return true;
        };
    };
    expressions_ = {
        {"prefs", &Runner::prefs_value},
        {"active", &Runner::object_state},
        {"self-active", &Runner::object_state},
        {"exists", &Runner::object_state},
        {"text", &Runner::object_state},
        {"fill", &Runner::object_state},
        {"field", &Runner::field_value},
        {"global", &Runner::global_value},
        {"scene", value("scene", [](Runner& r) { return Json(r.engine_->scene_name()); })},
        {"time-scale", value("time-scale", [](Runner& r) { return Json(r.engine_->time_scale()); })},
        {"log", &Runner::lines},
        {"events", &Runner::lines},
    };
}

void Runner::add_subsystem_entries() {
    for (const auto& [name, command] : extra_commands())
        commands_.emplace(name, [name = name, command = command](Runner& r, const Words& w) {
            const std::string err = command(std::vector<std::string>(w.w.begin() + 1, w.w.end()));
            if (!err.empty()) return r.fail_line(name + ": " + err);
            return r.advance(0);
        });
    for (const auto& [kind, check] : extra_checks())
        expressions_.emplace(kind, [check = check](Runner& r, const Words& w, std::size_t at, Reading& out) {
            // A subsystem's check takes every word after its name.
            ScriptCheck c;
            const std::string err = check(std::vector<std::string>(w.w.begin() + at + 1, w.w.end()), c);
            if (!err.empty()) return r.fail_line("cannot parse: " + err);
            out.kind = Reading::Kind::Decided;
            out.label = c.label;
            out.ok = c.ok;
            out.expected = c.expected;
            out.got = c.got;
            out.next = w.size();
            return true;
        });
}

bool Runner::fail_line(const std::string& message) {
    const std::string where = file_ + ":" + std::to_string(line_) + ": " + message;
    std::printf("%s\n", where.c_str());
    std::fflush(stdout);
    result_.aborted = true;
    if (result_.stop.empty()) result_.stop = where;
    return false;
}

bool Runner::need(const Words& w, std::size_t n, const char* usage) {
    if (w.size() == n) return true;
    return fail_line(std::string("cannot parse: usage: ") + usage);
}

bool Runner::scene_loads_ok() {
    if (engine_->failed_scene_loads() == failed_loads_seen_) return true;
    failed_loads_seen_ = engine_->failed_scene_loads();
    // Allowed, the failure stays in the log (its error line), where `expect log` finds it.
    if (failed_loads_allowed_) return true;
    return fail_line("a scene did not load: " + engine_->last_scene_load_failure());
}

bool Runner::allow(const Words& w) {
    if (w.size() != 2 || w[1] != "failed-load") return fail_line("cannot parse: usage: allow failed-load");
    failed_loads_allowed_ = true;
    return true;
}

bool Runner::advance(long long frames) {
    for (long long i = 0; i < frames; ++i) {
        engine_->tick(kFrame);
        if (!scene_loads_ok()) return false;
    }
    return scene_loads_ok();
}

engine::SceneObject* Runner::object(const std::string& path) {
    if (!path.empty() && path[0] == '@') return engine_->object_by_id(path.substr(1));
    return engine_->find_path(path);
}

engine::Component* Runner::component(engine::SceneObject& o, const std::string& type) {
    const engine::TypeInfo* want = engine::Registry::instance().type(type);
    if (!want) return nullptr;
    for (const auto& c : o.components()) {
        const engine::TypeInfo* t = c->type();
        if (t && t->is_a(*want) && !c->destroying()) return c.get();
    }
    return nullptr;
}

engine::Component* Runner::target(const Words& w, std::string& type, std::string& member) {
    if (!split_type_member(w[2], type, member)) {
        fail_line("cannot parse: expected Type.member, got \"" + w[2] + "\"");
        return nullptr;
    }
    if (!engine::Registry::instance().type(type)) {
        fail_line("unknown type \"" + type + "\"");
        return nullptr;
    }
    engine::SceneObject* o = object(w[1]);
    if (!o) {
        fail_line("no object \"" + w[1] + "\"");
        return nullptr;
    }
    engine::Component* c = component(*o, type);
    if (!c) fail_line("\"" + w[1] + "\" has no " + type);
    return c;
}

engine::ReadContext Runner::value_context() {
    engine::ReadContext ctx;
    ctx.file = file_ + ":" + std::to_string(line_);
    ctx.assets = engine_ ? engine_->scene_assets() : nullptr;  // values may name the scene's assets
    ctx.find_id = [this](std::string_view id) {
        engine::SceneObject* o = object("@" + std::string(id));
        return o ? o : object(std::string(id));
    };
    return ctx;
}

// ---- expressions -----------------------------------------------------------------------------

bool Runner::prefs_value(const Words& w, std::size_t at, Reading& r) {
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
    r.next = at + 3;
    return true;
}

bool Runner::object_state(const Words& w, std::size_t at, Reading& r) {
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

bool Runner::field_value(const Words& w, std::size_t at, Reading& r) {
    const std::string* path = w.at(at + 1);
    const std::string* member = w.at(at + 2);
    std::string type, name;
    if (!path || !member || !split_type_member(*member, type, name))
        return fail_line("cannot parse: usage: field PATH Type.field OP VALUE");
    r.label = "field " + *path + " " + *member;
    r.next = at + 3;
    engine::SceneObject* o = object(*path);
    engine::Component* c = o ? component(*o, type) : nullptr;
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

bool Runner::global_value(const Words& w, std::size_t at, Reading& r) {
    const std::string* name = w.at(at + 1);
    if (!name) return fail_line("cannot parse: usage: global NAME OP VALUE");
    const engine::GlobalInfo* g = engine::Registry::instance().find_global(*name);
    if (!g) return fail_line("unknown global \"" + *name + "\"");
    r.value = g->get();
    r.label = "global " + *name;
    r.next = at + 2;
    return true;
}

bool Runner::lines(const Words& w, std::size_t at, Reading& r) {
    const std::string& kind = w[at];
    const std::string* how = w.at(at + 1);
    const std::string* text = w.at(at + 2);
    if (!how || !text || (*how != "contains" && *how != "lacks"))
        return fail_line("cannot parse: usage: " + kind + " contains|lacks \"TEXT\"");
    bool has = false;
    if (kind == "log") {
        has = engine::Console::instance().contains(*text, log_start_);
        if (*how == "contains") expected_lines_.push_back(*text);
    } else if (auto* sink = dynamic_cast<platform::MemoryAnalyticsSink*>(platform::Analytics::sink())) {
        has = sink->contains(*text);
    }
    r.kind = Reading::Kind::Truth;
    r.ok = (*how == "contains") == has;
    r.value = r.ok;
    r.label = kind + " " + *how + " \"" + *text + "\"";
    r.got = *how == "contains" ? "no such line" : "such a line";
    r.next = at + 3;
    return true;
}

bool Runner::read(const Words& w, std::size_t at, Reading& r) {
    if (at >= w.size()) return fail_line("cannot parse: " + w[0] + " needs an expression");
    auto e = expressions_.find(w[at]);
    if (e == expressions_.end()) return fail_line("cannot parse: unknown expression \"" + w[at] + "\"");
    return e->second(*this, w, at, r);
}

bool Runner::evaluate(const Words& w, std::size_t at, std::size_t end, Outcome& out) {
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

void Runner::count(const Outcome& o) {
    if (o.ok) {
        ++result_.passed;
        return;
    }
    ++result_.failed;
    std::printf("%s:%d: expected %s%s%s, got %s\n", file_.c_str(), line_, o.label.c_str(),
                o.expected.empty() ? "" : " ", o.expected.c_str(), o.got.c_str());
    std::fflush(stdout);
}

// ---- commands --------------------------------------------------------------------------------

bool Runner::expect(const Words& w, bool print) {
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

bool Runner::wait_until(const Words& w) {
    // wait-until EXPR [SECONDS]: the last word is SECONDS when the expression ends before it.
    // A subsystem's check takes every word, so it waits the default time.
    if (w.size() < 2) return fail_line("cannot parse: usage: wait-until EXPR [SECONDS]");
    Reading probe;
    if (!read(w, 1, probe)) return false;
    std::size_t end = w.size();
    double seconds = kDefaultWaitUntil;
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
        if (o.ok || std::chrono::steady_clock::now() >= deadline) break;
        if (!advance(1)) return false;
        // Game time is simulated: give real work (a download, another thread) time to happen.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!o.ok) {
        std::ostringstream after;
        after << seconds;
        o.got += " after " + after.str() + " s";
    }
    count(o);
    return true;
}

bool Runner::load(const Words& w) {
    if (!need(w, 2, "load NAME | load-file PATH")) return false;
    // The load is asked for now and made in the next frame, where a file that does not build
    // fails it.
    bool ok = w[0] == "load" ? engine_->load_scene(w[1]) : engine_->load_scene_file(w[1]);
    if (ok) engine_->tick(kFrame);
    ok = ok && engine_->failed_scene_loads() == failed_loads_seen_;
    failed_loads_seen_ = engine_->failed_scene_loads();
    if (!ok && !failed_loads_allowed_)
        return fail_line("cannot load " + w[1] + ": " + engine_->last_scene_load_failure());
    return true;
}

bool Runner::frames(const Words& w) {
    if (!need(w, 2, "frames N")) return false;
    long long n = 0;
    if (!whole_number(w[1], 0, kMaxFrames, n))
        return fail_line("cannot parse: frames takes a whole number from 0 to " + std::to_string(kMaxFrames) +
                         ", got \"" + w[1] + "\"");
    return advance(n);
}

bool Runner::wait(const Words& w) {
    if (!need(w, 2, "wait SECONDS")) return false;
    const double max_seconds = kMaxFrames * kFrame;
    double s = 0;
    if (!number(w[1], 0, max_seconds, s))
        return fail_line("cannot parse: wait takes seconds " + range_text(0, max_seconds) + ", got \"" +
                         w[1] + "\"");
    return advance(static_cast<long long>(std::ceil(s / kFrame - 1e-6)));
}

bool Runner::call(const Words& w) {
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

bool Runner::set(const Words& w) {
    if (w.size() != 4) return fail_line("cannot parse: usage: set PATH Type.field VALUE");
    std::string type, member;
    engine::Component* c = target(w, type, member);
    if (!c) return false;
    const engine::FieldInfo* f = c->type()->field(member);
    if (!f) return fail_line(type + " has no field \"" + member + "\"");
    std::vector<std::string> errors;
    auto ctx = value_context();
    ctx.file = w[2];  // the line's own location comes with the failure
    ctx.errors = &errors;
    const engine::JsonDocument value = engine::JsonDocument::from_value(word_value(w[3], w.q[3]));
    if (!f->read(c, value.root(), ctx, "")) {
        std::string why = errors.empty() ? "bad value" : errors.front();
        if (why.rfind(ctx.file + ": /: ", 0) == 0) why = why.substr(ctx.file.size() + 5);
        return fail_line("set " + w[2] + ": " + why);
    }
    return true;
}

bool Runner::click(const Words& w) {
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
bool Runner::hold(const Words& w) {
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
bool Runner::back(const Words& w) {
    if (w.size() != 1) return fail_line("cannot parse: usage: back");
    engine::Input::set_key(engine::Key::Escape, true);
    const bool ok = advance(1);
    engine::Input::set_key(engine::Key::Escape, false);
    engine::Input::begin_frame();
    return ok;
}

bool Runner::set_active(const Words& w) {
    if (!need(w, 3, "set-active PATH true|false")) return false;
    engine::SceneObject* o = object(w[1]);
    if (!o) return fail_line("no object \"" + w[1] + "\"");
    if (w[2] != "true" && w[2] != "false") return fail_line("cannot parse: expected true or false");
    o->set_active(w[2] == "true");
    return advance(0);
}

bool Runner::contact(const Words& w) {
    if (!need(w, 3, "trigger-enter|trigger-exit|collide A B")) return false;
    engine::SceneObject* a = object(w[1]);
    engine::SceneObject* b = object(w[2]);
    if (!a || !b) return fail_line("no object \"" + (a ? w[2] : w[1]) + "\"");
    const std::string& cmd = w[0];
    auto deliver = [&cmd](engine::SceneObject& to, engine::SceneObject& other) {
        std::vector<engine::Component*> comps;
        for (const auto& c : to.components()) comps.push_back(c.get());
        const engine::Ref<engine::SceneObject> other_ref(&other);
        for (engine::Component* c : comps) {
            if (!c->is_active_and_enabled() || !other_ref) continue;
            if (cmd == "trigger-enter")
                c->on_trigger_enter(other);
            else if (cmd == "trigger-exit")
                c->on_trigger_exit(other);
            else
                c->on_collision_enter(other);
        }
    };
    const engine::Ref<engine::SceneObject> ra(a), rb(b);
    deliver(*a, *b);
    if (ra && rb) deliver(*b, *a);
    return advance(0);
}

bool Runner::prefs(const Words& w) {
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
            if (!whole_number(w[3], INT_MIN, INT_MAX, v))
                return fail_line("cannot parse: expected a whole number " +
                                 whole_range_text(INT_MIN, INT_MAX) + ", got \"" + w[3] + "\"");
            store.set_int(w[2], static_cast<int>(v));
        } else if (sub == "set-float") {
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

bool Runner::time_scale(const Words& w) {
    if (!need(w, 2, "time-scale NUMBER")) return false;
    double v = 0;
    if (!number(w[1], 0, engine::Engine::kMaxTimeScale, v))
        return fail_line("cannot parse: time-scale takes a number " +
                         range_text(0, engine::Engine::kMaxTimeScale) + ", got \"" + w[1] + "\"");
    engine_->set_time_scale(v);
    return true;
}

bool Runner::set_global(const Words& w) {
    if (!need(w, 3, "set-global NAME VALUE")) return false;
    const engine::GlobalInfo* g = engine::Registry::instance().find_global(w[1]);
    if (!g) return fail_line("unknown global \"" + w[1] + "\"");
    const std::string err = g->set(word_value(w[2], w.q[2]));
    if (!err.empty()) return fail_line("set-global " + w[1] + ": " + err);
    return advance(0);
}

void Runner::check_error_lines() {
    for (const std::string& text : engine::Console::instance().errors(log_start_)) {
        bool expected = false;
        for (const std::string& needle : expected_lines_)
            expected = expected || text.find(needle) != std::string::npos;
        if (expected) continue;
        ++result_.failed;
        std::printf("%s: an error line that no `expect log contains` looks for: %s\n", file_.c_str(),
                    text.c_str());
        std::fflush(stdout);
    }
}

bool Runner::run_line(const Words& w) {
    auto command = commands_.find(w[0]);
    if (command == commands_.end()) return fail_line("cannot parse: unknown command \"" + w[0] + "\"");
    return command->second(*this, w);
}

ScriptResult Runner::run() {
    std::vector<std::string> lines;
    std::string why;
    if (!read_lines(file_, kMaxScriptBytes, kMaxScriptLine, lines, why)) {
        result_.aborted = true;
        result_.stop = file_ + ":0: cannot read the script: " + why;
        std::printf("%s\n", result_.stop.c_str());
        return result_;
    }
    engine_ = std::make_unique<engine::Engine>(assets_);
    engine_->add_system(&kits::BackKeyInput::instance());
    for (const auto& [name, hook] : engine_hooks()) hook(*engine_);
    log_start_ = engine::Console::instance().size();
    for (const std::string& text : lines) {
        ++line_;
        std::vector<std::string> words;
        std::vector<bool> quoted;
        std::string error;
        if (!split_script_line(text, words, quoted, error)) {
            fail_line("cannot parse: " + error);
            break;
        }
        if (words.empty()) continue;
        if (!run_line(Words{words, quoted})) break;
    }
    // A stopped file has failed already; what it logged after is no news.
    if (!result_.aborted) check_error_lines();
    for (const auto& [name, hook] : finish_hooks()) hook(*engine_);
    engine_.reset();
    return result_;
}

}  // namespace

void add_script_command(std::string name, ScriptCommand command) {
    extra_commands()[std::move(name)] = std::move(command);
}

void add_script_check(std::string kind, ScriptCheckFn check) {
    extra_checks()[std::move(kind)] = std::move(check);
}

void add_script_engine_hook(std::string name, ScriptEngineHook hook) {
    engine_hooks()[std::move(name)] = std::move(hook);
}

void run_script_engine_hooks(engine::Engine& engine) {
    for (const auto& [name, hook] : engine_hooks()) hook(engine);
}

void add_script_finish_hook(std::string name, ScriptEngineHook hook) {
    finish_hooks()[std::move(name)] = std::move(hook);
}

bool split_script_line(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted,
                       std::string& error) {
    words.clear();
    quoted.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char ch = line[i];
        if (ch == ' ' || ch == '\t' || ch == '\r') {
            ++i;
            continue;
        }
        if (ch == '#') break;
        if (ch == '"') {
            std::string word;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    word += line[i + 1];
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                word += line[i++];
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
            words.push_back(word);
            quoted.push_back(true);
            continue;
        }
        std::string word;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        words.push_back(word);
        quoted.push_back(false);
    }
    return true;
}

ScriptResult run_script_file(const std::string& path, const std::string& assets_dir) {
    Runner runner(path, assets_dir);
    return runner.run();
}

}  // namespace app
