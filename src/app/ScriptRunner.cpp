#include "app/ScriptRunner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/analytics/Analytics.h"
#include "platform/engine/DataFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/engine/UI.h"

namespace app {

using engine::Json;

namespace {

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

struct Failure {
    std::string text;
};

class Runner {
public:
    Runner(std::string file, std::string assets) : file_(std::move(file)), assets_(std::move(assets)) {}
    ScriptResult run();

private:
    bool run_line(const std::vector<std::string>& w, const std::vector<bool>& q);
    bool command_expect(const std::vector<std::string>& w, const std::vector<bool>& q, bool print);
    bool evaluate(const std::vector<std::string>& w, std::size_t& at, Json& value, std::string& label);
    engine::SceneObject* object(const std::string& path);
    engine::Component* component(engine::SceneObject& o, const std::string& type);
    bool need(const std::vector<std::string>& w, std::size_t n, const char* usage);
    bool fail_line(const std::string& message);
    void advance(int frames);
    engine::ReadContext value_context();

    std::string file_;
    std::string assets_;
    int line_ = 0;
    ScriptResult result_;
    std::size_t log_start_ = 0;
    std::unique_ptr<engine::Engine> engine_;
};

bool Runner::fail_line(const std::string& message) {
    std::printf("%s:%d: %s\n", file_.c_str(), line_, message.c_str());
    std::fflush(stdout);
    result_.aborted = true;
    return false;
}

bool Runner::need(const std::vector<std::string>& w, std::size_t n, const char* usage) {
    if (w.size() == n) return true;
    return fail_line(std::string("cannot parse: usage: ") + usage);
}

void Runner::advance(int frames) {
    for (int i = 0; i < frames; ++i) engine_->tick(kFrame);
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

engine::ReadContext Runner::value_context() {
    engine::ReadContext ctx;
    ctx.file = file_ + ":" + std::to_string(line_);
    ctx.find_id = [this](std::string_view id) {
        engine::SceneObject* o = object("@" + std::string(id));
        return o ? o : object(std::string(id));
    };
    return ctx;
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

// Reads the left side of an expression: fills `value` and a `label` for messages.
bool Runner::evaluate(const std::vector<std::string>& w, std::size_t& at, Json& value, std::string& label) {
    const std::string kind = w[at];
    auto arg = [&](std::size_t k) -> const std::string* { return at + k < w.size() ? &w[at + k] : nullptr; };
    if (kind == "prefs") {
        const std::string* type = arg(1);
        const std::string* key = arg(2);
        if (!type || !key) return fail_line("cannot parse: usage: prefs int|float|string KEY OP VALUE");
        auto& store = engine::Prefs::store();
        if (!store.has_key(*key))
            value = Json();
        else if (*type == "int")
            value = store.get_int(*key, 0);
        else if (*type == "float")
            value = store.get_float(*key, 0);
        else if (*type == "string")
            value = store.get_string(*key, "");
        else
            return fail_line("cannot parse: prefs type is int, float or string, got \"" + *type + "\"");
        label = "prefs " + *type + " " + *key;
        at += 3;
        return true;
    }
    if (kind == "active" || kind == "self-active" || kind == "exists" || kind == "text" || kind == "fill") {
        const std::string* path = arg(1);
        if (!path) return fail_line("cannot parse: " + kind + " needs a PATH");
        engine::SceneObject* o = object(*path);
        label = kind + " " + *path;
        at += 2;
        if (kind == "exists") {
            value = o != nullptr;
            return true;
        }
        if (!o) {
            value = "no object";
            return true;
        }
        if (kind == "active")
            value = o->active_in_hierarchy();
        else if (kind == "self-active")
            value = o->active_self();
        else if (kind == "text") {
            auto* t = o->get_component<engine::TextLabel>();
            value = t ? Json(t->text) : Json("no TextLabel");
        } else {
            if (auto* img = o->get_component<engine::Image>())
                value = img->fill_amount();
            else if (auto* s = o->get_component<engine::Slider>())
                value = s->value();
            else
                value = "no Image or Slider";
        }
        return true;
    }
    if (kind == "field") {
        const std::string* path = arg(1);
        const std::string* member = arg(2);
        std::string type, name;
        if (!path || !member || !split_type_member(*member, type, name))
            return fail_line("cannot parse: usage: field PATH Type.field OP VALUE");
        label = "field " + *path + " " + *member;
        at += 3;
        engine::SceneObject* o = object(*path);
        engine::Component* c = o ? component(*o, type) : nullptr;
        const engine::FieldInfo* f = c ? c->type()->field(name) : nullptr;
        if (!o)
            value = "no object";
        else if (!c)
            value = "no " + type;
        else if (!f)
            return fail_line(type + " has no field \"" + name + "\"");
        else
            value = f->write(c);
        return true;
    }
    if (kind == "global") {
        const std::string* name = arg(1);
        if (!name) return fail_line("cannot parse: usage: global NAME OP VALUE");
        const engine::GlobalInfo* g = engine::Registry::instance().find_global(*name);
        if (!g) return fail_line("unknown global \"" + *name + "\"");
        value = g->get();
        label = "global " + *name;
        at += 2;
        return true;
    }
    if (kind == "scene") {
        value = engine_->scene_name();
        label = "scene";
        at += 1;
        return true;
    }
    if (kind == "time-scale") {
        value = engine_->time_scale();
        label = "time-scale";
        at += 1;
        return true;
    }
    if (kind == "log" || kind == "events") {
        const std::string* how = arg(1);
        const std::string* text = arg(2);
        if (!how || !text || (*how != "contains" && *how != "lacks"))
            return fail_line("cannot parse: usage: " + kind + " contains|lacks \"TEXT\"");
        bool has = false;
        if (kind == "log") {
            has = engine::Console::instance().contains(*text, log_start_);
        } else if (auto* sink = dynamic_cast<platform::MemoryAnalyticsSink*>(platform::Analytics::sink())) {
            has = sink->contains(*text);
        }
        value = (*how == "contains") == has;
        label = kind + " " + *how + " \"" + *text + "\"";
        at += 3;
        return true;
    }
    return fail_line("cannot parse: unknown expression \"" + kind + "\"");
}

bool Runner::command_expect(const std::vector<std::string>& w, const std::vector<bool>& q, bool print) {
    if (w.size() < 2) return fail_line("cannot parse: " + w[0] + " needs an expression");
    if (auto it = extra_checks().find(w[1]); it != extra_checks().end()) {
        ScriptCheck check;
        const std::string err = it->second(std::vector<std::string>(w.begin() + 2, w.end()), check);
        if (!err.empty()) return fail_line("cannot parse: " + err);
        if (print) {
            std::printf("%s:%d: %s = %s (%s %s)\n", file_.c_str(), line_, check.label.c_str(),
                        check.got.c_str(), check.expected.c_str(), check.ok ? "holds" : "does not hold");
        } else if (check.ok) {
            ++result_.passed;
        } else {
            ++result_.failed;
            std::printf("%s:%d: expected %s %s, got %s\n", file_.c_str(), line_, check.label.c_str(),
                        check.expected.c_str(), check.got.c_str());
        }
        std::fflush(stdout);
        return true;
    }
    std::size_t at = 1;
    Json value;
    std::string label;
    if (!evaluate(w, at, value, label)) return false;
    const bool truth_only = w[1] == "log" || w[1] == "events";
    if (truth_only) {
        if (at != w.size()) return fail_line("cannot parse: unexpected words after the expression");
        if (print) {
            std::printf("%s:%d: %s: %s\n", file_.c_str(), line_, label.c_str(),
                        value.get<bool>() ? "yes" : "no");
            return true;
        }
        if (value.get<bool>()) {
            ++result_.passed;
        } else {
            ++result_.failed;
            std::printf("%s:%d: expected %s, got %s\n", file_.c_str(), line_, label.c_str(),
                        w[2] == "contains" ? "no such line" : "such a line");
        }
        return true;
    }
    if (print && at == w.size()) {
        std::printf("%s:%d: %s = %s\n", file_.c_str(), line_, label.c_str(), show(value).c_str());
        return true;
    }
    if (at + 2 != w.size() || !is_op(w[at]))
        return fail_line("cannot parse: expected \"OP VALUE\" after " + label + " (OP: == != < <= > >= ~=)");
    const std::string& op = w[at];
    const Json expected = word_value(w[at + 1], q[at + 1]);
    const bool ok = compare(value, op, expected);
    if (print) {
        std::printf("%s:%d: %s = %s (%s %s %s)\n", file_.c_str(), line_, label.c_str(), show(value).c_str(),
                    op.c_str(), show(expected).c_str(), ok ? "holds" : "does not hold");
        return true;
    }
    if (ok) {
        ++result_.passed;
    } else {
        ++result_.failed;
        std::printf("%s:%d: expected %s %s %s, got %s\n", file_.c_str(), line_, label.c_str(), op.c_str(),
                    show(expected).c_str(), show(value).c_str());
    }
    std::fflush(stdout);
    return true;
}

bool Runner::run_line(const std::vector<std::string>& w, const std::vector<bool>& q) {
    const std::string& cmd = w[0];
    if (cmd == "load" || cmd == "load-file") {
        if (!need(w, 2, "load NAME | load-file PATH")) return false;
        const bool ok = cmd == "load" ? engine_->load_scene(w[1]) : engine_->load_scene_file(w[1]);
        advance(1);
        if (!ok) return fail_line("cannot load " + w[1]);
        return true;
    }
    if (cmd == "frames") {
        if (!need(w, 2, "frames N")) return false;
        char* end = nullptr;
        const long n = std::strtol(w[1].c_str(), &end, 10);
        if (*end || n < 0)
            return fail_line("cannot parse: frames takes a whole number, got \"" + w[1] + "\"");
        advance(static_cast<int>(n));
        return true;
    }
    if (cmd == "wait") {
        if (!need(w, 2, "wait SECONDS")) return false;
        char* end = nullptr;
        const double s = std::strtod(w[1].c_str(), &end);
        if (*end || s < 0) return fail_line("cannot parse: wait takes seconds, got \"" + w[1] + "\"");
        advance(static_cast<int>(std::ceil(s / kFrame - 1e-6)));
        return true;
    }
    if (cmd == "call" || cmd == "set") {
        if (w.size() != (cmd == "set" ? 4u : 3u) && !(cmd == "call" && w.size() == 4))
            return fail_line(cmd == "set" ? "cannot parse: usage: set PATH Type.field VALUE"
                                          : "cannot parse: usage: call PATH Type.method [ARG]");
        std::string type, member;
        if (!split_type_member(w[2], type, member))
            return fail_line("cannot parse: expected Type.member, got \"" + w[2] + "\"");
        if (!engine::Registry::instance().type(type)) return fail_line("unknown type \"" + type + "\"");
        engine::SceneObject* o = object(w[1]);
        if (!o) return fail_line("no object \"" + w[1] + "\"");
        engine::Component* c = component(*o, type);
        if (!c) return fail_line("\"" + w[1] + "\" has no " + type);
        if (cmd == "set") {
            const engine::FieldInfo* f = c->type()->field(member);
            if (!f) return fail_line(type + " has no field \"" + member + "\"");
            std::vector<std::string> errors;
            auto ctx = value_context();
            ctx.errors = &errors;
            if (!f->read(c, word_value(w[3], q[3]), ctx, "/" + member))
                return fail_line(errors.empty() ? "bad value" : errors.front());
            return true;
        }
        const engine::MethodInfo* m = c->type()->method(member);
        if (!m) return fail_line(type + " has no method \"" + member + "\"");
        engine::MethodArg arg;
        if (w.size() == 4) {
            arg.value = word_value(w[3], q[3]);
            if (m->arg == engine::ArgKind::Object) {
                arg.object = engine::Ref<engine::SceneObject>(object(w[3]));
                if (!arg.object) return fail_line("no object \"" + w[3] + "\"");
            }
        } else if (m->arg != engine::ArgKind::None) {
            return fail_line(type + "." + member + " takes an argument");
        }
        m->call(*c, arg);
        return true;
    }
    if (cmd == "click") {
        if (!need(w, 2, "click PATH")) return false;
        engine::SceneObject* o = object(w[1]);
        if (!o) return fail_line("no object \"" + w[1] + "\"");
        auto* b = o->get_component<engine::Button>();
        if (!b) return fail_line("\"" + w[1] + "\" has no Button");
        if (!b->click()) engine::log_info("click: \"" + w[1] + "\" is not active or not interactable");
        return true;
    }
    if (cmd == "set-active") {
        if (!need(w, 3, "set-active PATH true|false")) return false;
        engine::SceneObject* o = object(w[1]);
        if (!o) return fail_line("no object \"" + w[1] + "\"");
        if (w[2] != "true" && w[2] != "false") return fail_line("cannot parse: expected true or false");
        o->set_active(w[2] == "true");
        return true;
    }
    if (cmd == "trigger-enter" || cmd == "trigger-exit" || cmd == "collide") {
        if (!need(w, 3, "trigger-enter|trigger-exit|collide A B")) return false;
        engine::SceneObject* a = object(w[1]);
        engine::SceneObject* b = object(w[2]);
        if (!a || !b) return fail_line("no object \"" + (a ? w[2] : w[1]) + "\"");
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
        return true;
    }
    if (cmd == "prefs") {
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
            engine::Prefs::use(std::make_unique<engine::PrefsStore>(w[2]));
        } else if (sub == "set-int" || sub == "set-float" || sub == "set-string") {
            if (!need(w, 4, "prefs set-int|set-float|set-string KEY VALUE")) return false;
            char* end = nullptr;
            if (sub == "set-int") {
                const long v = std::strtol(w[3].c_str(), &end, 10);
                if (*end || w[3].empty())
                    return fail_line("cannot parse: expected an integer, got \"" + w[3] + "\"");
                store.set_int(w[2], static_cast<int>(v));
            } else if (sub == "set-float") {
                const double v = std::strtod(w[3].c_str(), &end);
                if (*end || w[3].empty())
                    return fail_line("cannot parse: expected a number, got \"" + w[3] + "\"");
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
    if (cmd == "time-scale") {
        if (!need(w, 2, "time-scale NUMBER")) return false;
        char* end = nullptr;
        const double v = std::strtod(w[1].c_str(), &end);
        if (*end || w[1].empty()) return fail_line("cannot parse: expected a number, got \"" + w[1] + "\"");
        engine_->set_time_scale(v);
        return true;
    }
    if (cmd == "set-global") {
        if (!need(w, 3, "set-global NAME VALUE")) return false;
        const engine::GlobalInfo* g = engine::Registry::instance().find_global(w[1]);
        if (!g) return fail_line("unknown global \"" + w[1] + "\"");
        const std::string err = g->set(word_value(w[2], q[2]));
        if (!err.empty()) return fail_line("set-global " + w[1] + ": " + err);
        return true;
    }
    if (cmd == "expect" || cmd == "print") return command_expect(w, q, cmd == "print");
    if (auto it = extra_commands().find(cmd); it != extra_commands().end()) {
        const std::vector<std::string> args(w.begin() + 1, w.end());
        const std::string err = it->second(args);
        if (!err.empty()) return fail_line(cmd + ": " + err);
        return true;
    }
    return fail_line("cannot parse: unknown command \"" + cmd + "\"");
}

ScriptResult Runner::run() {
    std::ifstream in(file_);
    if (!in) {
        std::printf("%s:0: cannot read the file\n", file_.c_str());
        result_.aborted = true;
        return result_;
    }
    engine_ = std::make_unique<engine::Engine>(assets_);
    for (const auto& [name, hook] : engine_hooks()) hook(*engine_);
    log_start_ = engine::Console::instance().size();
    std::string text;
    while (std::getline(in, text)) {
        ++line_;
        std::vector<std::string> words;
        std::vector<bool> quoted;
        std::string error;
        if (!split_script_line(text, words, quoted, error)) {
            fail_line("cannot parse: " + error);
            break;
        }
        if (words.empty()) continue;
        if (!run_line(words, quoted)) break;
    }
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
