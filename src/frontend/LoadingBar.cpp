/*
 * Advances a bar by one frame and reports the marks it reaches, remembering them in flags the
 * caller owns.
 */
#include "frontend/LoadingBar.h"

#include "platform/engine/Engine.h"

LoadingBarMarks advance_loading_bar(engine::Image& bar, bool& medium, bool& oneTime) {
    if (bar.fill_amount() < 1)
        bar.set_fill_amount(static_cast<float>(bar.fill_amount() + engine::delta_time() * kLoadingBarRate));
    LoadingBarMarks marks;
    // Tested after the bar has moved, so one long frame can fire both marks: 2 s from 0.8 adds
    // 0.4.
    if (bar.fill_amount() >= kLoadingBarBannerMark && !medium) {
        medium = true;
        marks.banner = true;
    }
    if (bar.fill_amount() >= 1 && !oneTime) {
        oneTime = true;
        marks.end = true;
    }
    return marks;
}
