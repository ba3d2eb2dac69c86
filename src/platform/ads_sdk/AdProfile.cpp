/*
 * Turns a named JSON profile into an AdProfile and looks up the simulated behaviour for an ad unit
 * or placement. read_ad_profile has a Resolver load the file and, recursively, what it extends,
 * checking each file separately before merging them into one JSON document. read_profile then runs
 * again on the merged document and writes its values over the defaults of a new AdProfile. The
 * small readers take a value with the JSON pointer leading to it and throw a Problem on bad input;
 * the Resolver or read_ad_profile turns that into a message naming a file. Because the readers
 * touch just the fields whose keys are present, the same code also lays ad unit overrides over
 * format values.
 */
#include "platform/ads_sdk/AdProfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/DataFile.h"
#include "platform/engine/JsonDocument.h"

namespace platform::ads {

// These strings double as profile keys: read_primary looks up each format's section by them, so a
// changed spelling must also change in its list of allowed keys.
const char* to_string(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::RewardedInterstitial:
            return "rewarded_interstitial";
        case AdFormat::AppOpen:
            return "app_open";
        case AdFormat::Banner:
            return "banner";
    }
    // Reached only when the value was cast from a number outside the enum.
    return "?";
}

const char* to_string(AdNetwork network) {
    return network == AdNetwork::Primary ? "primary" : "secondary";
}

// Ad unit overrides win over the plain format. The unit entry already holds complete profiles, so
// nothing is merged here. The result refers into this object and is valid only while the profile
// lives and its entry is not replaced.
const PrimaryFormatProfile& PrimaryProfile::behaviour(AdFormat format, std::string_view ad_unit_id) const {
    // The enum value is the array index, Interstitial at 0 up to Banner at 4. The subscripts below
    // are not range checked, so reordering or adding formats must keep the enum, kAdFormatCount
    // and kFormats in step.
    const auto index = static_cast<std::size_t>(format);
    // The map's std::less<> comparator lets find take the string_view without building a
    // std::string.
    if (auto unit = units.find(ad_unit_id); unit != units.end()) return unit->second[index];
    return formats[index];
}

// Substring search, so "Main_REWARDED_1" matches, and so does "unrewarded". An empty id does not
// match and counts as an interstitial.
bool NimboProfile::is_rewarded(std::string_view placement_id) {
    static constexpr std::string_view kWord = "reward";
    // std::tolower has undefined behaviour for negative values other than EOF, and a plain char
    // may be negative for non-ASCII bytes, hence the cast to unsigned char first.
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    // Only the id's characters are lowered, so kWord itself must stay in lower case.
    return std::search(placement_id.begin(), placement_id.end(), kWord.begin(), kWord.end(),
                       [&](char a, char b) { return lower(a) == b; }) != placement_id.end();
}

const NimboPlacementProfile& NimboProfile::placement(std::string_view placement_id) const {
    return is_rewarded(placement_id) ? rewarded : interstitial;
}

namespace {

using json = nlohmann::json;
using Pointer = json::json_pointer;

// Thrown by the readers, which know where in the document they are but not which file it came
// from. It does not derive from std::exception, so it has to be caught by its own type.
struct Problem {
    Pointer at;
    std::string message;
};

// Being noreturn lets value-returning readers such as choice_in end with a call to it.
[[noreturn]] void fail(const Pointer& at, std::string message) {
    throw Problem{at, std::move(message)};
}

// An initializer_list does not own its elements. A braced list passed as an argument lasts until
// the call ends, which is enough for choice; a list kept longer needs storage like that of
// kConsentStatuses.
template <class Enum>
using Choices = std::initializer_list<std::pair<const char*, Enum>>;

// Rejects a misspelt key by name and lists the valid ones, for example "unknown key (known here:
// code, message)". A new key must be added to the caller's list as well as read, or profiles using
// it are refused.
void expect_object(const json& value, const Pointer& at, std::initializer_list<const char*> keys) {
    if (!value.is_object()) fail(at, "expected an object");
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (std::any_of(keys.begin(), keys.end(), [&](const char* key) { return it.key() == key; })) continue;
        std::string known;
        for (const char* key : keys) known += (known.empty() ? "" : ", ") + std::string(key);
        fail(at / it.key(), "unknown key (known here: " + known + ")");
    }
}

