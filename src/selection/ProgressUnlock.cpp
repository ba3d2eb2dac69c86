/*
 * Reads the stored counter once at start, a missing one counting as 0.
 */
#include "selection/ProgressUnlock.h"

#include "platform/engine/Prefs.h"

bool ProgressUnlock::reached() const {
    return engine::Prefs::get_int(counterKey, 0) >= reach;
}

void ProgressUnlock::on_start() {
    if (reached()) onReached.invoke();
}
