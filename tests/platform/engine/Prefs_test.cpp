/*
 * Exercises PrefsStore, a typed key-value store kept in an SQLite file or in memory, and the
 * process-wide Prefs front for it. Most tests write through one store, commit or destroy it, then
 * open a second store on the same path, so the answer has to come from the file. Problems are
 * judged by counting error lines in the shared Console, which the fixture clears before each test.
 * Cases that need a separate process fork a child, which reports through a pipe and leaves with
 * _exit or is killed. Other cases open a raw SQLite connection to hold locks against the store.
 */
#include "platform/engine/Prefs.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, because both iterators are then at the end
// from the start.
std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so no tail of a longer old file is left. The stream closes on return, so a
// store opened next finds the bytes on disk.
void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// `from` is a Console::size(), which also counts the lines cleared or dropped before the kept ones.
std::size_t errors_since(std::size_t from) {
    const auto lines = Console::instance().lines();
    // Turns the running count into an index. With size() 10 and 4 lines kept, 6 are gone, so
    // `from` 8 starts at index 2.
    const std::size_t gone = Console::instance().size() - lines.size();
    std::size_t n = 0;
    // The test for `from > gone` keeps the unsigned subtraction from wrapping when the mark is
    // older than the first kept line. The scan then starts at index 0, so errors_since(0) counts
    // the errors in all the kept lines.
    for (std::size_t i = from > gone ? from - gone : 0; i < lines.size(); ++i)
        n += lines[i].level == LogLevel::Error;
    return n;
}

// Files in `dir` moved aside from `name`, without their WAL companions.
std::vector<fs::path> aside_files(const fs::path& dir, const std::string& name) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string f = entry.path().filename().string();
        // SQLite names the companions by adding -wal or -shm to the database's name, so those of a
        // moved file start with the same prefix and would be counted as further files.
        const bool companion = f.ends_with("-wal") || f.ends_with("-shm");
        // The order is whatever the directory gives, so callers must sort or search the result and
        // not rely on positions.
        if (f.starts_with(name + ".corrupt-") && !companion) found.push_back(entry.path());
    }
    return found;
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "hh_prefs_XXXXXX").string();
        // mkdtemp writes the name it chose over the XXXXXX in place, so it needs the mutable
        // buffer of `pattern`; only afterwards does the string hold the real folder.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The Console is shared by the whole process. Without this, the errors of an earlier test
        // would be counted by errors_since(0) here.
        Console::instance().clear();
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure there and does not throw out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Only builds the path. A folder inside `name` is not created here, so for "typed/prefs.db"
    // the store has to make it.
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(PrefsTest, TypedValuesFollowSetsDeletesAndClearWithDefaultsForMissingKeys) {
    // The same script runs against a store in memory and one in a file, so the two kinds cannot
    // drift apart in what their getters answer.
    for (const std::string& path : {std::string(), file("typed/prefs.db")}) {
        SCOPED_TRACE("path '" + path + "'");
        PrefsStore store(path);
        EXPECT_EQ(store.is_persistent(), !path.empty());
        EXPECT_EQ(store.get_int("level", 7), 7);
        // Exact comparison is fine here: 0.5 and 0.25 have exact binary forms, so storing them
        // loses nothing.
        EXPECT_EQ(store.get_float("volume", 0.5f), 0.5f);
        EXPECT_EQ(store.get_string("name", "none"), "none");
        EXPECT_FALSE(store.has_key("level"));

        store.set_int("level", 3);
        store.set_float("volume", 0.25f);
        store.set_string("name", "Dot");
        store.set_string("empty", "");
        store.set_int("level", 4);
        EXPECT_EQ(store.get_int("level", 7), 4);
        EXPECT_EQ(store.get_float("volume", 0.5f), 0.25f);
        EXPECT_EQ(store.get_string("name", "none"), "Dot");
        EXPECT_TRUE(store.has_key("empty"));
        EXPECT_EQ(store.get_string("empty", "none"), "");

        store.delete_key("volume");
        // Deleting a key that was never set must be silent; the error count at the end of the test
        // would show a complaint.
        store.delete_key("never-set");
        EXPECT_FALSE(store.has_key("volume"));
        EXPECT_EQ(store.get_float("volume", 0.5f), 0.5f);
        EXPECT_EQ(store.get_int("level", 7), 4);
        // Committing here gives the file-backed store rows on disk, so the clear() below has to
        // deal with committed values and not only with pending ones.
        store.commit();

        store.clear();
        for (const char* key : {"level", "name", "empty"}) EXPECT_FALSE(store.has_key(key)) << key;
        // A set made after clear() but before the next commit belongs to the new contents, so the
        // pending clear must not wipe it.
        store.set_int("after-clear", 1);
        store.commit();
        EXPECT_EQ(store.get_int("after-clear", 0), 1);
    }
    EXPECT_EQ(errors_since(0), 0u);
}

