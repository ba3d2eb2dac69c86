#pragma once
// One scenario script being run: its engine, where it is, what it counted, and the tables of its
// commands and expressions. The runner's own sources (ScriptRunner, ScriptChecks, ScriptCommands,
// ScriptPlayerActions) share it; everyone else runs scripts through ScriptRunner.h.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "app/ScriptWords.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"

namespace app::script {

constexpr double kFrame = 1.0 / 60.0;
// The most frames one command may run: about 9 hours of game time.
constexpr long long kMaxFrames = 2'000'000;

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

class Session;
using CommandFn = std::function<bool(Session&, const Words&)>;
using ExpressionFn = std::function<bool(Session&, const Words&, std::size_t at, Reading&)>;

class Session {
public:
    Session(std::string file, std::string assets);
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

    // Commands (ScriptCommands.cpp; the player-like click, hold, back and contact in
    // ScriptPlayerActions.cpp; expect and wait_until with the checks).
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

    // Expressions (ScriptChecks.cpp).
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

}  // namespace app::script
