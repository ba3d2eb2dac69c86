#include "missions/fadeInOut.h"

#include "platform/engine/Engine.h"

namespace {
constexpr double kDarkTime = 1.5;     // seconds until the fade-out shows
constexpr double kOverlapTime = 0.3;  // seconds both are shown
}  // namespace

void fadeInOut::on_enable() {
    set_active_required(&fadeInOut::fadeIn, true);
    start_sequence(delay());
}

engine::Sequence fadeInOut::delay() {
    co_await engine::wait_seconds(kDarkTime);
    set_active_required(&fadeInOut::fadeOut, true);
    co_await engine::wait_seconds(kOverlapTime);
    set_active_required(&fadeInOut::fadeIn, false);
}
