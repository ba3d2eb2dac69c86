/*
 * Checks how script files and scene files are judged, mostly by running the built program as a
 * child process. Each such test writes its input to the temp directory, runs the program through a
 * shell, then compares the exit status and searches the combined output. Status 0 means everything
 * passed, 1 that a script or scene failed, and 2 that the command line was refused. Messages carry
 * the path exactly as it was passed in, so tests build the expected text from the same string.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/ScriptRunner.h"

namespace {

namespace fs = std::filesystem;

// What one run left behind: standard output and standard error as one text, and the exit code.
struct RunResult {
    std::string out;
    int status;
};

// The arguments pass through a shell, so blanks separate them and a path containing one would
// split. The redirect merges both streams, which lets a test find a message whichever stream
// carried it.
RunResult run_binary(const std::string& args) {
    const std::string cmd = std::string(HH_BINARY) + " --quiet " + args + " 2>&1";
    RunResult r{"", 0};
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    // Reading to end of file comes first, so all the output is in hand before the wait for the
    // child. pclose returns a wait status, from which the macro takes the exit code, so tests can
    // compare with plain 0, 1 or 2.
    r.status = WEXITSTATUS(pclose(p));
    return r;
}

// Returns the path used both on the command line and in expected messages. An existing file of
// that name is overwritten, which lets table tests reuse one name for case after case.
std::string write_script(const std::string& name, const std::string& text) {
    const fs::path path = fs::temp_directory_path() / name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the child opens it.
    std::ofstream(path) << text;
    return path.string();
}

// Quote marks group words and are then removed, an escaped quote stays as a character, and a #
// inside quotes is text rather than a comment. A line holding only a comment succeeds with no
// words, so an empty result is not an error.
TEST(ScriptLine, SplitsOnBlanksKeepsQuotesAndDropsComments) {
    struct Case {
        std::string line;
        std::vector<std::string> words;
    } cases[] = {
        {"expect text Canvas/Title == \"Level 1\"", {"expect", "text", "Canvas/Title", "==", "Level 1"}},
        {"  frames   3  # three", {"frames", "3"}},
        {"print \"say \\\"hi\\\"\"", {"print", "say \"hi\""}},
        {"# only a comment", {}},
        {"log contains \"a # b\"", {"log", "contains", "a # b"}},
    };
    for (const Case& c : cases) {
        // Fresh containers for each case, so words from the line before cannot affect the
        // comparison.
        std::vector<std::string> words;
        std::vector<bool> quoted;
        std::string error;
        ASSERT_TRUE(app::split_script_line(c.line, words, quoted, error)) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
    std::vector<std::string> words;
    std::vector<bool> quoted;
    std::string error;
    // An unclosed quote is the failing input: the splitter returns false and puts the reason in
    // the last argument.
    EXPECT_FALSE(app::split_script_line("print \"open", words, quoted, error));
    EXPECT_EQ(error, "unclosed quote");
}

TEST(ScriptRun, FailedExpectationsNameFileLineAndBothValues) {
    const std::string file = write_script("hh_fail.hhs",
                                          "prefs set-int Coins 5\n"
                                          "expect prefs int Coins == 5\n"
                                          "expect prefs int Coins > 7\n"
                                          "expect time-scale == 1\n"
                                          "expect log contains \"never written\"\n");
    const RunResult r = run_binary("script " + file);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(file + ":3: expected prefs int Coins > 7, got 5"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(file + ":5: expected log contains \"never written\", got no such line"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("2 passed, 2 failed"), std::string::npos) << r.out;
}

// The character at the truck's door (mode 2) and the horn write their fixed diagnostic lines at
// error level; a horn with no sound set writes a real error. Only the real one fails the file,
// unless the file looks for it.
TEST(ScriptRun, RealErrorLinesFailTheFileAndDiagnosticsNever) {
    // The ids here are what the scripts address with @: det and door for the trigger, gc for the
    // horn call. The GameController has no horn sound set, which is what provokes the real error.
    const std::string scene = write_script("hh_diag.json", R"({ "format": 1, "name": "Diag", "objects": [
        { "id": "det", "name": "Detector", "components": [ { "type": "thirdPersonDetection" } ] },
        { "id": "door", "name": "Door", "tag": "TruckEnter" },
        { "id": "gc", "name": "Game", "active": false, "components": [ { "type": "GameController" } ] } ] })");
    // Shared opening of all three scripts: the mode is stored before the scene loads.
    const std::string start = "prefs set-int Mode 2\nload-file " + scene + "\n";
    const RunResult diagnostics =
        run_binary("script " + write_script("hh_diag.hhs", start + "trigger-enter @det @door\n"
                                                                   "expect log contains \"ddd\"\n"));
    EXPECT_EQ(diagnostics.status, 0) << diagnostics.out;
    EXPECT_NE(diagnostics.out.find("1 passed, 0 failed"), std::string::npos) << diagnostics.out;

    // This script has no expectation at all, so its exit status of 1 can come only from the error
    // line.
    const std::string file = write_script("hh_real.hhs", start + "call @gc GameController.hornPlay\n");
    const RunResult real = run_binary("script " + file);
    EXPECT_EQ(real.status, 1);
    // The complaint belongs to the file as a whole, so no line number follows the path. It quotes
    // the error, including the name of the object it came from.
    EXPECT_NE(real.out.find(file + ": an error line that no `expect log contains` looks for: "
                                   "GameController.hornSound is not set (\"Game\")"),
              std::string::npos)
        << real.out;
    // The horn's own diagnostic begins with this text and must not be reported as an unexpected
    // error alongside the real one.
    EXPECT_EQ(real.out.find("looks for: playe"), std::string::npos) << real.out;

    // The same horn call passes once the script looks for its error. Part of the line is enough to
    // match it.
    const RunResult expected =
        run_binary("script " +
                   write_script("hh_expected.hhs", start + "call @gc GameController.hornPlay\n"
                                                           "expect log contains \"hornSound is not set\"\n"));
    EXPECT_EQ(expected.status, 0) << expected.out;
}

// `click` taps as a finger does, through the screen's layout: a shown button clicks; one under an
// overlay, under an ad banner, off the screen or hidden cannot be clicked, and the line says why.
TEST(ScriptRun, ClickTapsOnlyWhatAFingerCouldTap) {
    const std::string scenes = std::string(HH_TEST_DIR) + "/scenarios/scenes/";
    // AdServices is loaded first and its object is still called by name after Taps has replaced
    // the scene, so it has to survive that load.
    const std::string start =
        "ads fill\nload-file " + scenes + "AdServices.json\nwait 1\nload-file " + scenes + "Taps.json\n";
    // In the banner case the first click must succeed, since a failed click would end the run with
    // another message. Only after the banner is shown does the same button become covered, which
    // pins the cause on the banner.
    struct Case {
        const char* name;
        std::string lines;
        std::string says;  // "" when the file passes
    } cases[] = {
        {"shown", "click @open\nexpect active @open == false\n", ""},
        {"under an overlay", "click @under\n", "click: \"@under\" is covered by Canvas/Overlay"},
        {"off the screen", "click @away\n", "click: \"@away\" is not on the screen"},
        {"hidden", "set-active @open false\nclick @open\n",
         "click: \"@open\" is not active or not interactable"},
        {"under a banner",
         "click @centre\ncall AdServices ZentoAdmobAdsManager.ShowMediumBanner 6\nwait 1\nclick @centre\n",
         "click: \"@centre\" is covered by an ad banner"},
    };
    for (const Case& c : cases) {
        // One file name serves every case, which works because run_binary returns only after the
        // child has ended.
        const std::string file = write_script("hh_taps.hhs", start + c.lines);
        const RunResult r =
            run_binary("--settings " + std::string(HH_TEST_DIR) + "/loopback-settings.json script " + file);
        EXPECT_EQ(r.status, c.says.empty() ? 0 : 1) << c.name << "\n" << r.out;
        if (!c.says.empty()) {
            EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << "\n" << r.out;
        }
    }
}

TEST(ScriptRun, UnparseableLineStopsTheFileWithItsLine) {
    const std::string file = write_script("hh_bad.hhs", "frames 2\nfly to the moon\nexpect scene == \"\"\n");
    const RunResult r = run_binary("script " + file);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(file + ":2: cannot parse: unknown command \"fly\""), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find("0 passed, 1 failed (stopped at " + file + ":2: cannot parse: unknown command \"fly\")"),
        std::string::npos)
        << r.out;
}

// What did not happen fails the script, at its line, with the reason on the closing line too;
// bad command-line values and out-of-range numbers are refused.
TEST(ScriptRun, WhatDidNotHappenFailsWithItsPlaceAndReason) {
    // The scene has no name of its own, so the message calls it by its file name, hh_Broken. Its
    // one problem is the component type "Imgae".
    const std::string broken = write_script(
        "hh_Broken.json", R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Imgae"}]}]})");
    const std::string loader = write_script(
        "hh_Loader.json", R"({"format": 1, "name": "Loader", "objects": [{"id": "bar", "name": "Bar",
        "components": [{"type": "Image"}, {"type": "fakeLoading", "filBar": "@bar/Image", "sceneName": "Splash"}]}]})");
    // A valid script, so in the command-line cases only the options can be at fault.
    const std::string plain = write_script("hh_plain.hhs", "frames 1\n");
    // Each case gives either a script or a full argument list. Several numbers sit just past a
    // type's range: 4294967297 is 2^32 + 1, which would wrap to 1 in 32 bits, and 1e39 is above
    // the largest float, about 3.4e38. A satisfied wait-until counts as a passed expectation,
    // hence "2 passed" in that case.
    struct Case {
        const char* name;
        std::string script;  // the script's text; empty: `args` alone
        std::string args = "";
        int status = 1;
        std::string message = "";
        // False for the wait-until that times out: it fails like an expectation, so no "stopped
        // at" text is looked for.
        bool stops = true;  // with status 1: the script stopped (rather than an expectation failed)
    } cases[] = {
        {"broken scene file", "load-file " + broken + "\n", "", 1,
         ":1: cannot load " + broken + ": load_scene: \"hh_Broken\" not loaded (1 problem)"},
        {"unknown scene", "load Nowhere\n", "", 1, ":1: cannot load Nowhere: load_scene: unknown scene"},
        {"a scene the game fails to load",
         "load-file " + loader + "\nset @bar fakeLoading.sceneName Nowhere\nwait 20\n", "", 1,
         ":3: a scene did not load: load_scene: unknown scene \"Nowhere\""},
        {"click on a hidden button", "load Demo\nclick @play\n", "", 1,
         ":2: click: \"@play\" is not active or not interactable"},
        {"bad value named once", "load Demo\nset @play Button.interactable maybe\n", "", 1,
         ":2: set Button.interactable: expected a boolean, got \"maybe\"\n"},
        {"store that cannot be opened", "prefs file /etc/passwd/p.db\n", "", 1,
         ":1: prefs file: the store \"/etc/passwd/p.db\" cannot be opened: "},
        {"negative time scale", "time-scale -1\n", "", 1,
         ":1: cannot parse: time-scale takes a number from 0 to 100"},
        {"endless time scale", "time-scale inf\n", "", 1,
         "time-scale takes a number from 0 to 100, got \"inf\""},
        {"huge time scale", "time-scale 1e300\n", "", 1, "time-scale takes a number from 0 to 100"},
        {"wait not a number", "wait nan\n", "", 1, ":1: cannot parse: wait takes seconds from 0 to"},
        {"endless wait", "wait 1e300\n", "", 1, "wait takes seconds from 0 to"},
        {"frames past a whole number", "frames 4294967297\n", "", 1, "frames takes a whole number from 0 to"},
        {"integer past 32 bits", "prefs set-int k 99999999999\n", "", 1,
         "expected a whole number from -2147483648 to 2147483647, got \"99999999999\""},
        {"float past a float", "prefs set-float k 1e39\n", "", 1, "expected a number from"},
        {"waited for and seen", "load Demo\nwait-until active @play == true\nexpect active @play == true\n",
         "", 0, "2 passed, 0 failed"},
        {"waited for and never seen", "load Demo\nwait-until text @status == \"Never\" 0.2\n", "", 1,
         // What it shows by then depends on how busy the machine is ("Loading..." or "Ready").
         ":2: expected text @status == \"Never\", got \"", false},
        {"unknown ads profile", "", "--ads bogus script " + plain, 2, "--ads: profile \"bogus\": "},
        {"setting without a value", "", "--set foo script " + plain, 2,
         "--set: expected key=value, got \"foo\""},
        {"unknown setting", "", "--set network.reachabilty=NotReachable script " + plain, 2,
         "--set: unknown setting \"network.reachabilty\" (did you mean \"network.reachability\"?)"},
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure reported inside this pass of the loop.
        SCOPED_TRACE(c.name);
        const std::string file = c.script.empty() ? plain : write_script("hh_case.hhs", c.script);
        const RunResult r = run_binary(c.script.empty() ? c.args : "script " + file);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        // A message starting with a colon begins with the script's line number, so putting the
        // file path in front gives the full place. The other messages are fragments or come from
        // the command line, and cannot be joined that way.
        if (c.status == 1 && c.stops && c.message.rfind(":", 0) == 0) {
            // The closing line repeats where and why the script stopped.
            const std::string first_line = c.message.substr(0, c.message.find('\n'));
            // Cutting at the newline matters for the "maybe" case. Its message ends in one to
            // prove nothing follows the reason there, whereas the closing line goes on with a
            // bracket.
            EXPECT_NE(r.out.find(" failed (stopped at " + file + first_line), std::string::npos) << r.out;
        }
    }
}

// Both files run in one process, yet the second finds no Level although the first stored 4. The
// tally covers the whole run: one pass from each file makes 2.
TEST(ScriptRun, EachFileStartsFresh) {
    const std::string a = write_script("hh_a.hhs", "prefs set-int Level 4\nexpect prefs int Level == 4\n");
    const std::string b = write_script("hh_b.hhs", "expect prefs int Level == null\n");
    const RunResult r = run_binary("script " + a + " " + b);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("2 passed, 0 failed"), std::string::npos) << r.out;
}

// A wrong value is located by its path in the JSON, counted from 0, with the object's name in
// brackets. The shipped Demo scene is the counterpart that must give status 0.
TEST(CheckCommand, ReportsProblemsAndExitsNonZero) {
    const fs::path dir = fs::temp_directory_path() / "hh_check" / "scenes";
    fs::create_directories(dir);
    std::ofstream(dir / "Gameplay.json")
        << R"({"format": 1, "objects": [ {"name": "A", "components": [ {"type": "Image", "fill_amount": "full"} ]} ]})";
    const RunResult bad = run_binary("check " + (dir / "Gameplay.json").string());
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find(
                  "Gameplay.json: /objects/0/components/0/fill_amount (A): expected a number, got \"full\""),
              std::string::npos)
        << bad.out;
    const RunResult good = run_binary(std::string("check ") + HH_TEST_DIR + "/../assets/scenes/Demo.json");
    EXPECT_EQ(good.status, 0) << good.out;
}

}  // namespace
