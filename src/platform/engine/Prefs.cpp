#include "platform/engine/Prefs.h"

#include "platform/engine/Log.h"

#include <sqlite3.h>

#include <unistd.h>
#include <algorithm>
#include <bit>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Marks a file as this game's preference store ("HHPF"); a file holding tables without it is
// somebody else's database and is moved aside rather than written into.
constexpr int kApplicationId = 0x48485046;
constexpr int kSchemaVersion = 1;
// Opening may wait for another connection's recovery or checkpoint. A commit never waits: a busy
// file fails that frame's commit and the next frame retries, so a frame never stalls on the disk.
constexpr int kOpenBusyTimeoutMs = 1000;
// At exit, writes that another connection's lock keeps out are retried for this long.
constexpr int kExitBusyTimeoutMs = 2000;

// Row `type` column; equal to the index of the type in PrefsStore::Value.
enum class ValueType : int { Int = 0, Float = 1, String = 2 };

struct Failure {
    int code = SQLITE_OK;  // primary SQLite result code
    std::string what;
};

// Transient conditions and conditions outside the file: the file may be a good store, so it is
// never moved aside for these.
bool file_at_fault(const Failure& failure) {
    switch (failure.code) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
            return false;
        default:
            return true;
    }
}

bool path_exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// "<path>.corrupt-<unix time>", with "-<n>" appended while that name (or its WAL) is taken.
std::string aside_path(const std::string& path) {
    const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string candidate = base;
    for (int n = 1; path_exists(candidate) || path_exists(candidate + "-wal"); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Renames the file and its WAL companions. A WAL left behind would be replayed into the fresh
// store, so it travels with its database.
bool move_aside(const std::string& path, const std::string& aside, std::error_code& ec) {
    fs::rename(path, aside, ec);
    if (ec) return false;
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code companion_ec;
        if (path_exists(path + suffix)) fs::rename(path + suffix, aside + suffix, companion_ec);
    }
    return true;
}

using AnyValue = std::variant<int, float, std::string>;

bool same_value(const AnyValue& a, const AnyValue& b) {
    if (a.index() != b.index()) return false;
    // Bitwise for floats: -0.0f must replace 0.0f, and a NaN may be stored again harmlessly.
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SQLite connection with the statements commit() needs, prepared once.

struct PrefsStore::Db {
    sqlite3* handle = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* erase_all = nullptr;

    Db() = default;
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    ~Db() {
        for (sqlite3_stmt* s : {begin, commit, rollback, upsert, erase, erase_all}) sqlite3_finalize(s);
        sqlite3_close_v2(handle);
    }

    // Opens `path` as a store and loads its rows into `values`. Null with `failure` filled when
    // the file cannot be used.
    static std::unique_ptr<Db> open(const std::string& path, ValueMap& values, Failure& failure);
    // Loads the rows of a store that cannot be written (a read-only file or folder, a file
    // another process holds exclusively) without changing anything on disk.
    static bool load_read_only(const std::string& path, ValueMap& values, Failure& failure);

    bool fail(Failure& failure, std::string_view what) const {
        failure.code = handle ? (sqlite3_errcode(handle) & 0xff) : SQLITE_CANTOPEN;
        if (failure.code == SQLITE_OK) failure.code = SQLITE_ERROR;
        failure.what = std::string(what) + ": " + (handle ? sqlite3_errmsg(handle) : "no connection");
        return false;
    }
    bool exec(const char* sql, Failure& failure) const {
        return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK || fail(failure, sql);
    }
    bool prepare(const char* sql, sqlite3_stmt** out, Failure& failure) const {
        return sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK ||
               fail(failure, sql);
    }
    // Runs a one-row query and hands its first column to `read`.
    template <class Read>
    bool query(const char* sql, Failure& failure, Read&& read) const {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK) return fail(failure, sql);
        const bool ok = sqlite3_step(stmt) == SQLITE_ROW;
        if (ok)
            read(stmt);
        else
            fail(failure, sql);
        sqlite3_finalize(stmt);
        return ok;
    }
    bool query_int(const char* sql, int& out, Failure& failure) const {
        return query(sql, failure, [&](sqlite3_stmt* s) { out = sqlite3_column_int(s, 0); });
    }
    bool query_text(const char* sql, std::string& out, Failure& failure) const {
        return query(sql, failure, [&](sqlite3_stmt* s) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            out = text ? text : "";
        });
    }
    // Steps a statement that returns no rows and resets it for the next use.
    bool run(sqlite3_stmt* stmt, std::string& error) const {
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) error = std::string(sqlite3_sql(stmt)) + ": " + sqlite3_errmsg(handle);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);  // bound keys are not owned by the statement
        return rc == SQLITE_DONE;
    }

    bool examine(bool& empty, Failure& failure) const;
    bool configure(Failure& failure) const;
    bool create_schema(Failure& failure) const;
    bool check_integrity(Failure& failure) const;
    bool prepare_statements(Failure& failure);
    bool load(ValueMap& values, Failure& failure) const;
    static std::optional<Value> row_value(sqlite3_stmt* row);
    bool bind_upsert(std::string_view key, const Value& value) const;
    // Upserts `value` under `key`, or deletes the key's row when `value` is null.
    bool write(std::string_view key, const Value* value, std::string& error) const;
};

