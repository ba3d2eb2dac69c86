// The command line's table: what it accepts, what it refuses and the help it makes, checked on
// the program's own table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Commands.h"

namespace {

// Parses words as main would receive them, with the program name put in front as argv[0]. Option
// values end up in the caller's in; the result holds the error, the help flag and the words left
// over. argv points into the strings of words, so words must not change once the pointers are
// collected.
app::CommandLine::Parsed parse(app::Invocation& in, std::vector<std::string> words) {
    words.insert(words.begin(), "herdhauler");
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    return app::herdhauler_command_line(in).parse(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, RefusesWhatItDoesNotKnowAndSaysWhich) {
    // error is the whole message, compared for equality, so a change of wording in the command
    // table has to be repeated here.
    struct Case {
        std::vector<std::string> words;
        std::string error;
    } cases[] = {
        {{"list", "types", "--bogus"}, "unknown option --bogus"},
        {{"--autoplay"}, "unknown option --autoplay"},
        {{"shot", "out.png", "--script"}, "--script needs a value"},
        {{"--mode"}, "--mode needs a value"},
        {{"--size", "12", "shot", "out.png"}, "--size needs WxH, got \"12\""},
        {{"--frames", "0"}, "--frames needs a positive number"},
        {{"--quality", "6"}, "--quality needs a level from 0 to 5"},
        {{"autoplay", "--mode", "7"}, "--mode needs a mode from 1 to 6"},
        {{"autoplay", "--level", "0"}, "--level needs a level number from 1"},
        {{"--seed", "x"}, "--seed needs a whole number"},
        {{"--safe-area", "1,2,3"}, "--safe-area needs four pixel counts L,T,R,B, got \"1,2,3\""},
        // The first problem is the one reported.
        {{"--bogus", "--mode", "9"}, "unknown option --bogus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + (c.words.size() > 1 ? c.words[1] : ""));
        // A new Invocation for each case, so no option value carries over from the one before.
        app::Invocation in;
        EXPECT_EQ(parse(in, c.words).error, c.error);
    }
    // A usage error (an unknown option or command) ends the run with status 2.
    app::Invocation in;
    // run takes the arguments as main does, so the counts below include the program name: 4 and 2.
    const app::CommandLine cli = app::herdhauler_command_line(in);
    const char* unknown_option[] = {"herdhauler", "list", "types", "--bogus"};
    const char* unknown_command[] = {"herdhauler", "frobnicate"};
    EXPECT_EQ(cli.run(4, unknown_option), 2);
    EXPECT_EQ(cli.run(2, unknown_command), 2);
}

TEST(CommandLine, OptionsComeAnywhereAndAValueIsTheNextWord) {
    app::Invocation in;
    const auto parsed = parse(in, {"--assets", "A", "shot", "--size", "640x360", "out.png", "--set",
                                   "--quiet", "--mode", "5", "--trace", "--frames", "3"});
    EXPECT_EQ(parsed.error, "");
    // What remains once options and their values are taken out, in the order given, even though
    // --size 640x360 stood between the two words.
    EXPECT_EQ(parsed.words, (std::vector<std::string>{"shot", "out.png"}));
    EXPECT_EQ(in.options.assets_dir, "A");
    // --set takes the next word whatever it looks like, so "--quiet" becomes a setting here and
    // the quiet option stays off.
    EXPECT_EQ(in.options.settings, std::vector<std::string>{"--quiet"});
    EXPECT_FALSE(in.options.quiet);
    EXPECT_EQ(in.window.width, 640);
    EXPECT_EQ(in.window.height, 360);
    EXPECT_EQ(in.window.frames, 3);
    EXPECT_EQ(in.autoplay.mode, 5);
    EXPECT_TRUE(in.autoplay.mode_set);
    // --progress was not given: --trace turns it on as well.
    EXPECT_TRUE(in.autoplay.trace && in.autoplay.progress);
}

// Every command and every option the README, CI and scripts use: accepted, and in --help.
TEST(CommandLine, HelpListsEveryCommandAndOptionItAccepts) {
    app::Invocation in;
    const app::CommandLine cli = app::herdhauler_command_line(in);
    const std::string help = cli.help();
    // The two spaces put before each name match the indentation of the help's lists, so a mention
    // inside a sentence does not count.
    for (const char* command : {"shot OUT.png", "script FILE...", "autoplay", "check FILE...", "list types",
                                "list fields TYPE", "list scenes", "list globals", "help"})
        EXPECT_NE(help.find(std::string("  ") + command), std::string::npos) << command;
    // An option is tested only if it stands in one of these two lists, so a new one has to be
    // added by hand.
    const std::vector<std::string> flags = {"--quiet",    "--fullscreen", "--fixed-step", "--fps",
                                            "--stats",    "--all",        "--window",     "--novice",
                                            "--progress", "--trace"};
    const std::vector<std::string> with_value = {
        "--assets",      "--data",       "--ads",    "--set",     "--settings", "--size",  "--safe-area",
        "--until-scene", "--script",     "--frames", "--quality", "--mode",     "--level", "--seed",
        "--shots",       "--time-limit", "--record", "--replay",  "--expect"};
    for (const std::string& o : flags) {
        app::Invocation fresh;
        EXPECT_EQ(parse(fresh, {o}).error, "") << o;
        // The space at the end keeps a name from matching a longer one: "--set" would otherwise be
        // found in "--settings".
        EXPECT_NE(help.find("  " + o + " "), std::string::npos) << o;
    }
    for (const std::string& o : with_value) {
        app::Invocation fresh;
        // Given alone, the option must fail with exactly this error, which shows both that it is
        // known and that it takes a value.
        EXPECT_EQ(parse(fresh, {o}).error, o + " needs a value");
        EXPECT_NE(help.find("  " + o + " "), std::string::npos) << o;
    }
}

TEST(CommandLine, ACommandsHelpListsItsOwnOptions) {
    app::Invocation in;
    const app::CommandLine cli = app::herdhauler_command_line(in);
    const std::string autoplay = cli.help("autoplay"), shot = cli.help("shot");
    // rfind with position 0 looks only at the start of the text, so this checks that the help
    // begins with the usage line.
    EXPECT_EQ(autoplay.rfind("usage: herdhauler [OPTIONS] autoplay\n", 0), 0u) << autoplay;
    EXPECT_NE(autoplay.find("--mode M"), std::string::npos);
    EXPECT_NE(autoplay.find("--settings FILE"), std::string::npos);
    // --script is listed for shot and --mode for autoplay, and neither may appear in the other's
    // help, while a general option such as --settings does appear.
    EXPECT_EQ(autoplay.find("--script FILE"), std::string::npos);
    EXPECT_NE(shot.find("--script FILE"), std::string::npos);
    EXPECT_EQ(shot.find("--mode"), std::string::npos);
    EXPECT_EQ(cli.help("nope"), "");
    // Help is recognised before or after the command, and an unknown option behind it neither
    // hides the request nor ends up among the words.
    for (const std::vector<std::string>& words : {std::vector<std::string>{"autoplay", "--help"},
                                                  {"--help", "autoplay"},
                                                  {"-h", "autoplay", "--bogus"}}) {
        app::Invocation fresh;
        const auto parsed = parse(fresh, words);
        EXPECT_TRUE(parsed.help);
        EXPECT_EQ(parsed.words, std::vector<std::string>{"autoplay"});
    }
}

}  // namespace
