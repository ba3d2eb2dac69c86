/*
 * Runs a script file line by line against a fresh engine and returns what passed, failed or
 * stopped it. The Session constructor fills the command and expression tables, first with the
 * built-ins and then with what the `add_script_...` functions registered, so registration has to
 * come before the Session is made. `run` then reads the file, builds the engine, calls the engine
 * hooks and hands each split line to its table entry until one returns false. The registries are
 * shared by the whole process; the engine, counters and log position belong to one Session.
 */
#include "app/ScriptRunner.h"

#include <cstdio>
#include <memory>

#include "app/LineFile.h"
#include "app/ScriptSession.h"
#include "platform/engine/Log.h"
#include "platform/kits/Kits.h"

namespace app {

namespace {

// Real scripts are a few kilobytes with lines of a few hundred bytes; a test may hold a value of
// some hundred kilobytes on one line.
constexpr std::size_t kMaxScriptBytes = std::size_t{4} << 20;
constexpr std::size_t kMaxScriptLine = std::size_t{1} << 20;

// A function-local static is built on first use, so registering works even from another file's
// static initialiser, whatever order those run in.
std::map<std::string, ScriptCommand>& extra_commands() {
    static std::map<std::string, ScriptCommand> commands;
    return commands;
}

std::map<std::string, ScriptCheckFn>& extra_checks() {
    static std::map<std::string, ScriptCheckFn> checks;
    return checks;
}

// Being a std::map, it runs the hooks in order of their names, not in the order they were added.
std::map<std::string, ScriptEngineHook>& engine_hooks() {
    static std::map<std::string, ScriptEngineHook> hooks;
    return hooks;
}

std::map<std::string, ScriptEngineHook>& finish_hooks() {
    static std::map<std::string, ScriptEngineHook> hooks;
    return hooks;
}

}  // namespace

namespace script {

Session::Session(std::string file, std::string assets) : file_(std::move(file)), assets_(std::move(assets)) {
    add_builtins();
    add_subsystem_entries();
}

// Assigns both tables whole, so it must run before `add_subsystem_entries` or the added entries
// would be lost. Several words share one method, which looks at the word itself to tell them
// apart.
void Session::add_builtins() {
    commands_ = {
        {"load", &Session::load},
        {"load-file", &Session::load},
        {"frames", &Session::frames},
        {"wait", &Session::wait},
        {"wait-until", &Session::wait_until},
        {"call", &Session::call},
        {"set", &Session::set},
        {"click", &Session::click},
        {"press", &Session::hold},
        {"release", &Session::hold},
        {"back", &Session::back},
        {"set-active", &Session::set_active},
        {"trigger-enter", &Session::contact},
        {"trigger-exit", &Session::contact},
        {"collide", &Session::contact},
        {"prefs", &Session::prefs},
        {"time-scale", &Session::time_scale},
        {"set-global", &Session::set_global},
        {"allow", &Session::allow},
        {"expect", [](Session& r, const Words& w) { return r.expect(w, false); }},
        {"print", [](Session& r, const Words& w) { return r.expect(w, true); }},
    };
    // Wraps a getter that needs no further words. `get` is a plain function pointer, so the
    // lambdas passed in cannot capture, and `label` is kept as a pointer, so it must be a string
    // literal or live as long as the table.
    auto value = [](const char* label, Json (*get)(Session&)) {
        return [label, get](Session& r, const Words&, std::size_t at, Reading& out) {
            out.label = label;
            out.value = get(r);
            out.next = at + 1;
            return true;
        };
    };
    expressions_ = {
        {"prefs", &Session::prefs_value},
        {"active", &Session::object_state},
        {"self-active", &Session::object_state},
        {"exists", &Session::object_state},
        {"text", &Session::object_state},
        {"fill", &Session::object_state},
        {"field", &Session::field_value},
        {"global", &Session::global_value},
        {"scene", value("scene", [](Session& r) { return Json(r.engine_->scene_name()); })},
        {"time-scale", value("time-scale", [](Session& r) { return Json(r.engine_->time_scale()); })},
        {"log", &Session::lines},
        {"events", &Session::lines},
    };
}

// `emplace` leaves an existing key alone, so a built-in wins over a registered entry of the same
// name. The functions are copied, so a later registration does not reach this Session.
void Session::add_subsystem_entries() {
    for (const auto& [name, command] : extra_commands())
        commands_.emplace(name, [name = name, command = command](Session& r, const Words& w) {
            // The command gets the words after its name, without the flags that say which were
            // quoted.
            const std::string err = command(std::vector<std::string>(w.w.begin() + 1, w.w.end()));
            if (!err.empty()) return r.fail_line(name + ": " + err);
            return r.advance(0);
        });
    for (const auto& [kind, check] : extra_checks())
        expressions_.emplace(kind, [check = check](Session& r, const Words& w, std::size_t at, Reading& out) {
            // A subsystem's check takes every word after its name.
            ScriptCheck c;
            const std::string err = check(
                std::vector<std::string>(w.w.begin() + static_cast<std::ptrdiff_t>(at + 1), w.w.end()), c);
            if (!err.empty()) return r.fail_line("cannot parse: " + err);
            out.kind = Reading::Kind::Decided;
            out.label = c.label;
            out.ok = c.ok;
            out.expected = c.expected;
            out.got = c.got;
            // Claims the rest of the line, which satisfies the test in `evaluate` that no words
            // are left over.
            out.next = w.size();
            return true;
        });
}

// Always returns false, so a handler can report and leave in one statement. Each message is
// printed, but `stop` keeps the first, which is the cause.
bool Session::fail_line(const std::string& message) {
    const std::string where = file_ + ":" + std::to_string(line_) + ": " + message;
    std::printf("%s\n", where.c_str());
    std::fflush(stdout);
    result_.aborted = true;
    if (result_.stop.empty()) result_.stop = where;
    return false;
}

// `n` counts the command word too: `frames N` needs 2.
bool Session::need(const Words& w, std::size_t n, const char* usage) {
    if (w.size() == n) return true;
    return fail_line(std::string("cannot parse: usage: ") + usage);
}

bool Session::scene_loads_ok() {
    if (engine_->failed_scene_loads() == failed_loads_seen_) return true;
    // Brought up to date before the permission is looked at, so a failure is handled once, whether
    // it is allowed or not.
    failed_loads_seen_ = engine_->failed_scene_loads();
    // Allowed, the failure stays in the log (its error line), where `expect log` finds it.
    if (failed_loads_allowed_) return true;
    return fail_line("a scene did not load: " + engine_->last_scene_load_failure());
}

// Stops at the first frame with a scene load failure that is not allowed, leaving the other frames
// unrun. The check after the loop is what makes `advance(0)` useful: it catches a failure caused
// by the command itself.
bool Session::advance(long long frames) {
    for (long long i = 0; i < frames; ++i) {
        engine_->tick(kFrame);
        if (!scene_loads_ok()) return false;
    }
    return scene_loads_ok();
}

engine::SceneObject* Session::object(const std::string& path) {
    // "@door" looks up the id "door"; anything else is taken as a path.
    if (!path.empty() && path[0] == '@') return engine_->object_by_id(path.substr(1));
    return engine_->find_path(path);
}

engine::Component* Session::component(engine::SceneObject& o, const std::string& type) {
    const engine::TypeInfo* want = engine::Registry::instance().type(type);
    if (!want) return nullptr;
    for (const auto& c : o.components()) {
        const engine::TypeInfo* t = c->type();
        // A component of a derived type matches too, and the first match wins. One that is being
        // destroyed is passed over, so a replacement on the same object can be found.
        if (t && t->is_a(*want) && !c->destroying()) return c.get();
    }
    return nullptr;
}

// Reads w[1] and w[2], so callers must check the word count first. On null the failure has already
// been reported. The type is checked before the object, so a misspelt type is named as unknown and
// not as missing from the object.
engine::Component* Session::target(const Words& w, std::string& type, std::string& member) {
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

engine::ReadContext Session::value_context() {
    engine::ReadContext ctx;
    ctx.file = file_ + ":" + std::to_string(line_);
    ctx.assets = engine_ ? engine_->scene_assets() : nullptr;  // values may name the scene's assets
    // Tries the text as an id first and as a path second, so an id wins if both exist. The lambda
    // holds `this`, so the context must not outlive the Session.
    ctx.find_id = [this](std::string_view id) {
        engine::SceneObject* o = object("@" + std::string(id));
        return o ? o : object(std::string(id));
    };
    return ctx;
}

void Session::check_error_lines() {
    for (const std::string& text : engine::Console::instance().errors(log_start_)) {
        bool expected = false;
        for (const std::string& needle : expected_lines_)
            expected = expected || text.find(needle) != std::string::npos;
        if (expected) continue;
        // Counts as a failure without aborting, so every unexpected error line is listed. One
        // expected text found anywhere in the line is enough to excuse it.
        ++result_.failed;
        std::printf("%s: an error line that no `expect log contains` looks for: %s\n", file_.c_str(),
                    text.c_str());
        std::fflush(stdout);
    }
}

bool Session::run_line(const Words& w) {
    auto command = commands_.find(w[0]);
    if (command == commands_.end()) return fail_line("cannot parse: unknown command \"" + w[0] + "\"");
    return command->second(*this, w);
}

ScriptResult Session::run() {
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
    // Set after the hooks, so errors logged while the engine was being set up are not held against
    // the script.
    log_start_ = engine::Console::instance().size();
    for (const std::string& text : lines) {
        // Counted before blank lines are skipped, so messages carry the line's place in the file,
        // starting at 1.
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
    // Runs after a stopped script as well, and before the engine is destroyed, because the hooks
    // are given a reference to it.
    for (const auto& [name, hook] : finish_hooks()) hook(*engine_);
    engine_.reset();
    return result_;
}

}  // namespace script

void add_script_command(std::string name, ScriptCommand command) {
    // Registering a name again replaces the earlier command.
    extra_commands()[std::move(name)] = std::move(command);
}

void add_script_check(std::string kind, ScriptCheckFn check) {
    extra_checks()[std::move(kind)] = std::move(check);
}

void add_script_engine_hook(std::string name, ScriptEngineHook hook) {
    engine_hooks()[std::move(name)] = std::move(hook);
}

// Applies the registered hooks to an engine that the caller made, in the same order as `run` does
// for its own.
void run_script_engine_hooks(engine::Engine& engine) {
    for (const auto& [name, hook] : engine_hooks()) hook(engine);
}

void add_script_finish_hook(std::string name, ScriptEngineHook hook) {
    finish_hooks()[std::move(name)] = std::move(hook);
}

ScriptResult run_script_file(const std::string& path, const std::string& assets_dir) {
    script::Session runner(path, assets_dir);
    return runner.run();
}

}  // namespace app
