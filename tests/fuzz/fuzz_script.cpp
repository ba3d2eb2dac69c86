// Scenario script text: every line is split into words and every unquoted word is read as a
// value, as the script runner does, and the value described as a failure message would.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "platform/engine/DataFile.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> words;
        std::vector<bool> quoted;
        std::string error;
        if (app::split_script_line(text.substr(start, end - start), words, quoted, error)) {
            if (words.size() != quoted.size()) __builtin_trap();
            for (std::size_t i = 0; i < words.size(); ++i) {
                engine::Json value;
                if (!quoted[i] && engine::parse_json(words[i], value, error)) {
                    (void)engine::describe(value);
                    (void)(value == value);
                }
            }
        }
        start = end + 1;
    }
    return 0;
}