// Runs `read(value, pointer)` for a key that is present and not null (null keeps the default).
template <class Read>
void with(const json& object, const Pointer& at, const char* key, Read&& read) {
    // Missing and null keys both leave the target field as it was, which is what makes the readers
    // work as overlays. The callback receives the pointer extended by the key, so nested errors
    // carry a full path such as /primary/rewarded/load/latency.
    auto it = object.find(key);
    if (it != object.end() && !it->is_null()) read(*it, at / key);
}

double seconds(const json& value, const Pointer& at) {
    if (!value.is_number()) fail(at, "expected a number of seconds");
    const double s = value.get<double>();
    // The finite check is needed besides the sign check, because NaN and positive infinity both
    // pass a test for being below zero.
    if (!std::isfinite(s) || s < 0.0) fail(at, "expected zero or more seconds");
    return s;
}

std::string text(const json& value, const Pointer& at, bool allow_empty = true) {
    if (!value.is_string()) fail(at, "expected a string");
    std::string s = value.get<std::string>();
    if (!allow_empty && s.empty()) fail(at, "expected a non-empty string");
    return s;
}

bool flag(const json& value, const Pointer& at) {
    if (!value.is_boolean()) fail(at, "expected true or false");
    return value.get<bool>();
}

// Both bounds are inclusive. max must not be negative, since it is cast to an unsigned type for
// the first comparison.
std::int64_t integer(const json& value, const Pointer& at, std::int64_t min, std::int64_t max) {
    if (!value.is_number_integer()) fail(at, "expected an integer");
    // Large unsigned values must be refused before the signed conversion. With int bounds,
    // 18446744073709551615 would become -1 as an int64 and then pass the range check below.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(max))
        fail(at, "out of range");
    const auto n = value.get<std::int64_t>();
    if (n < min || n > max) fail(at, "out of range");
    return n;
}

