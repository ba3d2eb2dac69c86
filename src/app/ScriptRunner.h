#pragma once
// Scenario scripts: one command per line, run headless against the real registry and scenes.
// Every failed `expect` prints "FILE:LINE: expected ..., got ..."; a line that cannot be parsed
// or run, and a scene that does not load (asked for by the script or by the game), prints
// "FILE:LINE: ..." and stops the file, which counts as one more failure. Each real error line
// (not a diagnostic, see engine/Log.h) that no `expect log contains "TEXT"` of the file looks
// for counts as a failure too.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

struct ScriptResult {
    int passed = 0;
    int failed = 0;
    bool aborted = false;  // a line could not be parsed or run, or a scene did not load
    std::string stop;      // then: "FILE:LINE: why"
};

// A command a subsystem adds (e.g. "ads PROFILE"): returns "" or what went wrong.
using ScriptCommand = std::function<std::string(const std::vector<std::string>& args)>;
void add_script_command(std::string name, ScriptCommand command);

// An `expect KIND ...` (or `print KIND ...`) a subsystem adds. Gets the words after KIND and
// fills the result; returns "" or what could not be parsed.
struct ScriptCheck {
    bool ok = false;
    std::string label;     // "position Truck"
    std::string expected;  // "~= 0 0 40 (within 0.5)"
    std::string got;       // "[0.1, 0.4, 12.5]"
};
using ScriptCheckFn = std::function<std::string(const std::vector<std::string>& args, ScriptCheck& out)>;
void add_script_check(std::string kind, ScriptCheckFn check);

// Runs on each script's engine right after it is created (e.g. to add an engine system). A hook
// added again under the same name replaces the earlier one.
using ScriptEngineHook = std::function<void(engine::Engine&)>;
void add_script_engine_hook(std::string name, ScriptEngineHook hook);

// Runs the engine hooks on an engine that is not a script's (autoplay, replays), so it is set up
// as every headless run has it.
void run_script_engine_hooks(engine::Engine& engine);

// Runs on each script's engine after its last line, before the engine goes (e.g. to draw the
// final state). Same naming rule as the engine hooks.
void add_script_finish_hook(std::string name, ScriptEngineHook hook);

// Splits a line on blanks; "..." keeps blanks (\" and \\ escape inside quotes). `quoted` marks
// the words that were quoted. A '#' outside quotes starts a comment.
bool split_script_line(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted,
                       std::string& error);

// Runs one file in this process (the caller provides a fresh process and engine set-up).
ScriptResult run_script_file(const std::string& path, const std::string& assets_dir);

}  // namespace app
