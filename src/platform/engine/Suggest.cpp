/*
 * Finds the candidate a mistyped name most likely meant, and prepares text for messages.
 * did_you_mean wraps closest_name, which drops candidates by length and ranks the rest by edit
 * distance.
 */
#include "platform/engine/Suggest.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

// Edits to turn one into the other (insert, delete, replace, swap two neighbours), ignoring case.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    auto same = [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    };
    const std::size_t w = b.size() + 1;
    // d[i * w + j] is the distance between the first i letters of a and the first j of b.
    std::vector<std::size_t> d((a.size() + 1) * w);
    for (std::size_t i = 0; i <= a.size(); ++i) d[i * w] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t v = std::min({d[(i - 1) * w + j] + 1, d[i * w + j - 1] + 1,
                                      d[(i - 1) * w + j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            // Swapped neighbours cost one edit instead of two replacements: "ab" and "ba" are 1
            // apart.
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                v = std::min(v, d[(i - 2) * w + j - 2] + 1);
            d[i * w + j] = v;
        }
    return d[a.size() * w + b.size()];
}

}  // namespace

std::string closest_name(std::string_view word, const std::vector<std::string>& candidates) {
    if (word.empty() || word.size() > 200) return {};
    // A quarter of the word may be wrong (at least one letter, at most three).
    const std::size_t limit = std::clamp<std::size_t>(word.size() / 4, 1, 3);
    std::string best;
    // One past the limit, so the strict comparison below accepts only distances within it, and the
    // earliest candidate wins a tie.
    std::size_t best_distance = limit + 1;
    for (const std::string& c : candidates) {
        // The distance is never less than the difference in length, so these cannot qualify and
        // need no table.
        if (c.size() > word.size() + limit || word.size() > c.size() + limit) continue;
        const std::size_t d = edit_distance(word, c);
        if (d < best_distance) {
            best_distance = d;
            best = c;
        }
    }
    return best;
}

std::string quote_text(std::string_view text, std::size_t max) {
    std::string out = "\"";
    out.append(text.substr(0, max));
    // Starts after the opening quote. The unsigned cast keeps bytes from 0x80 up, as in UTF-8
    // text, from counting as control characters.
    for (std::size_t i = 1; i < out.size(); ++i)
        if (static_cast<unsigned char>(out[i]) < 0x20 || out[i] == 0x7f) out[i] = '?';
    return out + (text.size() > max ? "...\"" : "\"");
}

std::string did_you_mean(std::string_view word, const std::vector<std::string>& candidates) {
    const std::string best = closest_name(word, candidates);
    return best.empty() ? std::string() : " (did you mean \"" + best + "\"?)";
}

}  // namespace engine
