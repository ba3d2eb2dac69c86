/*
 * Acts once, in on_start; an unset "Mode" reads as 0, and an object in both lists ends shown.
 */
#include "gameplay/ModeContent.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "progress/ProgressKeys.h"

void ModeContent::on_start() {
    if (engine::Prefs::get_int(progress_keys::kMode, 0) != mode) return;
    for (const auto& o : hide) engine::set_active(o, false);
    for (const auto& o : show) engine::set_active(o, true);
}