std::unique_ptr<PrefsStore::Db> PrefsStore::Db::open(const std::string& path, ValueMap& values,
                                                     Failure& failure) {
    auto db = std::make_unique<Db>();
    const int rc = sqlite3_open_v2(path.c_str(), &db->handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        db->fail(failure, "open");
        return nullptr;
    }
    if (sqlite3_db_readonly(db->handle, "main") == 1) {
        failure = {SQLITE_READONLY, "the file is read-only"};
        return nullptr;
    }
    sqlite3_busy_timeout(db->handle, kOpenBusyTimeoutMs);
    // Nothing is written before the file is known to be empty or a store: a foreign database
    // is moved aside exactly as it was.
    bool empty = false;
    if (!db->examine(empty, failure) || !db->configure(failure) || (empty && !db->create_schema(failure)) ||
        !db->check_integrity(failure) || !db->prepare_statements(failure) || !db->load(values, failure))
        return nullptr;
    sqlite3_busy_timeout(db->handle, 0);
    return db;
}

bool PrefsStore::Db::load_read_only(const std::string& path, ValueMap& values, Failure& failure) {
    // First as an ordinary reader (sees the WAL); then, when the folder or a lock keeps a reader
    // out, the main file as it stands ("immutable": no locks, no WAL, nothing created).
    std::string uri = "file:";
    for (char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        Db db;
        if (sqlite3_open_v2((uri + mode).c_str(), &db.handle,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            db.fail(failure, "open");
            continue;
        }
        sqlite3_busy_timeout(db.handle, kOpenBusyTimeoutMs);
        bool empty = false;
        ValueMap loaded;
        if (db.examine(empty, failure) &&
            (empty || (db.check_integrity(failure) && db.load(loaded, failure)))) {
            values = std::move(loaded);
            return true;
        }
    }
    return false;
}

// WAL makes every commit atomic and durable against a killed process; synchronous=NORMAL skips
// the per-commit fsync (a power cut may lose the last frames, never consistency).
bool PrefsStore::Db::configure(Failure& failure) const {
    std::string mode;
    if (!query_text("PRAGMA journal_mode=WAL", mode, failure)) return false;
    if (mode != "wal") {
        failure = {SQLITE_CANTOPEN, "cannot use a WAL journal (journal mode is '" + mode + "')"};
        return false;
    }
    // The WAL is truncated back to this size after a checkpoint instead of keeping its peak size.
    return exec("PRAGMA synchronous=NORMAL", failure) && exec("PRAGMA journal_size_limit=1048576", failure);
}

// `empty` when the database holds nothing yet (a new file); otherwise it must be a store of this
// version.
bool PrefsStore::Db::examine(bool& empty, Failure& failure) const {
    int application_id = 0, version = 0, objects = 0;
    if (!query_int("PRAGMA application_id", application_id, failure) ||
        !query_int("PRAGMA user_version", version, failure) ||
        !query_int("SELECT count(*) FROM sqlite_master", objects, failure))
        return false;
    empty = application_id == 0 && version == 0 && objects == 0;
    if (empty) return true;
    if (application_id != kApplicationId) {
        failure = {SQLITE_NOTADB, "a database that is not a preference store"};
        return false;
    }
    if (version != kSchemaVersion) {
        failure = {SQLITE_NOTADB, "unsupported store version " + std::to_string(version)};
        return false;
    }
    return true;  // the table's columns are checked by preparing the statements against it
}

bool PrefsStore::Db::create_schema(Failure& failure) const {
    const std::string sql =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL,"
        " type INTEGER NOT NULL, value) WITHOUT ROWID;"
        "PRAGMA application_id=" +
        std::to_string(kApplicationId) +
        ";"
        "PRAGMA user_version=" +
        std::to_string(kSchemaVersion) +
        ";"
        "COMMIT;";
    return sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ||
           fail(failure, "creating the prefs table");
}

bool PrefsStore::Db::check_integrity(Failure& failure) const {
    std::string result;
    if (!query_text("PRAGMA quick_check(1)", result, failure)) return false;
    if (result != "ok") {
        for (char& c : result)
            if (c == '\n') c = ' ';  // keep the report on one console line
        failure = {SQLITE_CORRUPT, "damaged file (" + result + ")"};
        return false;
    }
    return true;
}

bool PrefsStore::Db::prepare_statements(Failure& failure) {
    return prepare("BEGIN IMMEDIATE", &begin, failure) && prepare("COMMIT", &commit, failure) &&
           prepare("ROLLBACK", &rollback, failure) &&
           prepare(
               "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
               " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
               &upsert, failure) &&
           prepare("DELETE FROM prefs WHERE key = ?1", &erase, failure) &&
           prepare("DELETE FROM prefs", &erase_all, failure);
}

// Rows whose type and value disagree are left in the file but not loaded; the key reads as
// missing until the game sets it again.
bool PrefsStore::Db::load(ValueMap& values, Failure& failure) const {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK)
        return fail(failure, "reading the prefs table");
    int rc = SQLITE_ROW;
    int skipped = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::optional<Value> value = row_value(stmt);
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!value || !key) {
            ++skipped;
            continue;
        }
        values.insert_or_assign(std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0))),
                                std::move(*value));
    }
    const bool ok = rc == SQLITE_DONE || fail(failure, "reading the prefs table");
    sqlite3_finalize(stmt);
    if (ok && skipped > 0)
        log_error("prefs: ignored " + std::to_string(skipped) + " malformed row(s) in " +
                  sqlite3_db_filename(handle, "main"));
    return ok;
}