// Matches names exactly, including case. A value that is not a string skips the search and gets
// the same error as an unknown name, such as: expected one of "fill", "error", "empty".
template <class Enum, class Range>
Enum choice_in(const json& value, const Pointer& at, const Range& choices) {
    if (value.is_string())
        for (const auto& [name, result] : choices)
            if (value.get<std::string>() == name) return result;
    std::string known;
    for (const auto& [name, result] : choices)
        known += (known.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    fail(at, "expected one of " + known);
}

// A braced list cannot be deduced as the Range parameter of choice_in, so this wrapper gives it a
// concrete type.
template <class Enum>
Enum choice(const json& value, const Pointer& at, Choices<Enum> choices) {
    return choice_in<Enum>(value, at, choices);
}

// Builds the accepted names from to_string, so the profile spelling follows whatever that function
// returns for the listed values.
template <class Enum, std::size_t N>
Enum named(const json& value, const Pointer& at, const Enum (&all)[N]) {
    std::vector<std::pair<const char*, Enum>> choices;
    for (Enum e : all) choices.emplace_back(to_string(e), e);
    return choice_in<Enum>(value, at, choices);
}

// The lists here and below define what named accepts; an enumerator left out of its list is
// rejected in a profile even though the enum has it.
constexpr NimboInitializationError kInitErrors[] = {NimboInitializationError::INTERNAL_ERROR,
                                                    NimboInitializationError::INVALID_ARGUMENT,
                                                    NimboInitializationError::AD_BLOCKER_DETECTED};
constexpr NimboLoadError kLoadErrors[] = {NimboLoadError::INITIALIZE_FAILED, NimboLoadError::INTERNAL_ERROR,
                                          NimboLoadError::INVALID_ARGUMENT, NimboLoadError::NO_FILL,
                                          NimboLoadError::TIMEOUT};
constexpr NimboShowError kShowErrors[] = {
    NimboShowError::NOT_INITIALIZED,  NimboShowError::NOT_READY,     NimboShowError::VIDEO_PLAYER_ERROR,
    NimboShowError::INVALID_ARGUMENT, NimboShowError::NO_CONNECTION, NimboShowError::ALREADY_SHOWING,
    NimboShowError::INTERNAL_ERROR};

// Kept at namespace scope because two consent keys share it; the array behind the list then lives
// as long as the list.
const Choices<ConsentStatus> kConsentStatuses = {{"unknown", ConsentStatus::Unknown},
                                                 {"not_required", ConsentStatus::NotRequired},
                                                 {"required", ConsentStatus::Required},
                                                 {"obtained", ConsentStatus::Obtained}};

// Overwrites just the parts given: {"code": 2} keeps the message already in out. Callers therefore
// fill in a default error first.
void read_error(const json& value, const Pointer& at, SimulatedError& out) {
    expect_object(value, at, {"code", "message"});
    with(value, at, "code", [&](const json& v, const Pointer& p) {
        out.code =
            static_cast<int>(integer(v, p, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    });
    with(value, at, "message", [&](const json& v, const Pointer& p) { out.message = text(v, p); });
}

// Lays one section over whatever out already holds, be it the built-in defaults or, for an ad
// unit, the values of its format. The inner lambdas shadow at on purpose of scope, so errors in
// them point at the nested object.
void read_primary_format(const json& value, const Pointer& at, PrimaryFormatProfile& out) {
    using Load = PrimaryFormatProfile::LoadResult;
    using Show = PrimaryFormatProfile::ShowResult;
    expect_object(value, at, {"load", "show", "paid", "reward"});
    with(value, at, "load", [&](const json& load, const Pointer& at) {
        expect_object(load, at, {"result", "latency", "error"});
        with(load, at, "result", [&](const json& v, const Pointer& p) {
            out.load_result =
                choice<Load>(v, p, {{"fill", Load::Fill}, {"error", Load::Error}, {"empty", Load::Empty}});
        });
        with(load, at, "latency", [&](const json& v, const Pointer& p) { out.load_latency = seconds(v, p); });
        with(load, at, "error", [&](const json& v, const Pointer& p) { read_error(v, p, out.load_error); });
    });
    with(value, at, "show", [&](const json& show, const Pointer& at) {
        expect_object(show, at, {"result", "seconds", "error"});
        with(show, at, "result", [&](const json& v, const Pointer& p) {
            out.show_result = choice<Show>(v, p, {{"opens", Show::Opens}, {"fails", Show::Fails}});
        });
        with(show, at, "seconds", [&](const json& v, const Pointer& p) { out.show_seconds = seconds(v, p); });
        with(show, at, "error", [&](const json& v, const Pointer& p) { read_error(v, p, out.show_error); });
    });
    with(value, at, "paid", [&](const json& paid, const Pointer& at) {
        expect_object(paid, at, {"micros", "currency"});
        with(paid, at, "micros", [&](const json& v, const Pointer& p) {
            // Zero is allowed, negative amounts are not.
            out.paid.Value = integer(v, p, 0, std::numeric_limits<std::int64_t>::max());
        });
        with(paid, at, "currency",
             [&](const json& v, const Pointer& p) { out.paid.CurrencyCode = text(v, p, false); });
    });
    with(value, at, "reward", [&](const json& reward, const Pointer& at) {
        expect_object(reward, at, {"type", "amount"});
        with(reward, at, "type", [&](const json& v, const Pointer& p) { out.reward.Type = text(v, p); });
        with(reward, at, "amount", [&](const json& v, const Pointer& p) {
            // The type test must come first, since get<double>() on a non-number throws the JSON
            // library's own exception, which the handlers for Problem do not catch. Unlike
            // seconds, a reward amount may be negative.
            if (!v.is_number() || !std::isfinite(v.get<double>())) fail(p, "expected a number");
            out.reward.Amount = v.get<double>();
        });
    });
}

// Drives the loop in read_primary. A format missing here would have its section accepted by
// expect_object but not read.
constexpr AdFormat kFormats[] = {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                                 AdFormat::AppOpen, AdFormat::Banner};

void read_primary(const json& value, const Pointer& at, PrimaryProfile& out) {
    expect_object(
        value, at,
        {"initialize", "interstitial", "rewarded", "rewarded_interstitial", "app_open", "banner", "units"});
    with(value, at, "initialize", [&](const json& init, const Pointer& at) {
        expect_object(init, at, {"latency", "adapters"});
        with(init, at, "latency",
             [&](const json& v, const Pointer& p) { out.initialize_latency = seconds(v, p); });
        with(init, at, "adapters", [&](const json& list, const Pointer& at) {
            if (!list.is_array()) fail(at, "expected an array of adapters");
            // A given list replaces the default adapter instead of adding to it, so an empty array
            // leaves no adapters.
            out.adapters.clear();
            for (std::size_t i = 0; i < list.size(); ++i) {
                const Pointer item = at / i;
                expect_object(list[i], item, {"class", "state", "description"});
                AdapterProfile adapter;
                // A missing key is skipped silently by with, so the one required key needs its own
                // test.
                if (!list[i].contains("class")) fail(item, "an adapter needs a \"class\"");
                with(list[i], item, "class",
                     [&](const json& v, const Pointer& p) { adapter.class_name = text(v, p, false); });
                with(list[i], item, "state", [&](const json& v, const Pointer& p) {
                    adapter.state = choice<AdapterState>(
                        v, p, {{"ready", AdapterState::Ready}, {"not_ready", AdapterState::NotReady}});
                });
                with(list[i], item, "description",
                     [&](const json& v, const Pointer& p) { adapter.description = text(v, p); });
                out.adapters.push_back(std::move(adapter));
            }
        });
    });
    for (AdFormat format : kFormats)
        with(value, at, to_string(format), [&](const json& v, const Pointer& p) {
            read_primary_format(v, p, out.formats[static_cast<std::size_t>(format)]);
        });
    // After the formats: a unit's keys go over its format's final values.
    with(value, at, "units", [&](const json& units, const Pointer& at) {
        if (!units.is_object()) fail(at, "expected an object of ad unit ids");
        for (auto it = units.begin(); it != units.end(); ++it) {
            // Starts from a copy of the five finished formats, so values the unit doesn't mention
            // come from its format.
            auto formats = out.formats;
            // Null values are still present when a file is checked on its own; the merge drops
            // them later. Such a unit is read as having no overrides.
            if (!it.value().is_null())
                for (auto& format : formats) read_primary_format(it.value(), at / it.key(), format);
            out.units[it.key()] = formats;
        }
    });
}

// Both error fields are optional, and the presence of their key is what switches the failure on.
void read_consent(const json& value, const Pointer& at, ConsentProfile& out) {
    expect_object(value, at,
                  {"status", "form_available", "latency", "update_error", "form_error", "form_seconds",
                   "status_after_form"});
    with(value, at, "status",
         [&](const json& v, const Pointer& p) { out.status = choice(v, p, kConsentStatuses); });
    with(value, at, "form_available",
         [&](const json& v, const Pointer& p) { out.form_available = flag(v, p); });
    with(value, at, "latency", [&](const json& v, const Pointer& p) { out.latency = seconds(v, p); });
    with(value, at, "update_error", [&](const json& v, const Pointer& p) {
        // The optional must hold a value before read_error dereferences it. An empty object thus
        // gives the internal error with this text, while null doesn't run this block and leaves
        // the optional unset.
        out.update_error =
            SimulatedError{FormErrorCode::Internal, "The consent information could not be updated."};
        read_error(v, p, *out.update_error);
    });
    with(value, at, "form_error", [&](const json& v, const Pointer& p) {
        out.form_error = SimulatedError{FormErrorCode::Internal, "The consent form could not be loaded."};
        read_error(v, p, *out.form_error);
    });
    with(value, at, "form_seconds",
         [&](const json& v, const Pointer& p) { out.form_seconds = seconds(v, p); });
    with(value, at, "status_after_form",
         [&](const json& v, const Pointer& p) { out.status_after_form = choice(v, p, kConsentStatuses); });
}

void read_nimbo_placement(const json& value, const Pointer& at, NimboPlacementProfile& out) {
    expect_object(value, at, {"load", "show"});
    with(value, at, "load", [&](const json& load, const Pointer& at) {
        expect_object(load, at, {"result", "latency", "error", "message"});
        with(load, at, "result", [&](const json& v, const Pointer& p) {
            // The two words map straight to a bool; the error code and message are stored
            // separately and can be set whatever the result is.
            out.load_fills = choice<bool>(v, p, {{"fill", true}, {"error", false}});
        });
        with(load, at, "latency", [&](const json& v, const Pointer& p) { out.load_latency = seconds(v, p); });
        with(load, at, "error",
             [&](const json& v, const Pointer& p) { out.load_error = named(v, p, kLoadErrors); });
        with(load, at, "message", [&](const json& v, const Pointer& p) { out.load_message = text(v, p); });
    });
    with(value, at, "show", [&](const json& show, const Pointer& at) {
        expect_object(show, at, {"result", "seconds", "error", "message"});
        with(show, at, "result", [&](const json& v, const Pointer& p) {
            // Four words in the profile feed two fields. "skipped" gives show_fails false and
            // show_end SKIPPED, while "fails" sets show_fails and leaves show_end at its earlier
            // value.
            enum class Result { Completed, Skipped, Unknown, Fails };
            const Result r = choice<Result>(v, p,
                                            {{"completed", Result::Completed},
                                             {"skipped", Result::Skipped},
                                             {"unknown", Result::Unknown},
                                             {"fails", Result::Fails}});
            out.show_fails = r == Result::Fails;
            if (r == Result::Completed) out.show_end = NimboShowCompletionState::COMPLETED;
            if (r == Result::Skipped) out.show_end = NimboShowCompletionState::SKIPPED;
            if (r == Result::Unknown) out.show_end = NimboShowCompletionState::UNKNOWN;
        });
        with(show, at, "seconds", [&](const json& v, const Pointer& p) { out.show_seconds = seconds(v, p); });
        with(show, at, "error",
             [&](const json& v, const Pointer& p) { out.show_error = named(v, p, kShowErrors); });
        with(show, at, "message", [&](const json& v, const Pointer& p) { out.show_message = text(v, p); });
    });
}

void read_secondary(const json& value, const Pointer& at, NimboProfile& out) {
    expect_object(value, at, {"initialize", "interstitial", "rewarded"});
    with(value, at, "initialize", [&](const json& init, const Pointer& at) {
        expect_object(init, at, {"latency", "result", "error", "message"});
        with(init, at, "latency",
             [&](const json& v, const Pointer& p) { out.initialize_latency = seconds(v, p); });
        with(init, at, "result", [&](const json& v, const Pointer& p) {
            // The flag records failure, so its sense is the reverse of load_fills: "complete" maps
            // to false.
            out.initialize_fails = choice<bool>(v, p, {{"complete", false}, {"fails", true}});
        });
        with(init, at, "error",
             [&](const json& v, const Pointer& p) { out.initialize_error = named(v, p, kInitErrors); });
        with(init, at, "message",
             [&](const json& v, const Pointer& p) { out.initialize_message = text(v, p); });
    });
    with(value, at, "interstitial",
         [&](const json& v, const Pointer& p) { read_nimbo_placement(v, p, out.interstitial); });
    with(value, at, "rewarded",
         [&](const json& v, const Pointer& p) { read_nimbo_placement(v, p, out.rewarded); });
}

// Runs on each raw file as a check and once more on the merged document for the real result. It
// expects out to hold defaults already, because absent keys are not written.
void read_profile(const json& root, AdProfile& out) {
    const Pointer at;
    expect_object(root, at, {"extends", "description", "primary", "consent", "secondary"});
    // Checks only the shape here; following the names is left to Resolver::resolve, which relies
    // on this check when it reads them as strings.
    with(root, at, "extends", [&](const json& v, const Pointer& p) {
        if (v.is_string()) return;
        if (!v.is_array()) fail(p, "expected a profile name or an array of them");
        for (std::size_t i = 0; i < v.size(); ++i)
            if (!v[i].is_string()) fail(p / i, "expected a profile name");
    });
    with(root, at, "description", [&](const json& v, const Pointer& p) { out.description = text(v, p); });
    with(root, at, "primary", [&](const json& v, const Pointer& p) { read_primary(v, p, out.primary); });
    with(root, at, "consent", [&](const json& v, const Pointer& p) { read_consent(v, p, out.consent); });
    with(root, at, "secondary",
         [&](const json& v, const Pointer& p) { read_secondary(v, p, out.secondary); });
}

// Allows neither dots nor path separators, so the name stays a single file name inside the profile
// directory. Names may have 1 to 64 characters.
bool valid_name(std::string_view name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

// The root pointer prints as an empty string, which would leave a gap in the message.
std::string shown(const Pointer& at) {
    return at.empty() ? std::string("/") : at.to_string();
}

// Reads NAME.json and what it extends into one merged document. Each file is checked on its own
// first, so a problem is reported against the file that has it.
class Resolver {
public:
    explicit Resolver(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // Returns the profile with its bases merged in and "extends" removed. referrer and referred_at
    // say which file and key asked for this name, so a bad reference is reported where it was
    // written; an empty referrer marks the outermost call.
    json resolve(const std::string& name, const std::string& referrer, const Pointer& referred_at) {
        const std::string file = (dir_ / (name + ".json")).string();
        // Must come before the file is read, because the path is built from the name.
        if (!valid_name(name)) {
            if (referrer.empty()) throw file_problem(name, "bad profile name (letters, digits, '-', '_')");
            throw file_problem(referrer, shown(referred_at) + ": bad profile name \"" + name + "\"");
        }
        // Checks only the chain being followed, so two bases may share a common base, which is
        // then read twice. If a extends b and b extends a, the stack holds a and b when a comes up
        // again, and the message ends in "a -> b -> a".
        if (std::find(stack_.begin(), stack_.end(), name) != stack_.end()) {
            std::string cycle;
            for (const std::string& n : stack_) cycle += n + " -> ";
            throw file_problem(referrer,
                               shown(referred_at) + ": profiles extend each other: " + cycle + name);
        }
        std::string text, error;
        if (!engine::read_data_file(file, text, error)) {
            if (referrer.empty()) throw file_problem(file, "cannot read the profile file (" + error + ")");
            throw file_problem(referrer,
                               shown(referred_at) + ": no profile file " + file + " (" + error + ")");
        }
        engine::JsonDocument parsed;
        if (!engine::parse_json_document(std::move(text), parsed, error, /*comments=*/true))
            throw file_problem(file, error);
        json document = engine::convert_to<json>(parsed.root());
        try {
            // The values read here are thrown away; the point is to run the checks while the file
            // is still known. This has to precede the merge, after which a bad value could no
            // longer be traced to its file or might be hidden by an override.
            AdProfile scratch;
            read_profile(document, scratch);
        } catch (const Problem& p) {
            throw file_problem(file, shown(p.at) + ": " + p.message);
        }

        // Pushed before the bases are resolved, so that they can detect a loop back to this name.
        // A throw skips the matching pop, which does no harm as read_ad_profile drops the whole
        // Resolver then.
        stack_.push_back(name);
        json merged = json::object();
        if (auto base = document.find("extends"); base != document.end() && !base->is_null()) {
            const Pointer at = Pointer() / "extends";
            if (base->is_string()) {
                merged.merge_patch(resolve(base->get<std::string>(), file, at));
            } else {
                // Later bases win over earlier ones. With ["a", "b"], a latency of 0.5 in a and 1
                // in b gives 1, unless this file sets its own.
                for (std::size_t i = 0; i < base->size(); ++i)
                    merged.merge_patch(resolve((*base)[i].get<std::string>(), file, at / i));
            }
            // The names have been followed by now and don't belong in the result. Erasing
            // invalidates base, so it has to come after the loop.
            document.erase("extends");
        }
        stack_.pop_back();
        // Applied last so this file overrides its bases. A null removes the inherited key, and an
        // array such as "adapters" replaces the inherited one whole.
        merged.merge_patch(document);
        return merged;
    }

    // Holds a finished message that already names its file, so it passes through the outer resolve
    // calls unchanged.
    struct Failure {
        std::string message;
    };

private:
    static Failure file_problem(const std::string& file, const std::string& message) {
        return {file + ": " + message};
    }

    std::filesystem::path dir_;
    // Names being resolved, outermost first; a name leaves once its bases are merged.
    std::vector<std::string> stack_;
};

}  // namespace

// Writes error only on failure; after a success it keeps whatever the caller had in it.
std::optional<AdProfile> read_ad_profile(const std::filesystem::path& assets_dir, std::string_view name,
                                         std::string& error) {
    Resolver resolver(assets_dir / "ads");
    try {
        const json merged = resolver.resolve(std::string(name), "", Pointer());
        AdProfile profile;
        profile.name = std::string(name);
        // Reading after the merge, not file by file, lets ad units see the final format values. If
        // a base gives a unit the result "error" and this profile sets the interstitial latency to
        // 2, the unit's interstitial entry has both.
        read_profile(merged, profile);
        return profile;
    } catch (const Resolver::Failure& f) {
        error = f.message;
    } catch (const Problem& p) {
        // The merged document has no single source file, so a problem in it is reported against
        // the requested profile.
        error = (assets_dir / "ads" / (std::string(name) + ".json")).string() + ": " + shown(p.at) + ": " +
                p.message;
    }
    return std::nullopt;
}

}  // namespace platform::ads
