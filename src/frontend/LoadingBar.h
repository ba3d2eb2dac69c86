#pragma once
// The timed bar of the loading overlays (fakeLoading, FakeLoadingScreen): it fills at 0.2 per
// second of game time (full after 5 s, still at time scale 0), passes the banner mark at 0.85
// and ends at 1. Each mark fires once in the owner's life: the owner keeps the two flags.

#include "platform/engine/UI.h"

inline constexpr float kLoadingBarRate = 0.2f;  // fill per second
inline constexpr float kLoadingBarBannerMark = 0.85f;

struct LoadingBarMarks {
    bool banner = false;  // the bar reached the banner mark for the first time
    bool end = false;     // the bar filled for the first time
};

// One frame of the bar; sets `medium` and `oneTime` as their marks fire.
LoadingBarMarks advance_loading_bar(engine::Image& bar, bool& medium, bool& oneTime);