// The value of a row whose `type` and stored value agree.
std::optional<PrefsStore::Value> PrefsStore::Db::row_value(sqlite3_stmt* row) {
    const int type = sqlite3_column_int(row, 1);
    const int storage = sqlite3_column_type(row, 2);
    if (type == static_cast<int>(ValueType::Int) && storage == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(row, 2);
        if (v < INT_MIN || v > INT_MAX) return std::nullopt;
        return Value(static_cast<int>(v));
    }
    if (type == static_cast<int>(ValueType::Float) && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER))
        return Value(static_cast<float>(sqlite3_column_double(row, 2)));
    if (type == static_cast<int>(ValueType::String) && storage == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
        if (!text) return std::nullopt;
        return Value(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 2))));
    }
    return std::nullopt;
}

bool PrefsStore::Db::bind_upsert(std::string_view key, const Value& value) const {
    if (sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) != SQLITE_OK ||
        sqlite3_bind_int(upsert, 2, static_cast<int>(value.index())) != SQLITE_OK)
        return false;
    if (const int* i = std::get_if<int>(&value)) return sqlite3_bind_int(upsert, 3, *i) == SQLITE_OK;
    if (const float* f = std::get_if<float>(&value)) return sqlite3_bind_double(upsert, 3, *f) == SQLITE_OK;
    const std::string& s = std::get<std::string>(value);
    return sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC) == SQLITE_OK;
}

bool PrefsStore::Db::write(std::string_view key, const Value* value, std::string& error) const {
    const bool bound = value ? bind_upsert(key, *value)
                             : sqlite3_bind_text(erase, 1, key.data(), static_cast<int>(key.size()),
                                                 SQLITE_STATIC) == SQLITE_OK;
    if (!bound) {
        error = "binding key '" + std::string(key) + "': " + sqlite3_errmsg(handle);
        return false;
    }
    return run(value ? upsert : erase, error);
}

