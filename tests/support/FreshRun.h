#pragma once
// Where a test of the game's components starts: the types it needs registered (each registering
// function runs once per process, however many tests and fixtures ask for it), a fresh
// memory-only preference store and an empty console.

#include <initializer_list>
#include <memory>
#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"

namespace testsupport {

using RegisterTypes = void (*)(engine::Registry&);

inline void register_once(std::initializer_list<RegisterTypes> registers) {
    static std::set<RegisterTypes> done;
    for (RegisterTypes r : registers)
        if (done.insert(r).second) r(engine::Registry::instance());
}

inline void fresh_run(std::initializer_list<RegisterTypes> registers) {
    register_once(registers);
    engine::Prefs::use(std::make_unique<engine::PrefsStore>());
    engine::Console::instance().clear();
}

}  // namespace testsupport
