#pragma once
// The words of a scenario line and how the scripts read them: values, numbers within a range,
// comparisons. The line itself is split by split_script_line (ScriptRunner.h).

#include <string>
#include <vector>

#include "platform/engine/Registry.h"

namespace app::script {

using engine::Json;

// One line's words and which of them were quoted.
struct Words {
    const std::vector<std::string>& w;
    const std::vector<bool>& q;
    std::size_t size() const { return w.size(); }
    const std::string& operator[](std::size_t i) const { return w[i]; }
    const std::string* at(std::size_t i) const { return i < w.size() ? &w[i] : nullptr; }
};

// A script word as a value: quoted words are strings; others are JSON when they parse
// (numbers, true, false, null, [..]) and plain strings otherwise (enum members, "@id").
Json word_value(const std::string& word, bool quoted);
std::string show(const Json& j);
// Whole numbers and numbers of a script word, within [lo, hi]; false for anything else
// (trailing characters, not a number, out of range).
bool whole_number(const std::string& word, long long lo, long long hi, long long& out);
bool number(const std::string& word, double lo, double hi, double& out);
// "from LO to HI", for messages.
std::string whole_range_text(long long lo, long long hi);
std::string range_text(double lo, double hi);
// "Type.member" into its two halves; false when either is empty.
bool split_type_member(const std::string& word, std::string& type, std::string& member);
// `a OP b` for OP one of == != < <= > >= ~= (numbers within float precision; ~= within 1e-4).
bool compare(const Json& a, const std::string& op, const Json& b);
bool is_op(const std::string& w);

}  // namespace app::script
