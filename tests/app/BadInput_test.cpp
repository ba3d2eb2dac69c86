// Bad input through the game binary: each ends in a clear message and an exit code, within a
// time limit, never in an abort or a hang.

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// out holds standard output and standard error together, because the command ends in 2>&1. status
// is the exit code, or 128 plus the signal number when a signal ended the process.
struct Outcome {
    std::string out;
    int status;
};

// Runs herdhauler (from the source tree, so the bundled assets are found) for at most 60 s.
Outcome run(const std::string& args) {
    // The shell splits args at spaces, so paths put into it must not contain any. When the limit
    // is reached, timeout exits with 124, which is why the tests treat 124 and above as a hang or
    // a kill.
    const std::string cmd =
        "cd " + std::string(HH_TEST_DIR) + "/.. && timeout 60 " + HH_BINARY + " " + args + " 2>&1";
    Outcome r{"", 0};
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    // pclose waits for the process to end and returns a wait status, not an exit code, so it has
    // to be unpacked. An abort (signal 6) gives 128 + 6 = 134.
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// One folder a process: other test processes (and other checkouts) run these tests at once.
fs::path scratch() {
    const fs::path dir = fs::temp_directory_path() / ("hh_bad_input_" + std::to_string(getpid()));
    // Succeeds when the folders already exist, so this can be called for every file. The prefabs
    // subfolder is needed by the case that writes prefabs/huge.json, since an ofstream does not
    // create folders.
    fs::create_directories(dir / "prefabs");
    return dir;
}

// Returns the full path, because run changes the directory before it starts the program. Binary
// mode keeps control and NUL bytes as given. The temporary stream closes at the end of its
// statement, so the file is complete before any run. Writing the same name again replaces the
// file.
std::string write(const std::string& name, const std::string& text) {
    const fs::path path = scratch() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// Wraps one innermost object in depth parents, so depth 1 gives an A with one child A. The text is
// built with loops, so a depth of 100,000 costs the test itself no stack.
std::string nested_children(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"name":"A","children":[)";
    s += R"({"name":"A"})";
    for (int i = 0; i < depth; ++i) s += "]}";
    return R"({"format":1,"objects":[)" + s + "]}";
}

// The component always lands at /objects/0/children/0/components/0, on the object Canvas/Play. The
// expected messages quote that path, so a change to this layout changes them too.
std::string scene_with(const std::string& component) {
    return R"({"format": 1, "objects": [ {"name": "Canvas", "children": [ {"name": "Play", "components": [ )" +
           component + " ]} ]} ]}";
}

// The table writes its files while it is being built, so all of them exist before the first run,
// and each needs a file name of its own. In this table status 2 goes with bad settings or command
// arguments, and status 1 with a bad scene, prefab, script, recording or list of levels.
TEST(BadInput, EndsInAMessageAndAnExitCode) {
    // Opening brackets only. deep_value adds the closing ones, so it is well-formed JSON and can
    // be refused only for its depth, not for its syntax.
    const std::string deep(100000, '[');
    const std::string deep_value = deep + std::string(100000, ']');
    // Longer than the 255 bytes Linux file systems usually allow for a file name, so opening it
    // fails with an error other than a missing file.
    const std::string long_name(5000, 'a');
    // message is a part of the output that must appear, not the whole of it. Columns count from 1:
    // in {"format": 1e999 the number starts at column 12. Texts with a NUL byte pass their length,
    // since a string built from the bare literal would end at the NUL. For Nul.json that is 28
    // characters before it, the NUL at column 29 and 13 after, 42 in all.
    struct Case {
        const char* name;
        std::string args;
        int status;
        std::string message;
        // Set where the input must not be echoed: the contents of a file that is not JSON, and a
        // 100 kB setting name, of which the message may show only the beginning.
        std::string absent = "";  // must not appear
    } cases[] = {
        {"huge number in a scene", "check " + write("Huge.json", R"({"format": 1e999, "objects": []})"), 1,
         "Huge.json: /: not valid JSON (line 1, column 12: number out of range)"},
        {"huge number in a prefab",
         "check " + write("prefabs/huge.json",
                          R"({"format": 1, "object": {"name": "A", "position": [1e999, 0, 0]}})"),
         1, "huge.json: /: not valid JSON (line 1, column 52: number out of range)"},
        {"number past a float",
         "check " + write("Float.json", scene_with(R"({"type": "Image", "fill_amount": 1e300})")), 1,
         "/objects/0/children/0/components/0/fill_amount (Canvas/Play): number out of range: 1e+300"},
        {"100,000 nested children", "check " + write("Deep.json", nested_children(100000)), 1,
         "Deep.json: /: nested deeper than 256 levels"},
        {"100,000 nested arrays in a value",
         "check " +
             write("DeepValue.json", scene_with(R"({"type": "TextLabel", "text": )" + deep_value + "}")),
         1, "DeepValue.json: /: nested deeper than 256 levels"},
        {"100,000 nested arrays in an expect",
         "--quiet script " + write("deep.hhs", "expect scene == " + deep_value + "\n"), 1,
         "deep.hhs:1: expected scene == \"[[[["},
        {"scene name too long", "--quiet script " + write("long.hhs", "load " + long_name + "\n"), 1,
         "cannot load"},
        {"scene file name too long",
         "--quiet script " + write("long-file.hhs", "load-file " + long_name + "\n"), 1, "cannot load"},
        {"endless file", "check /dev/zero", 1, "/dev/zero: larger than 64 MiB; not read"},
        {"endless file loaded", "script " + write("zero.hhs", "load-file /dev/zero\n"), 1,
         "larger than 64 MiB"},
        {"not JSON",
         "script " + write("notjson.hhs", "load-file " + write("cows.json", "Moo\x01 cows") + "\n"), 1,
         "cows.json: /: not valid JSON (line 1, column 1: syntax error)", "Moo"},
        {"a directory", "check " + scratch().string(), 1,
         scratch().filename().string() + ": is a directory, not a file"},
        {"a missing file", "check " + (scratch() / "nowhere.json").string(), 1, "nowhere.json: no such file"},
        {"misspelt scene name",
         "check " +
             write("Menu.json", scene_with(R"({"type": "fakeLoading", "sceneName": "LevelSelectoin"})")),
         1,
         "Menu.json: /objects/0/children/0/components/0/sceneName (Canvas/Play): unknown scene "
         "\"LevelSelectoin\" "
         "(did you mean \"LevelSelection\"?)"},
        {"misspelt type", "check " + write("Type.json", scene_with(R"({"type": "Imgae"})")), 1,
         "/objects/0/children/0/components/0/type (Canvas/Play): unknown type \"Imgae\" (did you mean "
         "\"Image\"?)"},
        {"misspelt field",
         "check " + write("Field.json", scene_with(R"({"type": "Image", "fill_amont": 1})")), 1,
         "unknown field \"fill_amont\" of Image (did you mean \"fill_amount\"?)"},
        {"misspelt method",
         "check " +
             write(
                 "Method.json",
                 scene_with(
                     R"({"type": "Button", "on_click": [{"target": "@Canvas/Play/Button", "method": "clik"}]})")),
         1, "unknown method \"clik\" of Button (did you mean \"click\"?)"},
        {"list of a misspelt type", "list fields Imgae", 2,
         "unknown type \"Imgae\" (did you mean \"Image\"?)"},
        {"a navigation area too large for its cells",
         "check " + write("HugeArea.json", R"({"format": 1, "objects": [{"name": "Ground", "components": [
            {"type": "NavMeshSurface", "cell_size": 0.3}], "children": [{"name": "Slab", "components": [
            {"type": "BoxCollider", "size": [3e9, 1, 3e9]}]}]}]})"),
         1,
         "HugeArea.json: /objects/0/components/0/cell_size (Ground): the area is too large for its cell "
         "size: "
         "3e+09 by "
         "3e+09 m in 0.3 m cells (farthest: the BoxCollider on \"Ground/Slab\")"},
        {"a scene naming a missing prefab",
         "check " + write("Fleet.json",
                          R"({"format": 1, "objects": [{"name": "A"}, {"name": "Trucks", "children": [)"
                          R"({"name": "T", "prefab": "trucks/truck9"}]}]})"),
         1,
         "Fleet.json: /objects/1/children/0/prefab: the prefab \"trucks/truck9\" cannot be read: "
         "prefabs/trucks/truck9.json: no such file"},
        {"a setting of 100 kB",
         "--set " + std::string(100000, 'k') + "=1 script " + write("one.hhs", "frames 1\n"), 2,
         "--set: unknown setting \"kkkkk", std::string(1000, 'k')},
        {"a directory as a script", "script " + scratch().string(), 1,
         scratch().filename().string() + ":0: cannot read the script: is a directory, not a file"},
        {"an endless script", "script /dev/zero", 1,
         "/dev/zero:0: cannot read the script: larger than 4 MiB"},
        {"a script line of 2 MB", "script " + write("wide.hhs", "# " + std::string(2000000, 'x') + "\n"), 1,
         "wide.hhs:0: cannot read the script: line 1 is longer than 1048576 bytes"},
        {"an endless recording", "autoplay --replay /dev/zero", 1, "replay /dev/zero: larger than 64 MiB"},
        {"a directory as a recording", "autoplay --replay " + scratch().string(), 1,
         "is a directory, not a file"},
        {"a NUL byte in a scene, garbage after it",
         "check " + write("Nul.json", std::string("{\"format\": 1, \"objects\": []}\0{\"objects\": [", 42)),
         1, "Nul.json: /: not valid JSON (line 1, column 29: a NUL byte)"},
        {"settings that are not JSON",
         "--settings " + write("bad-settings.json", R"({"a": )") + " list scenes", 2,
         "bad-settings.json: /: not valid JSON (line 1, column 7: syntax error)"},
        {"settings with a huge number",
         "--settings " + write("huge-settings.json", R"({"a": 1e999})") + " list scenes", 2,
         "huge-settings.json: /: not valid JSON (line 1, column 7: number out of range)"},
        {"settings with a NUL byte",
         "--settings " + write("nul-settings.json", std::string("{\"a\": \"b\"}\0{\"c\": 1}", 19)) +
             " list scenes",
         2, "nul-settings.json: /: not valid JSON (line 1, column 11: a NUL byte)"},
        {"settings that are a list", "--settings " + write("list-settings.json", "[1, 2]") + " list scenes",
         2, "list-settings.json: /: expected a JSON object of settings, got [1,2]"},
        {"a directory as settings", "--settings " + scratch().string() + " list scenes", 2,
         "--settings: " + scratch().string() + ": is a directory, not a file"},
        {"endless settings", "--settings /dev/zero list scenes", 2,
         "--settings: /dev/zero: larger than 64 MiB; not read"},
        {"missing settings", "--settings " + (scratch() / "nowhere-settings.json").string() + " list scenes",
         2, "nowhere-settings.json: no such file"},
        {"a directory as the levels expected to pass", "autoplay --expect " + scratch().string(), 1,
         "cannot read the list of levels expected to pass: " + scratch().string() + ": is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = run(c.args);
        // The output is cut to 2000 characters here and below, so that a case which echoes its
        // huge input does not flood the test log.
        EXPECT_EQ(r.status, c.status) << r.out.substr(0, 2000);
        // The comparison above already fails for such a status; this one adds the reason to the
        // report.
        EXPECT_LT(r.status, 124) << "timed out or killed: " << r.out.substr(0, 2000);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out.substr(0, 2000);
        // An empty string is found at position 0 of any text, so without this condition every case
        // that leaves absent unset would fail.
        if (!c.absent.empty()) {
            EXPECT_EQ(r.out.find(c.absent), std::string::npos) << r.out.substr(0, 2000);
        }
    }
}

