#pragma once
// Preference store: a persistent key-value store of int, float and string values.
//
// Reads and writes go to an in-memory map, so they cost a hash lookup and nothing else. Writes
// only mark their key dirty; commit(), called once per frame, writes every change made since the
// previous commit (sets, deletes, clear) to the SQLite file in one transaction. A crash at any
// moment therefore loses at most the writes not yet committed and never leaves part of a frame.
//
// A key holds one typed value. Reading it with a getter of another type returns the default, as
// for a missing key; setting it with another type replaces value and type.
//
// The store never throws out of its API (short of running out of memory) and never gives up:
// a file that is not a readable store is renamed aside and replaced by a fresh one; a store that
// cannot be written (a read-only file or folder, a file another process holds exclusively) is
// loaded read-only and changes stay in memory; a directory or other non-file at the path is
// refused and left alone; when no file can be used the store keeps working in memory. Writes
// still held out by another process's lock at destruction are retried for a bounded time, then
// counted as lost. Every such event is reported once through log_error. Main thread only; a
// store is not safe to share between threads.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace engine {

class PrefsStore {
public:
    // path "" keeps everything in memory. Otherwise opens or creates the SQLite file at `path`
    // (WAL journal, synchronous=NORMAL), creating its parent directories, and loads every value.
    explicit PrefsStore(std::string path = "");
    // Commits pending writes.
    ~PrefsStore();

    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int get_int(std::string_view key, int default_value) const;
    float get_float(std::string_view key, float default_value) const;
    std::string get_string(std::string_view key, std::string_view default_value) const;

    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    void set_string(std::string_view key, std::string_view value);

    // True when the key holds a value of any type.
    bool has_key(std::string_view key) const;
    // Every key with its value as text ("i:3", "f:0.5", "s:text"), sorted by key.
    std::vector<std::pair<std::string, std::string>> entries() const;
    void delete_key(std::string_view key);
    // Deletes every key.
    void clear();

    // Writes the changes made since the last successful commit in one transaction. On failure the
    // changes stay in memory (reads keep returning them) and are retried by the next commit; each
    // distinct failure is reported once, not every frame.
    void commit();

    // The path given at construction, even when the store fell back to memory.
    const std::string& path() const { return path_; }
    // True while changes reach a file; false for "" and after falling back to memory.
    bool is_persistent() const { return db_ != nullptr; }

private:
    using Value = std::variant<int, float, std::string>;

    // Lets the maps be searched by string_view without building a std::string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

    struct Db;  // SQLite connection and prepared statements.

    void open_file();
    void set_value(std::string_view key, Value value);
    void mark_dirty(std::string_view key);
    // Empty on success, otherwise what failed. Rolls back on failure.
    std::string write_pending();
    void report_commit_result(const std::string& error);

    std::string path_;
    ValueMap values_;
    // Keys set or deleted since the last successful commit. A key in values_ and not in dirty_
    // (with no clear pending) holds the same value in the file.
    KeySet dirty_;
    // clear() ran since the last successful commit: the file's rows go before dirty_ is written.
    bool clear_pending_ = false;
    std::unique_ptr<Db> db_;
    std::string last_commit_error_;
};

// The process-wide store game code reaches, e.g. Prefs::get_int("Level", 1). Main thread only.
class Prefs {
public:
    // Creates an in-memory store on first use.
    static PrefsStore& store();
    // Commits the current store, then replaces it with `s` (an in-memory store when null).
    static void use(std::unique_ptr<PrefsStore> s);

    static int get_int(std::string_view key, int default_value);
    static float get_float(std::string_view key, float default_value);
    static std::string get_string(std::string_view key, std::string_view default_value);
    static void set_int(std::string_view key, int value);
    static void set_float(std::string_view key, float value);
    static void set_string(std::string_view key, std::string_view value);
    static bool has_key(std::string_view key);
    static void delete_key(std::string_view key);
    static void clear();
    static void commit();
    static const std::string& path();
};

}  // namespace engine
