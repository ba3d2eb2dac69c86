/*
 * Types out a label by showing ever longer prefixes of its text. on_start saves the label's text
 * in FullText, and showtext cuts prefixes counted in UTF-16 units from it, while the cuts
 * themselves fall between whole UTF-8 characters.
 */
#include "missions/Typingtext.h"

#include "platform/engine/Log.h"
#include "platform/engine/UI.h"

namespace {

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0 && lead < 0xF0) return 3;
    if (lead >= 0xC0 && lead < 0xE0) return 2;
    return 1;
}

}  // namespace

std::size_t Typingtext::utf16_length(const std::string& text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = sequence_length(static_cast<unsigned char>(text[i]));
        // A four-byte sequence is a surrogate pair in UTF-16, so "a" followed by an emoji counts 1
        // + 2 = 3 units.
        units += len == 4 ? 2 : 1;
        i += len;
    }
    return units;
}

std::string Typingtext::prefix_utf16(const std::string& text, std::size_t units) {
    std::size_t i = 0, counted = 0;
    while (i < text.size()) {
        const std::size_t len = sequence_length(static_cast<unsigned char>(text[i]));
        const std::size_t need = len == 4 ? 2 : 1;
        if (counted + need > units) break;
        counted += need;
        // The clamp keeps the index inside the text when the last sequence is cut short.
        i = std::min(text.size(), i + len);
    }
    return text.substr(0, i);
}

void Typingtext::on_start() {
    engine::TextLabel* label = object().get_component<engine::TextLabel>();
    if (!label) {
        engine::log_error("Typingtext: no TextLabel on \"" + object().path() + "\"; nothing to type");
        return;
    }
    // Saved before the sequence starts, as its first step blanks the label.
    FullText = label->text;
    start_sequence(showtext());
}

engine::Sequence Typingtext::showtext() {
    const std::size_t length = utf16_length(FullText);
    // Runs length + 1 times, since step 0 is the blank label.
    for (std::size_t i = 0; i <= length; ++i) {
        CurrentText = prefix_utf16(FullText, i);
        if (auto* label = object().get_component<engine::TextLabel>()) label->set_text(CurrentText);
        co_await engine::wait_seconds(Delay);
    }
}
