/*
 * Turns rows of commands and options into parsing, dispatch and help text. run() drives it:
 * parse() walks the words once, applying each option through its row and collecting the other
 * words, then run() answers help, reports a problem, calls the check and hands over to the default
 * or the named command. Options have therefore taken effect before the check or a command looks at
 * them. Rows must be added before run(), and whatever their functions refer to must still exist
 * then.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/Suggest.h"

namespace app {

namespace {

constexpr std::size_t kHelpColumn = 21;

// "  LEFT   help", the help's further lines indented to the same column.
std::string help_row(const std::string& left, const std::string& help) {
    // "--mode M" makes a row of 10 characters, padded with 11 spaces to column 21. A row already
    // 21 or longer gets two spaces instead, so the help never touches the name.
    std::string row = "  " + left;
    row += row.size() < kHelpColumn ? std::string(kHelpColumn - row.size(), ' ') : "  ";
    for (char c : help) row += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
    return row + "\n";
}

// An empty `command` stands for the full help and matches every row; an option with no commands of
// its own is listed for every command.
bool listed_for(const CommandOption& o, std::string_view command) {
    return command.empty() || o.commands.empty() ||
           std::find(o.commands.begin(), o.commands.end(), command) != o.commands.end();
}

}  // namespace

// The empty value placeholder is what marks a flag: parse() then takes no further word and passes
// nullptr. The row keeps a reference, so `into` must outlive it.
CommandOption flag_option(std::string name, std::string help, std::vector<std::string> commands, bool& into) {
    return {std::move(name), "", std::move(help), std::move(commands), [&into](const char*) {
                into = true;
                return std::string();
            }};
}

// A repeated option overwrites the earlier text, so the last one wins. `v` is never null here as
// long as `value` is not empty, since parse() then passes a word or stops.
CommandOption text_option(std::string name, std::string value, std::string help,
                          std::vector<std::string> commands, std::string& into) {
    return {std::move(name), std::move(value), std::move(help), std::move(commands), [&into](const char* v) {
                into = v;
                return std::string();
            }};
}

CommandOption list_option(std::string name, std::string value, std::string help,
                          std::vector<std::string> commands, std::vector<std::string>& into) {
    return {std::move(name), std::move(value), std::move(help), std::move(commands), [&into](const char* v) {
                into.emplace_back(v);
                return std::string();
            }};
}

CommandLine::CommandLine(std::string program, std::string summary)
    : program_(std::move(program)), summary_(std::move(summary)) {}

void CommandLine::add(Command command) {
    commands_.push_back(std::move(command));
}

void CommandLine::add(OptionGroup group) {
    groups_.push_back(std::move(group));
}

// The result points into `commands_`, so adding another command may invalidate it. With two
// commands of one name, the first added is found.
const Command* CommandLine::find(std::string_view name) const {
    for (const Command& c : commands_)
        if (c.name == name) return &c;
    return nullptr;
}

std::vector<std::string> CommandLine::command_names() const {
    std::vector<std::string> names;
    for (const Command& c : commands_) names.push_back(c.name);
    // "help" has no row of its own because run() handles it; it is added here so that suggestions
    // can offer it.
    names.emplace_back("help");
    return names;
}

// Matches the whole word, so "--size=640x480" is not split at the sign and comes out as an unknown
// option.
const CommandOption* CommandLine::option(std::string_view name) const {
    for (const OptionGroup& g : groups_)
        for (const CommandOption& o : g.options)
            if (o.name == name) return &o;
    return nullptr;
}

CommandLine::Parsed CommandLine::parse(int argc, const char* const* argv) const {
    Parsed out;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help" || word == "-h") {
            // A command already read wins: `shot --help list` asks about shot. With none read,
            // unknown words are skipped and the first known command is taken. Options after the
            // help word are not applied.
            out.help = true;
            // `--help COMMAND` asks for that command's help as `COMMAND --help` does.
            for (int j = i + 1; out.words.empty() && j < argc; ++j)
                if (find(argv[j])) out.words.emplace_back(argv[j]);
            return out;
        }
        // Only a leading "--" makes an option; a word such as "-x" is passed on as a command or
        // argument.
        if (word.rfind("--", 0) != 0) {
            out.words.push_back(word);
            continue;
        }
        const CommandOption* o = option(word);
        if (!o) {
            out.error = "unknown option " + word;
            return out;
        }
        const char* value = nullptr;
        if (!o->value.empty()) {
            if (i + 1 >= argc) {
                out.error = word + " needs a value";
                return out;
            }
            // The next word is taken whatever it looks like: in `--assets --quiet` the folder is
            // "--quiet" and the flag is not set.
            value = argv[++i];
        }
        // Options applied before a problem are not undone; run() returns a usage error without
        // using them.
        if (std::string problem = o->apply(value); !problem.empty()) {
            out.error = std::move(problem);
            return out;
        }
    }
    return out;
}

int CommandLine::run(int argc, const char* const* argv) const {
    const Parsed parsed = parse(argc, argv);
    // Help is answered before the check, so it can be read even when the settings given would be
    // refused.
    if (!parsed.help && !parsed.error.empty()) return usage_error(parsed.error);
    if (parsed.help || (!parsed.words.empty() && parsed.words[0] == "help")) {
        // "help COMMAND" and "COMMAND --help" give the command's own help.
        std::string name = parsed.words.empty() ? "" : parsed.words[0];
        if (name == "help") name = parsed.words.size() > 1 ? parsed.words[1] : "";
        const std::string text = name.empty() ? help() : help(name);
        // help(name) is empty for an unknown command, which falls back to the full text, still
        // with status 0.
        std::fputs((text.empty() ? help() : text).c_str(), stdout);
        return 0;
    }
    if (check_)
        if (const std::string problem = check_(); !problem.empty()) return usage_error(problem);
    if (parsed.words.empty()) return default_ ? default_() : usage_error("a command is needed");
    const Command* command = find(parsed.words[0]);
    if (!command)
        return usage_error("unknown command \"" + parsed.words[0] + "\"" +
                           engine::did_you_mean(parsed.words[0], command_names()));
    // The command's own name is dropped: `list fields T` runs with {"fields", "T"}.
    return command->run(std::vector<std::string>(parsed.words.begin() + 1, parsed.words.end()), *this);
}

int CommandLine::usage_error(const std::string& message) const {
    std::fprintf(stderr, "%s: %s\n(see %s --help)\n", program_.c_str(), message.c_str(), program_.c_str());
    return 2;
}

std::string CommandLine::options_help(std::string_view command) const {
    std::string out;
    for (const OptionGroup& g : groups_) {
        // Rows are gathered first so that a group with nothing to list for this command leaves no
        // bare title behind.
        std::string rows;
        for (const CommandOption& o : g.options)
            if (listed_for(o, command))
                rows += help_row(o.value.empty() ? o.name : o.name + " " + o.value, o.help);
        if (!rows.empty()) out += "\n" + g.title + ":\n" + rows;
    }
    return out;
}

std::string CommandLine::help() const {
    std::string out =
        "usage: " + program_ + " [OPTIONS] [COMMAND ARGS...]\n\n" + summary_ + "\n\ncommands:\n";
    for (const Command& c : commands_)
        for (const CommandForm& f : c.forms)
            out += help_row(c.name + (f.args.empty() ? "" : " " + f.args), f.help);
    out += help_row("help [COMMAND]", "this text, or one command's (also COMMAND --help)");
    return out + options_help("");
}

std::string CommandLine::help(std::string_view name) const {
    const Command* command = find(name);
    if (!command) return "";
    std::string out;
    // The seven spaces match the width of "usage: ", which lines up the further forms under the
    // first.
    for (const CommandForm& f : command->forms)
        out += (out.empty() ? "usage: " : "       ") + program_ + " [OPTIONS] " + command->name +
               (f.args.empty() ? "" : " " + f.args) + "\n";
    out += "\n";
    for (const CommandForm& f : command->forms)
        out += help_row(command->name + (f.args.empty() ? "" : " " + f.args), f.help);
    return out + options_help(name);
}

}  // namespace app
