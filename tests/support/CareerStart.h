#pragma once
// A fresh run that enters career level 1: every type registered, a memory-only preference store,
// mode 1 picked and its first level current, no navigation cache on disk. Tests then load the
// gameplay scene as the selection screen would.

#include <memory>

#include "app/App.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/navigation/Navigation.h"
#include "progress/SaveData.h"
#include "selection/Level_Selections.h"

namespace testsupport {

inline void start_career_level_one() {
    app::register_all_types();
    engine::Console::instance().set_echo(false);
    engine::Prefs::use(std::make_unique<engine::PrefsStore>());
    engine::Prefs::set_int("Mode", 1);
    SaveData::Instance().ModeID(1);
    SaveData::Instance().CurrentLevel = 0;
    Level_Selections::ModeID = 1;
    navigation::set_cache_dir("");
}

}  // namespace testsupport
