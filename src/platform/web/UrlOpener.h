#pragma once
// Opening an address outside the game: a store page or a web page in the system's handler.
// Only http://, https:// and market:// addresses are opened; anything else is refused before
// it reaches the launcher, so game data can never start a local file or another scheme.
// Main thread only (refusals and failures are console lines).

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Hands one allowed address to the system. Returns whether it was handed over; it must not wait
// for the address to be shown.
using UrlLauncher = std::function<bool(const std::string& url)>;

// True when `url` was allowed and the launcher accepted it (console: "open_url: <url>").
// A refused address logs
//   open_url: refused "<url>": only http, https and market addresses are opened
// and returns false, as does a launcher failure. Never throws.
bool open_url(std::string_view url);

// Replaces the launcher; an empty function restores the default, which starts `xdg-open URL`
// as a child process (no shell) and returns at once; the child is reaped in the background.
void set_url_launcher(UrlLauncher launcher);

}  // namespace platform