// A value's type is kept with it: getters of another type see a missing key, also after reopening.
TEST_F(PrefsTest, GetterOfAnotherTypeReturnsTheDefaultBeforeAndAfterReopening) {
    struct Case {
        const char* name;
        std::function<void(PrefsStore&)> write;
        // The want_ fields hold what each getter returns for "k" with the defaults -1, -1.0f and
        // "default". A getter of the wrong type yields its default and no conversion: after
        // set_float 3.0f, get_int gives -1, not 3.
        int want_int;
        float want_float;
        std::string want_string;
    };
    const std::vector<Case> cases = {
        {"int", [](PrefsStore& s) { s.set_int("k", 3); }, 3, -1.0f, "default"},
        {"float", [](PrefsStore& s) { s.set_float("k", 3.0f); }, -1, 3.0f, "default"},
        {"string", [](PrefsStore& s) { s.set_string("k", "3"); }, -1, -1.0f, "3"},
        {"int retyped to string after a commit",
         [](PrefsStore& s) {
             // The commit puts an int in the file first, so the later string has to replace a
             // stored value of another type. The next case changes the type with both sets still
             // pending.
             s.set_int("k", 3);
             s.commit();
             s.set_string("k", "3");
         },
         -1, -1.0f, "3"},
        {"string retyped to float in one frame",
         [](PrefsStore& s) {
             s.set_string("k", "3");
             s.set_float("k", 3.0f);
         },
         -1, 3.0f, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file(std::string(c.name) + ".db");
        auto check = [&](const PrefsStore& s) {
            // has_key asks about the key alone, so it is true whichever type the value has.
            EXPECT_TRUE(s.has_key("k"));
            EXPECT_EQ(s.get_int("k", -1), c.want_int);
            EXPECT_EQ(s.get_float("k", -1.0f), c.want_float);
            EXPECT_EQ(s.get_string("k", "default"), c.want_string);
        };
        {
            PrefsStore store(path);
            c.write(store);
            check(store);
            store.commit();
        }
        // The first store was destroyed with its block, so this check runs on values loaded from
        // the file.
        check(PrefsStore(path));
    }
    EXPECT_EQ(errors_since(0), 0u);
}

// What a replay hashes to compare its end state with the recording's: every key in order, its
// value tagged with its type, the same from memory and from the file.
TEST_F(PrefsTest, EntriesAreSortedWithTheirTypesBeforeAndAfterReopening) {
    const std::string path = file("entries.db");
    const std::vector<std::pair<std::string, std::string>> want = {
        {"a", "i:3"}, {"b", "s:x"}, {"c", "f:0.5"}};
    {
        PrefsStore store(path);
        // Set in the order b, a, c, so the sorted result has to come from entries() and not from
        // the order of the calls.
        store.set_string("b", "x");
        store.set_int("a", 3);
        store.set_float("c", 0.5f);
        EXPECT_EQ(store.entries(), want);
        store.commit();
    }
    EXPECT_EQ(PrefsStore(path).entries(), want);
    EXPECT_EQ(PrefsStore().entries(), (std::vector<std::pair<std::string, std::string>>{}));
}

TEST_F(PrefsTest, CommittedValuesSurviveRestartAndUncommittedOnesStayOutOfTheFile) {
    const std::string path = file("prefs.db");
    // The length is given because of the NUL inside: 5 bytes for the accented word, 1 NUL and 4
    // for the tail make 10. Without it the string would end after 5 bytes.
    const std::string odd_string("caf\xc3\xa9\0tail", 10);
    {
        PrefsStore store(path);
        store.set_int("min", INT_MIN);
        store.set_int("max", INT_MAX);
        store.set_float("tiny", 1e-30f);
        store.set_float("negative-zero", 0.0f);
        // 0.0f == -0.0f is true, so a store that skipped a set because the value compares equal
        // would lose the sign. Both sets are made for that reason.
        store.set_float("negative-zero", -0.0f);
        store.set_string("odd", odd_string);
        store.set_int("gone", 1);
        store.commit();

        store.delete_key("gone");
        store.set_int("late", 5);
        // Opens a second store while the first still has the delete pending. The temporary sees
        // only the file, so it must still find the key.
        EXPECT_TRUE(PrefsStore(path).has_key("gone")) << "a delete reached the file before commit()";
        EXPECT_FALSE(PrefsStore(path).has_key("late")) << "a set reached the file before commit()";
        store.commit();
        EXPECT_FALSE(PrefsStore(path).has_key("gone"));

        // No commit follows: the value reaches the file only if the destructor writes what is
        // pending at the end of this block.
        store.set_int("from-destructor", 9);
    }
    {
        const PrefsStore store(path);
        EXPECT_TRUE(store.is_persistent());
        EXPECT_EQ(store.get_int("min", 0), INT_MIN);
        EXPECT_EQ(store.get_int("max", 0), INT_MAX);
        EXPECT_EQ(store.get_float("tiny", 0.0f), 1e-30f);
        // Checks the sign bit, since an equality check would accept plain zero as well. The
        // default of 1.0f is positive, so a missing key fails too.
        EXPECT_TRUE(std::signbit(store.get_float("negative-zero", 1.0f)));
        EXPECT_EQ(store.get_string("odd", ""), odd_string);
        EXPECT_FALSE(store.has_key("gone"));
        EXPECT_EQ(store.get_int("late", 0), 5);
        EXPECT_EQ(store.get_int("from-destructor", 0), 9);
    }
    {
        PrefsStore store(path);
        store.clear();
        // The clear and this set go out in one commit, after which the file must hold this key and
        // none of the earlier ones.
        store.set_int("only", 1);
        store.commit();
    }
    const PrefsStore store(path);
    // Header bytes 18 and 19 (file format write/read versions) are 2 for a WAL database.
    EXPECT_EQ(read_bytes(path).substr(18, 2), std::string("\x02\x02", 2)) << "not in WAL mode";
    EXPECT_EQ(store.get_int("only", 0), 1);
    EXPECT_FALSE(store.has_key("min"));
    EXPECT_FALSE(store.has_key("from-destructor"));
    EXPECT_EQ(errors_since(0), 0u);
}

// A file that is not a readable store is kept under a new name with its bytes intact, reported
// once, and replaced by a working store; a second bad file in the same second gets its own name.
TEST_F(PrefsTest, UnreadableFileIsMovedAsideReportedOnceAndReplacedByAFreshStore) {
    // Seeding with the round makes the bytes repeatable and gives the two rounds different
    // contents, so the final comparison can tell the two moved files apart.
    const auto garbage = [](const std::string& path, int round) {
        std::string bytes(5000, '\0');
        std::mt19937 rng(static_cast<unsigned>(round));
        for (char& b : bytes) b = static_cast<char>(rng());
        write_bytes(path, bytes);
    };
    // A valid SQLite file with somebody else's table: it opens without trouble, yet is not a
    // store. The round number goes into a row to make the two files differ.
    const auto foreign_database = [](const std::string& path, int round) {
        sqlite3* db = nullptr;
        // A failed ASSERT inside a lambda returns from the lambda alone, so the test itself would
        // go on with whatever file is there.
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const std::string sql =
            "CREATE TABLE scores(id INTEGER PRIMARY KEY, points INTEGER);"
            "INSERT INTO scores(points) VALUES(" +
            std::to_string(round) + ");";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    const auto damaged_store = [](const std::string& path, int round) {
        {
            PrefsStore store(path);
            // 300 values of 100 bytes are at least 30,000 bytes, well above the 3 * 4096 = 12,288
            // asserted below, so the overwritten range lies inside the file.
            for (int i = 0; i < 300; ++i)
                store.set_string("key" + std::to_string(i), std::string(100, static_cast<char>('a' + round)));
        }
        std::string bytes = read_bytes(path);
        ASSERT_GT(bytes.size(), 3 * 4096u);
        // Bytes 4096 to 8191 are overwritten and the first 4096 kept, so the file still begins
        // like a proper database and the damage shows only further in.
        std::memset(bytes.data() + 4096, 0x5a, 4096);  // the table's root page
        write_bytes(path, bytes);
    };
    const std::vector<std::pair<const char*, std::function<void(const std::string&, int)>>> cases = {
        {"garbage bytes", garbage}, {"foreign database", foreign_database}, {"damaged store", damaged_store}};

    for (const auto& [name, make_bad_file] : cases) {
        SCOPED_TRACE(name);
        // Each case gets a folder of its own, or the count of moved files would include those of
        // the cases before it.
        const fs::path sub = dir_ / name;
        fs::create_directories(sub);
        const std::string path = (sub / "prefs.db").string();
        std::vector<std::string> originals;
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            // Clears away the store of the previous round with its companions, so that a stale WAL
            // is not applied to the new file. remove() accepts a missing file, and the files
            // already moved aside stay.
            for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
            make_bad_file(path, round);
            // A WAL left here would mean that part of the data is outside the main file, and the
            // bytes saved on the next line would not be the whole original.
            ASSERT_FALSE(fs::exists(path + "-wal"));
            originals.push_back(read_bytes(path));
            const std::size_t before = Console::instance().size();
            {
                PrefsStore store(path);
                EXPECT_TRUE(store.is_persistent());
                // The damaged store did hold key0, so this shows that the replacement starts out
                // empty.
                EXPECT_FALSE(store.has_key("key0"));
                store.set_int("fresh", round);
            }
            ASSERT_EQ(errors_since(before), 1u);
            // Takes the newest line as the report, which holds as long as the store logs nothing
            // after its error.
            const std::string line = Console::instance().lines().back().text;
            const std::vector<fs::path> asides = aside_files(sub, "prefs.db");
            // Round 0 leaves one moved file and round 1 a second. A count of 1 in round 1 would
            // mean that the first was overwritten.
            ASSERT_EQ(asides.size(), static_cast<std::size_t>(round + 1));
            bool named = false;
            for (const auto& a : asides) named = named || line.find(a.string()) != std::string::npos;
            EXPECT_TRUE(named) << line;
            // The moved file's name begins with the same path but goes on with ".corrupt-". The
            // trailing space makes this match only the original path.
            EXPECT_NE(line.find(path + " "), std::string::npos) << line;

            const std::size_t reopen = Console::instance().size();
            const PrefsStore reopened(path);
            EXPECT_EQ(reopened.get_int("fresh", -1), round);
            EXPECT_EQ(errors_since(reopen), 0u);
        }
        std::vector<std::string> kept;
        for (const auto& a : aside_files(sub, "prefs.db")) kept.push_back(read_bytes(a));
        // Neither the directory order nor the new names say which round a file came from, so both
        // lists are sorted and compared as sets of contents.
        std::sort(kept.begin(), kept.end());
        std::sort(originals.begin(), originals.end());
        EXPECT_TRUE(kept == originals) << "an aside file does not hold the original bytes";
    }
}

TEST_F(PrefsTest, UnusablePathFallsBackToMemoryWithOneError) {
    // A plain file stands where the store needs a folder, so "blocker/prefs.db" cannot be created,
    // whatever rights the user has.
    write_bytes(file("blocker"), "a file where a directory should be");
    const std::string path = file("blocker/prefs.db");
    PrefsStore store(path);
    EXPECT_FALSE(store.is_persistent());
    EXPECT_EQ(store.path(), path);
    store.set_string("name", "Dot");
    store.commit();
    // Neither commit may add an error: the one counted below comes from the failed opening, and
    // after it the store works in memory without further complaint.
    store.commit();
    EXPECT_EQ(store.get_string("name", ""), "Dot");
    ASSERT_EQ(errors_since(0), 1u);
    EXPECT_TRUE(Console::instance().contains(path));
    EXPECT_EQ(read_bytes(file("blocker")), "a file where a directory should be");
}

// Another connection holding the write lock makes commits fail: reported once, not per frame;
// the values stay readable and reach the file once the lock is gone.
TEST_F(PrefsTest, FailingCommitIsReportedOnceKeepsValuesAndRetries) {
    const std::string path = file("prefs.db");
    PrefsStore store(path);
    store.set_int("level", 1);
    store.commit();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, though nothing is written. In WAL mode
    // others can still read, so only the store's commits are blocked.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Five commits fail here, for frames 2 to 6, yet one error is expected in total. The getter
    // must still return the newest value each time.
    for (int frame = 2; frame <= 6; ++frame) {
        store.set_int("level", frame);
        store.commit();
        EXPECT_EQ(store.get_int("level", 0), frame);
    }
    EXPECT_EQ(errors_since(0), 1u);
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // Nothing is set in between, so this commit has to write what the failed ones left pending,
    // which is the last value, 6.
    store.commit();
    EXPECT_EQ(errors_since(0), 1u);
    EXPECT_EQ(PrefsStore(path).get_int("level", 0), 6);
}

TEST_F(PrefsTest, ProcessWideStoreForwardsAndCommitsTheStoreItReplaces) {
    const std::string path = file("prefs.db");
    Prefs::use(std::make_unique<PrefsStore>(path));
    EXPECT_EQ(Prefs::path(), path);
    EXPECT_EQ(Prefs::get_int("Level", 1), 1);
    Prefs::set_int("Level", 4);
    Prefs::set_string("Truck", "red");
    EXPECT_EQ(Prefs::get_int("Level", 1), 4);
    // Replaces the file store without a commit before it, so the two sets above reach the file
    // only if the replaced store writes them as it goes. It also leaves no process-wide store
    // pointing into a folder that TearDown deletes.
    Prefs::use(nullptr);
    EXPECT_EQ(Prefs::path(), "");
    EXPECT_FALSE(Prefs::has_key("Level"));

    const PrefsStore reopened(path);
    EXPECT_EQ(reopened.get_int("Level", 1), 4);
    EXPECT_EQ(reopened.get_string("Truck", ""), "red");
}

// A directory where the store should be is somebody's data: refused, nothing moved.
TEST_F(PrefsTest, DirectoryAtThePathIsRefusedAndNothingIsMoved) {
    const fs::path path = dir_ / "prefs.db";
    fs::create_directories(path);
    write_bytes(path / "notes.txt", "keep me");
    PrefsStore store(path.string());
    EXPECT_FALSE(store.is_persistent());
    // Sets and commits go on working from memory after the refusal and must not raise the error
    // count above one.
    store.set_int("Level", 2);
    store.commit();
    EXPECT_EQ(store.get_int("Level", 0), 2);
    EXPECT_EQ(errors_since(0), 1u);
    EXPECT_TRUE(Console::instance().contains("is a directory, not a store; nothing was moved"));
    EXPECT_EQ(read_bytes(path / "notes.txt"), "keep me");
    EXPECT_TRUE(aside_files(dir_, "prefs.db").empty());
}

// What a store opened in a child process saw: "<Level> <persistent> <message>".
std::string open_in_child(const std::string& path, bool unprivileged) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // Root writes anything; the checks need an ordinary user. Where the user cannot be
        // changed (root of a user namespace) and the file stays writable, the case is skipped.
        if (unprivileged && geteuid() == 0 && setgid(65534) == 0) (void)!setuid(65534);
        // The folder counts as well as the file, because SQLite creates its companion files there.
        // The case is skipped only when both are writable, so a writable file in a read-only
        // folder is still tested.
        const std::string folder = fs::path(path).parent_path().string();
        if (unprivileged && access(path.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK) == 0) {
            (void)!write(fds[1], "skip", 4);
            // _exit ends the forked copy without destructors or exit handlers, so it cannot run
            // the fixture's teardown and delete the parent's folder.
            _exit(0);
        }
        // fork copied the parent's Console with its lines. Clearing the copy leaves only errors
        // raised in this child.
        Console::instance().clear();
        std::string seen;
        {
            PrefsStore store(path);
            store.set_int("Level", 99);
            store.commit();
            // Built while the store is open, so errors logged during its closing are not part of
            // it. A result starts like "7 memory | prefs: cannot write".
            seen = std::to_string(store.get_int("Seen", 0)) + " " +
                   (store.is_persistent() ? "writes" : "memory");
            const auto& lines = Console::instance().lines();
            for (const auto& line : lines)
                if (line.level == LogLevel::Error) seen += " | " + line.text;
        }
        (void)!write(fds[1], seen.data(), seen.size());
        _exit(0);
    }
    // The parent must give up its own write end, or the loop below never sees the end of the pipe
    // and waits forever.
    close(fds[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    // Reaps the child only after the pipe is drained, so a child blocked on a full pipe could not
    // leave both sides waiting.
    waitpid(child, nullptr, 0);
    return out;
}

// A store that cannot be written still gives the player their values, read-only, and says so.
TEST_F(PrefsTest, UnwritableStoreIsLoadedReadOnlyAndLeftAsItWas) {
    const std::string path = file("prefs.db");
    {
        PrefsStore store(path);
        // The destructor saves this one key, which is the "1 value(s)" in the message and the
        // leading 7 in the child's answer.
        store.set_int("Seen", 7);
    }
    struct Case {
        const char* name;
        fs::perms file_perms, dir_perms;
        bool locked;  // another connection holds the file exclusively
    } cases[] = {
        {"read-only file", fs::perms(0444), fs::perms(0755), false},
        {"read-only folder", fs::perms(0666), fs::perms(0555), false},
        {"held exclusively", fs::perms(0644), fs::perms(0755), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::permissions(path, c.file_perms);
        fs::permissions(dir_, c.dir_perms);
        sqlite3* other = nullptr;
        if (c.locked) {
            ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
            // In WAL mode BEGIN EXCLUSIVE alone still lets others read. With the exclusive locking
            // mode set before the first access, readers are kept out too.
            ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                                   nullptr),
                      SQLITE_OK);
        }
        // The lock case has ordinary permissions. Asking for the unprivileged run there could end
        // in "skip", because file and folder may be writable.
        const std::string seen = open_in_child(path, !c.locked);
        if (other) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        // Gives the rights back before anything else: the stores opened below, the next case and
        // TearDown need to write in this folder.
        fs::permissions(dir_, fs::perms(0700));
        fs::permissions(path, fs::perms(0644));
        if (seen == "skip") {
            std::printf("[ skipped ] %s: this user writes the file whatever its permissions\n", c.name);
            // Goes on with the next case; GTEST_SKIP would leave the whole test and drop the lock
            // case as well.
            continue;
        }
        EXPECT_EQ(seen.rfind("7 memory | prefs: cannot write " + path, 0), 0u) << seen;
        EXPECT_NE(seen.find("loaded its 1 value(s) read-only; changes will not be kept"), std::string::npos)
            << seen;
        // The child set Level to 99. Getting the default 0 shows that the value stayed in its
        // memory.
        EXPECT_EQ(PrefsStore(path).get_int("Level", 0), 0) << "the read-only store wrote";
        EXPECT_TRUE(aside_files(dir_, "prefs.db").empty());
    }
}

