// The scenario command "ads PROFILE", through the game binary as CTest runs scripts.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Writes a scenario to a temporary file, runs the game binary on it through a shell, and checks
// the exit status and the printed text. A status of -1 means the process did not start or did not
// exit normally.
struct ScriptRun {
    std::string output;
    int status = -1;
};

ScriptRun run_script(const std::string& text) {
    // The process id keeps test processes running at the same time from sharing a script file.
    const fs::path script =
        fs::temp_directory_path() / ("hh-ads-command-" + std::to_string(::getpid()) + ".hhs");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // game reads it.
    std::ofstream(script) << text;
    // Error output is merged in, because popen captures standard output alone.
    const std::string command = std::string(HH_BINARY) + " --quiet --assets " + HH_ASSETS_DIR + " script " +
                                script.string() + " 2>&1";
    ScriptRun run;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 512> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
        const int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::remove(script);
    return run;
}

TEST(AdsCommand, SwitchesToAKnownProfile) {
    const ScriptRun run = run_script("ads no-fill\nads fill\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("0 passed, 0 failed"), std::string::npos) << run.output;
}

TEST(AdsCommand, UnknownProfileFailsTheScriptWithItsName) {
    for (const char* line : {"ads no-such-profile", "ads ../fill", "ads"}) {
        SCOPED_TRACE(line);
        const ScriptRun run = run_script(std::string(line) + "\n");
        EXPECT_EQ(run.status, 1) << run.output;
        // A missing argument gets the usage text; a bad name gets the other message.
        const std::string expected = std::string(line) == "ads" ? ":1: ads: usage: ads PROFILE"
                                                                : ":1: ads: unknown or bad ads profile \"";
        EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
    }
}

}  // namespace