// A recording of career level 1, changed the ways a damaged or hand-edited file would be: each is
// refused before or after playing, with the line and the value, and the recording itself replays.
TEST(BadInput, ARecordingHoldsOnlyWhatAPlayerCouldHaveDone) {
    const std::string good = (scratch() / "career1.rec").string();
    // Goes before the command word, and its trailing space separates the two. The recording and
    // all replays use the same settings, so a refusal cannot come from a difference between them.
    const std::string loopback = "--settings " + std::string(HH_TEST_DIR) + "/loopback-settings.json ";
    // An assertion, not an expectation: every case below is an edit of this recording, so nothing
    // after it makes sense if recording fails.
    ASSERT_EQ(run(loopback + "autoplay --mode 1 --level 1 --record " + good).status, 0);
    std::ifstream in(good);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Adding 1 steps over the newline to the F itself. If there is no frame line, find returns
    // npos and adding 1 wraps round to 0, which is the value the assertion below rejects.
    const std::size_t frame = text.find("\nF ") + 1;
    const std::size_t frame_end = text.find('\n', frame);
    ASSERT_NE(frame, 0u);
    // The first frame with one value replaced (1: the frame time, 2: the throttle, ...).
    const auto with_value = [&](int index, const std::string& value) {
        std::string line = text.substr(frame, frame_end - frame);
        std::size_t at = 0;
        // Each pass moves to the start of the next value, and the first pass skips the F. In "F
        // 0.016 0 ..." index 0 stops at position 2, the frame time, and index 1 at position 8, the
        // throttle.
        for (int i = 0; i <= index; ++i) at = line.find(' ', at) + 1;
        // The last value has no space after it, so find gives npos and the end of the line is used
        // instead. An empty replacement there leaves the line one value short.
        const std::size_t end = std::min(line.find(' ', at), line.size());
        line.replace(at, end - at, value);
        return text.substr(0, frame) + line + text.substr(frame_end);
    };
    // Changes the first match only. from has to occur in the recording: otherwise find gives npos
    // and replace throws, which fails the test. The newlines around the header lines passed in
    // make them match whole lines, so "mode 1" cannot match the start of a longer number.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // The first number of the level line counts from 0: the recording of level 1 holds "level 0
    // 1", and the edited 4 is reported as level 5. The wrong mode and level are valid in
    // themselves, so they show only when compared with what the replay played.
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"a NaN throttle", with_value(1, "nan"), "throttle \"nan\" is not a finite number"},
        {"an infinite steer", with_value(3, "-inf"), "steer \"-inf\" is not a finite number"},
        {"a throttle of 1e38", with_value(1, "1e38"), "throttle \"1e38\" is outside 0 .. 1"},
        {"a handbrake of 2", with_value(4, "2"), "handbrake \"2\" is not 0 or 1"},
        {"a frame time of 0", with_value(0, "0"), "the frame time \"0\" is outside"},
        {"a frame short of values", with_value(8, ""), "is not a number"},
        {"mode 99", replaced("\nmode 1\n", "\nmode 99\n"), "line 3: expected \"mode MODE\" (1 .. 6)"},
        {"another mode in the header", replaced("\nmode 1\n", "\nmode 2\n"),
         "the header says mode 2 (FreeMode), the replay played \"Career_Level_1\""},
        {"another level in the header", replaced("\nlevel 0 1\n", "\nlevel 4 1\n"),
         "the header says the run went up to level 5, the replay ended on level \"1\""},
        {"a record after the end", text + "F 0.016 0 0 0 0 0 0 0 0\n", "a record after the end state"},
        {"a long garbage line", text.substr(0, frame) + std::string(3000, '\x01') + "\n" + text.substr(frame),
         "cannot read \"??????"},
    };
    // The unedited recording has to replay first, which shows that the refusals below come from
    // the edits.
    EXPECT_EQ(run(loopback + "autoplay --replay " + good).status, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases reuse one file name. run returns only after the program has ended, so no
        // replay sees the next case's text.
        const Outcome r = run(loopback + "autoplay --replay " + write("edited.rec", c.text));
        EXPECT_EQ(r.status, 1) << r.out.substr(0, 2000);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out.substr(0, 2000);
        // The garbage line alone is 3000 bytes, so a message that repeated it whole would exceed
        // this limit.
        EXPECT_LT(r.out.size(), 2000u) << "a value echoed whole";
    }
}