// ---------------------------------------------------------------------------------------------

PrefsStore::PrefsStore(std::string path) : path_(std::move(path)) {
    if (path_.empty()) return;
    try {
        open_file();
    } catch (...) {
        db_.reset();
        values_.clear();
        log_error("prefs: unexpected failure opening " + path_ + "; keeping preferences in memory only");
    }
}

PrefsStore::~PrefsStore() {
    try {
        commit();
        if (db_ && (!dirty_.empty() || clear_pending_)) {
            // Another process holds the lock: wait for it a bounded time, then say what is lost.
            sqlite3_busy_timeout(db_->handle, kExitBusyTimeoutMs);
            const std::string error = write_pending();
            if (error.empty()) {
                log_info("prefs: the last changes reached " + path_ + " at exit");
            } else {
                const std::size_t lost = dirty_.size() + (clear_pending_ ? 1 : 0);
                log_error("prefs: " + std::to_string(lost) + " change(s) could not be written to " + path_ +
                          " at exit (" + error + ") and are lost");
            }
        }
    } catch (...) {
    }
}

// Exactly one error line for any failure: the file moved aside (with or without a fresh store
// behind it) or the fall back to memory.
void PrefsStore::open_file() {
    std::error_code ec;
    const fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);  // a failure shows up as an open failure
    const fs::file_status status = fs::symlink_status(path_, ec);
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status)) {
        // Never a store, and never to be moved aside: it may hold anything.
        log_error("prefs: " + path_ + " is " +
                  (fs::is_directory(status) ? "a directory" : std::string("not a regular file")) +
                  ", not a store; nothing was moved; keeping preferences in memory only");
        return;
    }

    Failure failure;
    ValueMap loaded;
    db_ = Db::open(path_, loaded, failure);
    if (db_) {
        values_ = std::move(loaded);
        return;
    }
    // A folder we may not write in keeps SQLite from making its journal: not the file's fault.
    const bool folder_writable = ::access(parent.empty() ? "." : parent.c_str(), W_OK) == 0;
    if ((!file_at_fault(failure) || !folder_writable) && path_exists(path_)) {
        Failure read_failure;
        ValueMap read_only;
        if (Db::load_read_only(path_, read_only, read_failure)) {
            values_ = std::move(read_only);
            log_error("prefs: cannot write " + path_ + " (" + failure.what + "); loaded its " +
                      std::to_string(values_.size()) + " value(s) read-only; changes will not be kept");
            return;
        }
        log_error("prefs: cannot open " + path_ + " (" + failure.what + ") nor read it (" +
                  read_failure.what + "); keeping preferences in memory only");
        return;
    }
    if (!file_at_fault(failure) || !path_exists(path_)) {
        log_error("prefs: cannot open " + path_ + " (" + failure.what +
                  "); keeping preferences in memory only");
        return;
    }
    const std::string problem = "prefs: " + path_ + " is not a readable store (" + failure.what + ")";
    const std::string aside = aside_path(path_);
    if (!move_aside(path_, aside, ec)) {
        log_error(problem + " and could not be moved aside (" + ec.message() +
                  "); keeping preferences in memory only");
        return;
    }
    Failure fresh_failure;
    loaded.clear();
    db_ = Db::open(path_, loaded, fresh_failure);
    if (!db_) {
        log_error(problem + "; moved it to " + aside + " but could not create a fresh store (" +
                  fresh_failure.what + "); keeping preferences in memory only");
        return;
    }
    values_ = std::move(loaded);
    log_error(problem + "; moved it to " + aside + " and started a fresh store");
}

int PrefsStore::get_int(std::string_view key, int default_value) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return default_value;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : default_value;
}

float PrefsStore::get_float(std::string_view key, float default_value) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return default_value;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : default_value;
}

std::string PrefsStore::get_string(std::string_view key, std::string_view default_value) const {
    const auto it = values_.find(key);
    const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string(default_value);
}

void PrefsStore::set_int(std::string_view key, int value) {
    set_value(key, Value(value));
}
void PrefsStore::set_float(std::string_view key, float value) {
    set_value(key, Value(value));
}
void PrefsStore::set_string(std::string_view key, std::string_view value) {
    set_value(key, Value(std::string(value)));
}