// Writes another process keeps out until exit are retried for a bounded time, then counted.
TEST_F(PrefsTest, WritesHeldOutAtExitAreRetriedThenReportedAsLost) {
    const std::string path = file("prefs.db");
    auto store = std::make_unique<PrefsStore>(path);
    store->set_int("Level", 1);
    store->commit();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->set_int("Level", 2);
    store->commit();  // fails: held
    // Released while the closing store waits: the write lands. The lock is held a while after
    // closing has begun, and closing ends only after it is let go, so the store did wait for it.
    using SteadyClock = std::chrono::steady_clock;
    std::atomic<bool> closing{false};
    // Needs no atomic: the thread writes it, and it is read only after join(), which orders the
    // two.
    SteadyClock::time_point released;
    std::thread release([&] {
        while (!closing) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // held, well inside the exit wait
        // Taken before the rollback. Taken after it, the store could finish closing first and
        // `closed` would come out earlier although the store had waited.
        released = SteadyClock::now();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    closing = true;
    // Runs the destructor with Level 2 still pending and the lock held, so it has to keep trying
    // for roughly 200 ms until the other thread rolls back.
    store.reset();
    const SteadyClock::time_point closed = SteadyClock::now();
    release.join();
    EXPECT_GE(closed, released) << "the store closed before the lock was let go";
    EXPECT_TRUE(Console::instance().contains("the last changes reached " + path + " at exit"));
    EXPECT_EQ(PrefsStore(path).get_int("Level", 0), 2);

    // Never released: the loss is counted and placed.
    store = std::make_unique<PrefsStore>(path);
    // Locked only after the store has opened, so that closing is the step that meets the lock. No
    // thread lets go this time, so the destructor has to give up.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->set_int("Level", 3);
    store->set_string("Truck", "red");
    store.reset();
    EXPECT_TRUE(Console::instance().contains("prefs: 2 change(s) could not be written to " + path));
    EXPECT_TRUE(Console::instance().contains("are lost"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Still the 2 from the first half, as neither pending change reached the file.
    EXPECT_EQ(PrefsStore(path).get_int("Level", 0), 2);
}

// ---------------------------------------------------------------------------------------------
// Crash safety: a writer killed with SIGKILL at random moments.

constexpr int kFrameKeys = 40;

std::string frame_key(int i) {
    return "key" + std::to_string(i);
}

// Child process: frames of kFrameKeys ints (plus a float and a string) all set to the frame
// number, each committed and then reported on `report_fd`. Never returns.
[[noreturn]] void run_writer(const std::string& path, int report_fd) {
    // The forked child starts with the parent's log lines, so only a rise above this count is a
    // new error.
    const std::size_t errors_before = errors_since(0);
    PrefsStore store(path);
    // The exit codes tell the parent where a writer stopped: 2 at opening, 3 after a commit that
    // logged an error, 4 at the pipe, 5 when the frame numbers ran out.
    if (!store.is_persistent() || errors_since(0) != errors_before) _exit(2);
    std::vector<std::string> keys;
    for (int i = 0; i < kFrameKeys; ++i) keys.push_back(frame_key(i));
    // Continues after the last stored frame, so numbers grow across trials. The limit of 2^24
    // keeps each frame number exact as a float.
    for (int frame = store.get_int("frame", 0) + 1; frame < (1 << 24); ++frame) {
        for (const auto& key : keys) store.set_int(key, frame);
        store.set_float("frame-float", static_cast<float>(frame));
        store.set_string("frame-string", std::to_string(frame));
        store.set_int("frame", frame);
        // One commit covers the whole frame, and the report goes out after it. A number in the
        // pipe therefore stands for a finished commit.
        store.commit();
        if (errors_since(0) != errors_before) _exit(3);
        if (write(report_fd, &frame, sizeof frame) != sizeof frame) _exit(4);
    }
    _exit(5);
}

// The last frame the child reported as committed, or `fallback` when it reported none.
int last_reported_frame(int fd, int fallback) {
    // Reads until the pipe ends, so the write ends must be closed and the child dead, or this
    // blocks. Numbers written before the kill stay readable.
    int frame = fallback, value = 0;
    while (read(fd, &value, sizeof value) == sizeof value) frame = value;
    return frame;
}

TEST_F(PrefsTest, WriterKilledAtRandomMomentsLeavesWholeFramesOnly) {
    const std::string path = file("prefs.db");
    constexpr int kTrials = 30;
    // A new seed each run varies the kill times; the trace prints it on failure so the same delays
    // can be drawn again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay_us(500, 8000);

    // Last frame found in the file, carried from trial to trial. The file is never reset, so each
    // writer opens what the previous kill left behind.
    int stored = 0;
    int trials_with_commits = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            run_writer(path, fds[1]);
        }
        close(fds[1]);
        // Odd trials kill from the start (opening included); even ones only after the first
        // commit, so a loaded machine cannot leave every trial without one.
        int first = stored, value = 0;
        // This read takes the first number out of the pipe, so it is handed on as the fallback
        // below; otherwise a kill before the second report would lose it.
        if (trial % 2 == 0 && read(fds[0], &value, sizeof value) == sizeof value) first = value;
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const int reported = last_reported_frame(fds[0], first);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;

        const std::size_t before = Console::instance().size();
        const PrefsStore store(path);
        ASSERT_TRUE(store.is_persistent());
        EXPECT_EQ(errors_since(before), 0u);
        // If no frame was ever committed this is 0, and the checks below still hold, since their
        // defaults are 0, 0.0f and "0".
        const int frame = store.get_int("frame", 0);
        // Every committed frame is kept; the frame being committed at the kill may or may not be.
        EXPECT_GE(frame, reported);
        // A writer killed between committing frame 42 and reporting it leaves 41 as the last
        // report and 42 in the file.
        EXPECT_LE(frame, reported + 1);
        int mixed = 0;
        // Counts keys that differ from the frame number; one or more would mean that a commit was
        // applied in part.
        for (int i = 0; i < kFrameKeys; ++i) mixed += store.get_int(frame_key(i), 0) != frame;
        EXPECT_EQ(mixed, 0) << "keys of frame " << frame << " hold another frame's value";
        EXPECT_EQ(store.get_float("frame-float", 0.0f), static_cast<float>(frame));
        EXPECT_EQ(store.get_string("frame-string", "0"), std::to_string(frame));
        trials_with_commits += frame > stored;
        stored = frame;
    }
    // Guards against an empty success: if no trial moved the stored frame forward, the checks
    // above proved nothing.
    EXPECT_GT(trials_with_commits, 0) << "no trial committed a frame before the kill";
    // An interrupted write must be recovered in place and not be taken for a damaged file.
    EXPECT_TRUE(aside_files(dir_, "prefs.db").empty());
    std::printf("[ killed ] %d trials, %d committed frames; %d trials advanced\n", kTrials, stored,
                trials_with_commits);
}

}  // namespace
}  // namespace engine
