#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/ScriptRunner.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
    std::string out;
    int status;
};

RunResult run_binary(const std::string& args) {
    const std::string cmd = std::string(HH_BINARY) + " --quiet " + args + " 2>&1";
    RunResult r{"", 0};
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    r.status = WEXITSTATUS(pclose(p));
    return r;
}

std::string write_script(const std::string& name, const std::string& text) {
    const fs::path path = fs::temp_directory_path() / name;
    std::ofstream(path) << text;
    return path.string();
}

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
        std::vector<std::string> words;
        std::vector<bool> quoted;
        std::string error;
        ASSERT_TRUE(app::split_script_line(c.line, words, quoted, error)) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
    std::vector<std::string> words;
    std::vector<bool> quoted;
    std::string error;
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

TEST(ScriptRun, UnparseableLineStopsTheFileWithItsLine) {
    const std::string file = write_script("hh_bad.hhs", "frames 2\nfly to the moon\nexpect scene == \"\"\n");
    const RunResult r = run_binary("script " + file);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(file + ":2: cannot parse: unknown command \"fly\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("0 passed, 0 failed"), std::string::npos) << r.out;
}

TEST(ScriptRun, EachFileStartsFresh) {
    const std::string a = write_script("hh_a.hhs", "prefs set-int Level 4\nexpect prefs int Level == 4\n");
    const std::string b = write_script("hh_b.hhs", "expect prefs int Level == null\n");
    const RunResult r = run_binary("script " + a + " " + b);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("2 passed, 0 failed"), std::string::npos) << r.out;
}

TEST(CheckCommand, ReportsProblemsAndExitsNonZero) {
    const fs::path dir = fs::temp_directory_path() / "hh_check" / "scenes";
    fs::create_directories(dir);
    std::ofstream(dir / "Gameplay.json")
        << R"({"format": 1, "objects": [ {"name": "A", "components": [ {"type": "Image", "fill_amount": "full"} ]} ]})";
    const RunResult bad = run_binary("check " + (dir / "Gameplay.json").string());
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(
        bad.out.find("Gameplay.json: /objects/0/components/0/fill_amount (A): expected a number, got \"full\""),
        std::string::npos)
        << bad.out;
    const RunResult good = run_binary(std::string("check ") + HH_TEST_DIR + "/../assets/scenes/Demo.json");
    EXPECT_EQ(good.status, 0) << good.out;
}

}  // namespace
