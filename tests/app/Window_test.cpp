// The windowed game under a virtual X server (xvfb-run from Debian's xvfb): it opens its window,
// the splash screen loads the main menu, and the run ends.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string run(const std::string& command, int& status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    status = pclose(p);
    return out;
}

TEST(Window, TheSplashReachesTheMainMenuUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb; scripts/bootstrap installs it)";
    const auto data = std::filesystem::temp_directory_path() / "hh_window_test";
    std::filesystem::remove_all(data);
    int status = -1;
    const std::string out = run("SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' " +
                                    std::string(HH_BINARY) + " --data " + data.string() +
                                    " --size 480x270 --fixed-step --until-scene MainMenu 2>&1",
                                status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("window: first frame drawn"), std::string::npos) << out;
    EXPECT_NE(out.find("window: scene Splash drawn"), std::string::npos) << out;
    EXPECT_NE(out.find("window: scene MainMenu drawn"), std::string::npos) << out;
    std::filesystem::remove_all(data);
}

}  // namespace