bool PrefsStore::has_key(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::vector<std::pair<std::string, std::string>> PrefsStore::entries() const {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        std::string text;
        if (const int* i = std::get_if<int>(&value)) text = "i:" + std::to_string(*i);
        if (const float* f = std::get_if<float>(&value)) {
            char b[32];
            std::snprintf(b, sizeof b, "f:%.9g", *f);
            text = b;
        }
        if (const std::string* s = std::get_if<std::string>(&value)) text = "s:" + *s;
        out.emplace_back(key, std::move(text));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Setting the value a key already holds changes nothing to write.
void PrefsStore::set_value(std::string_view key, Value value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        if (same_value(it->second, value)) return;
        it->second = std::move(value);
    }
    mark_dirty(key);
}

void PrefsStore::delete_key(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    mark_dirty(key);  // even when unknown here: the file may hold a row this store did not load
}

void PrefsStore::clear() {
    values_.clear();
    dirty_.clear();
    clear_pending_ = true;
}

void PrefsStore::mark_dirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefsStore::commit() {
    if (!db_) {
        dirty_.clear();
        clear_pending_ = false;
        return;
    }
    if (dirty_.empty() && !clear_pending_) return;
    std::string error;
    try {
        error = write_pending();
    } catch (...) {
        error = "unexpected failure";
    }
    if (error.empty()) {
        dirty_.clear();
        clear_pending_ = false;
    }
    report_commit_result(error);
}

std::string PrefsStore::write_pending() {
    std::string error;
    if (!db_->run(db_->begin, error)) return error;
    bool ok = !clear_pending_ || db_->run(db_->erase_all, error);  // before the sets that follow clear()
    for (auto key = dirty_.begin(); ok && key != dirty_.end(); ++key) {
        const auto value = values_.find(*key);
        ok = db_->write(*key, value == values_.end() ? nullptr : &value->second, error);
    }
    ok = ok && db_->run(db_->commit, error);
    if (!ok && !sqlite3_get_autocommit(db_->handle)) {
        std::string ignored;
        db_->run(db_->rollback, ignored);
    }
    return ok ? std::string() : error;
}

// One line per distinct failure, and one when writing works again, so a failing disk does not
// flood the console at frame rate.
void PrefsStore::report_commit_result(const std::string& error) {
    if (error == last_commit_error_) return;
    if (error.empty())
        log_info("prefs: writing " + path_ + " works again");
    else
        log_error("prefs: could not write " + path_ + " (" + error + "); changes kept in memory and retried");
    last_commit_error_ = error;
}

// ---------------------------------------------------------------------------------------------

namespace {

std::unique_ptr<PrefsStore>& current_store() {
    // The console is constructed first so it outlives the store, whose destructor may log.
    Console::instance();
    static std::unique_ptr<PrefsStore> store;
    return store;
}

}  // namespace

PrefsStore& Prefs::store() {
    auto& s = current_store();
    if (!s) s = std::make_unique<PrefsStore>();
    return *s;
}

void Prefs::use(std::unique_ptr<PrefsStore> s) {
    auto& current = current_store();
    if (current) current->commit();
    current = s ? std::move(s) : std::make_unique<PrefsStore>();
}

int Prefs::get_int(std::string_view key, int default_value) {
    return store().get_int(key, default_value);
}
float Prefs::get_float(std::string_view key, float default_value) {
    return store().get_float(key, default_value);
}
std::string Prefs::get_string(std::string_view key, std::string_view default_value) {
    return store().get_string(key, default_value);
}
void Prefs::set_int(std::string_view key, int value) {
    store().set_int(key, value);
}
void Prefs::set_float(std::string_view key, float value) {
    store().set_float(key, value);
}
void Prefs::set_string(std::string_view key, std::string_view value) {
    store().set_string(key, value);
}
bool Prefs::has_key(std::string_view key) {
    return store().has_key(key);
}
void Prefs::delete_key(std::string_view key) {
    store().delete_key(key);
}
void Prefs::clear() {
    store().clear();
}
void Prefs::commit() {
    store().commit();
}
const std::string& Prefs::path() {
    return store().path();
}

}  // namespace engine