TEST(ListCommand, ShowsWhatScenesAndScriptsMayName) {
    struct Case {
        const char* args;
        const char* line;
    } cases[] = {
        {"list types", "\nImage\n"},
        {"list fields fakeLoading", "\nsceneName (scene name)\n"},
        {"list fields Button", "\nclick()\n"},
        {"list scenes", "\nMainMenu\n"},
        {"list globals", "\nLoadScene.SceneName\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 0) << r.out;
        // The expected text has a newline on both sides so that it matches a whole line, and the
        // newline put before the output lets the first line match as well.
        EXPECT_NE(("\n" + r.out).find(c.line), std::string::npos) << r.out;
    }
    // A list command that does not say what to list is a usage error.
    EXPECT_EQ(run("list").status, 2);
}

}  // namespace

// A level prefab names objects of the scene it is placed in: it is checked inside that scene, and
// only its own faults are reported, under its own file name.
TEST(CheckCommand, ChecksAPrefabInsideTheSceneThatPlacesIt) {
    const fs::path dir = fs::temp_directory_path() / "hh_check_placed";
    // The folders mirror an assets tree. The scene that places a prefab is found from the prefab's
    // own path, so scenes and prefabs must sit side by side under one root.
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "prefabs" / "levels");
    // Gives a prefab whose only reference to another object is the target of one Timeline cue, so
    // the target alone decides whether the check passes. Its place in the text is the path
    // expected below, /object/components/0/cues/0/calls/0/target.
    auto prefab = [](const char* target) {
        return std::string(R"({"format": 1, "object": {"name": "Level", "components": [{"type": "Timeline",
            "cues": [{"time": 1, "calls": [{"target": ")") +
               target + R"(", "method": "set_active", "arg": true}]}]}]}})";
    };
    // The scene supplies the id that "@hud" refers to and places levels/placed, but not
    // levels/loose.
    std::ofstream(dir / "scenes" / "Host.json")
        << R"({"format": 1, "objects": [{"id": "hud", "name": "Hud"}, {"prefab": "levels/placed", "id": "l1"}]})";
    const std::string placed = (dir / "prefabs" / "levels" / "placed.json").string();
    const std::string loose = (dir / "prefabs" / "levels" / "loose.json").string();
    // The same text as the first version of placed.json, so the different results of the two come
    // only from whether a scene places the prefab.
    std::ofstream(loose) << prefab("@hud");

    std::ofstream(placed) << prefab("@hud");
    Outcome r = run("check " + placed);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("placed.json: ok"), std::string::npos) << r.out;

    // Overwrites the prefab with a target that neither it nor the scene defines; the scene file
    // stays as it was.
    std::ofstream(placed) << prefab("@nowhere");
    r = run("check " + placed);
    EXPECT_EQ(r.status, 1) << r.out;
    // The path starts at the prefab's own /object, not at /objects/1 of the scene, so the message
    // leads to the file that has to be edited.
    EXPECT_NE(r.out.find(placed + ": /object/components/0/cues/0/calls/0/target"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("dangling reference \"@nowhere\""), std::string::npos) << r.out;

    // No scene places it: checked on its own, the scene's objects are unknown.
    r = run("check " + loose);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("dangling reference \"@hud\""), std::string::npos) << r.out;
}
