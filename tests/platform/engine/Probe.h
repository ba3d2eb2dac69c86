/*
 * Supplies a test component whose lifecycle, trigger and Tick calls append "label:event" strings
 * to one process-wide journal, so a test can compare the order of events across objects.
 * register_probe must run before scene files can name the type or its fields, and a test clears
 * the journal when it wants to see only what follows.
 */
#pragma once
// A component that writes every moment it receives to a shared journal.

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"

namespace enginetest {

// A static inside an inline function is one vector for the whole program, built on first use.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

class Probe : public engine::Component {
public:
    std::string label = "probe";
    int count = 0;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Probe> peer;

    void on_create() override { note("create"); }
    void on_enable() override { note("enable"); }
    void on_start() override { note("start"); }
    void on_update() override {
        if (log_updates) note("update");
    }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }
    void on_trigger_enter(engine::SceneObject& other) override { note("enter " + other.name()); }

    void Tick() {
        ++count;
        note("Tick");
    }
    void Add(int n) { count += n; }

    // The text is taken by value so that the coroutine frame owns it: a reference could dangle by
    // the time the wait ends.
    engine::Sequence wait_then(double seconds, std::string what) {
        co_await engine::wait_seconds(seconds);
        note(what);
    }
    bool log_updates = false;

private:
    void note(const std::string& what) { journal().push_back(label + ":" + what); }
};

inline void register_probe() {
    engine::Registry::instance()
        .component<Probe>("Probe")
        .field("label", &Probe::label)
        .field("count", &Probe::count)
        .field("target", &Probe::target)
        .field("peer", &Probe::peer)
        .method("Tick", &Probe::Tick)
        .method("Add", &Probe::Add);
}

}  // namespace enginetest
