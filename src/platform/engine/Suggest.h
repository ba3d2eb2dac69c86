#pragma once
// "Did you mean ...?" for names typed by hand (types, fields, methods, scenes), and such text
// quoted back in messages.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The candidate closest to `word` by edit distance (case-insensitive), when it is close enough
// to be a likely misspelling; "" otherwise.
std::string closest_name(std::string_view word, const std::vector<std::string>& candidates);
// " (did you mean \"X\"?)" or "".
std::string did_you_mean(std::string_view word, const std::vector<std::string>& candidates);

// Text typed or read from outside, quoted for a message: at most `max` bytes of it (then "..."),
// control characters shown as '?': "\"com.herd...\"".
std::string quote_text(std::string_view text, std::size_t max = 80);

}  // namespace engine
