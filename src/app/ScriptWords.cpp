/*
 * Turns the text of a scenario line into words, and words into JSON values, bounded numbers and
 * comparison results. A line goes through split_script_line first, which yields the words and one
 * quoted flag for each; word_value needs that flag to tell the text "5" from the number 5. The
 * number readers write their output only on success, so a caller's default survives a bad word. No
 * state is kept between calls.
 */
#include "app/ScriptWords.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/ScriptRunner.h"
#include "platform/engine/JsonDocument.h"

namespace app {

namespace script {

Json word_value(const std::string& word, bool quoted) {
    if (quoted) return Json(word);
    Json j;
    std::string error;  // nesting is bounded, so comparing and printing the value stay shallow
    // A word that is not JSON is no error here: the parser's message is dropped and the word
    // itself becomes the value.
    if (engine::parse_json(word, j, error)) return j;
    return Json(word);
}

std::string show(const Json& j) {
    return engine::describe(j);
}

bool whole_number(const std::string& word, long long lo, long long hi, long long& out) {
    if (word.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good word.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(word.c_str(), &end, 10);
    if (*end || errno == ERANGE || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool number(const std::string& word, double lo, double hi, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // strtod also accepts "nan" and "inf"; NaN would slip through both range tests, as every
    // ordering with it is false.
    if (*end || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

std::string whole_range_text(long long lo, long long hi) {
    return "from " + std::to_string(lo) + " to " + std::to_string(hi);
}

std::string range_text(double lo, double hi) {
    std::ostringstream s;
    s << "from " << lo << " to " << hi;
    return s.str();
}

bool split_type_member(const std::string& word, std::string& type, std::string& member) {
    const auto dot = word.find('.');
    // The first dot splits, so "A.b.c" gives "A" and "b.c".
    if (dot == std::string::npos || dot == 0 || dot + 1 == word.size()) return false;
    type = word.substr(0, dot);
    member = word.substr(dot + 1);
    return true;
}

bool compare(const Json& a, const std::string& op, const Json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        // A float 0.1 widened to double differs from the double 0.1; narrowed to float both are
        // equal. The orderings below use eq too, so such a pair is neither < nor >.
        const bool eq = static_cast<float>(x) == static_cast<float>(y) || x == y;
        if (op == "==") return eq;
        if (op == "!=") return !eq;
        if (op == "~=") return std::fabs(x - y) <= 1e-4;
        if (op == "<") return x < y && !eq;
        if (op == "<=") return x <= y || eq;
        if (op == ">") return x > y && !eq;
        if (op == ">=") return x >= y || eq;
        return false;
    }
    if (op == "==" || op == "~=") return a == b;
    if (op == "!=") return a != b;
    // Strings order by character, so the quoted words "10" < "9" hold, unlike the numbers.
    if (a.is_string() && b.is_string()) {
        const auto x = a.get<std::string>(), y = b.get<std::string>();
        if (op == "<") return x < y;
        if (op == "<=") return x <= y;
        if (op == ">") return x > y;
        if (op == ">=") return x >= y;
    }
    return false;
}

bool is_op(const std::string& w) {
    return w == "==" || w == "!=" || w == "<" || w == "<=" || w == ">" || w == ">=" || w == "~=";
}

}  // namespace script

bool split_script_line(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted,
                       std::string& error) {
    words.clear();
    quoted.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char ch = line[i];
        if (ch == ' ' || ch == '\t' || ch == '\r') {
            ++i;
            continue;
        }
        // Only reached where a word would begin, so a#b stays one word.
        if (ch == '#') break;
        if (ch == '"') {
            std::string word;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    word += line[i + 1];
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                word += line[i++];
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
            // Pushed even when empty: "" is a word of its own.
            words.push_back(word);
            quoted.push_back(true);
            continue;
        }
        std::string word;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        words.push_back(word);
        quoted.push_back(false);
    }
    return true;
}

}  // namespace app
