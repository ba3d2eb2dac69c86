#pragma once
// A text label that types itself: before its first frame the label's text is taken and shown
// one more character (UTF-16 unit) every `Delay` seconds, from blank to the whole text.

#include <string>

#include "platform/engine/Component.h"

class Typingtext : public engine::Component {
public:
    float Delay = 0;          // seconds between two steps
    std::string FullText;     // the text to type (UTF-8)
    std::string CurrentText;  // the part on show

    void on_start() override;

    // The first `units` UTF-16 units of a UTF-8 text, whole characters only (a character that
    // takes two units appears once both are counted).
    static std::string prefix_utf16(const std::string& text, std::size_t units);
    static std::size_t utf16_length(const std::string& text);

private:
    engine::Sequence showtext();
};
