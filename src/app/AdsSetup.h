#pragma once
// Start-up of the simulated ad networks for a run.

#include "app/App.h"

namespace app {

// Loads the behaviour profile options.ads_profile from <assets>/ads and picks the networks' clock:
// headless runs use a manual clock that every script engine advances by each frame's unscaled
// time (full-screen ads close themselves when their time is up); the windowed game uses the
// steady clock and keeps an ad up until it is closed. Adds the script command "ads PROFILE",
// which switches profiles.
void start_ad_networks(const Options& options, bool headless);

}  // namespace app
