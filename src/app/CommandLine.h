#pragma once
// A command line as a table: commands and options, each a row with its help text and the small
// function that carries it out. Parsing, dispatch, the usage errors and `--help` (the program's
// and each command's) all come from the same rows, so what `--help` lists is what is accepted.
//
// Options ("--name" or "--name VALUE") may come anywhere, before or after the command; a value is
// always the next word. Words that are not options are the command and its arguments.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class CommandLine;

struct CommandOption {
    std::string name;   // "--assets"
    std::string value;  // the value's placeholder ("DIR"); "" for a flag
    std::string help;   // lines after the first are indented under it
    // The commands whose --help lists it ("window" is the run with no command); empty: all.
    std::vector<std::string> commands;
    // Takes the value (nullptr for a flag); "" or what is wrong with it.
    std::function<std::string(const char* value)> apply;
};

// Rows for the common kinds: a flag that sets `into`, a value stored in `into`, a value added
// to `into` each time the option comes.
CommandOption flag_option(std::string name, std::string help, std::vector<std::string> commands, bool& into);
CommandOption text_option(std::string name, std::string value, std::string help,
                          std::vector<std::string> commands, std::string& into);
CommandOption list_option(std::string name, std::string value, std::string help,
                          std::vector<std::string> commands, std::vector<std::string>& into);

struct OptionGroup {
    std::string title;  // "options", "autoplay options"
    std::vector<CommandOption> options;
};

struct CommandForm {
    std::string args;  // what follows the command's name ("OUT.png", "fields TYPE")
    std::string help;
};

struct Command {
    std::string name;
    std::vector<CommandForm> forms;  // one help line each
    // Runs it with the words after its name; the process's exit status. `cli` reports usage errors.
    std::function<int(const std::vector<std::string>& args, const CommandLine& cli)> run;
};

class CommandLine {
public:
    // `summary` follows the usage line of the program's help.
    CommandLine(std::string program, std::string summary);

    void add(Command command);
    void add(OptionGroup group);
    // Runs with no command given.
    void set_default(std::function<int()> run) { default_ = std::move(run); }
    // Checked once the options are read, before the default or any command but help runs;
    // "" or the problem, reported as a usage error.
    void set_check(std::function<std::string()> check) { check_ = std::move(check); }

    struct Parsed {
        std::vector<std::string> words;  // the command and its arguments
        bool help = false;               // --help or -h came (parsing stopped there)
        std::string error;               // the first problem; "" when none
    };
    // Applies each option as it comes; stops at the first problem.
    Parsed parse(int argc, const char* const* argv) const;
    // Parses, then prints help, reports a usage error or runs the command: the exit status.
    int run(int argc, const char* const* argv) const;

    // Every command and option.
    std::string help() const;
    // One command's forms and the options it takes; "" for an unknown command.
    std::string help(std::string_view command) const;
    const Command* find(std::string_view name) const;
    std::vector<std::string> command_names() const;  // "help" included

    // "PROGRAM: MESSAGE" and where to look, on stderr; returns 2, the status of a usage error.
    int usage_error(const std::string& message) const;

private:
    const CommandOption* option(std::string_view name) const;
    std::string options_help(std::string_view command) const;

    std::string program_, summary_;
    std::vector<Command> commands_;
    std::vector<OptionGroup> groups_;
    std::function<int()> default_;
    std::function<std::string()> check_;
};

}  // namespace app
