// The preference store reading back what a file holds. The first byte chooses:
//   even: the rest is rows (type, key, stored value) written into a fresh store's table;
//   odd:  the rest is the raw database file.
// The store is opened on it, every key read with every getter, changed and committed, reopened.

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzDir.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

namespace {

// Cuts values off the front of the input and never reads past its end: a read that finds too
// little gives zero or a shorter string. Copying a Reader copies the position, and the two then
// move apart.
struct Reader {
    const std::uint8_t* p;
    std::size_t n;
    bool empty() const { return n == 0; }
    std::uint8_t byte() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    std::string bytes(std::size_t want) {
        want = std::min(want, n);
        std::string s(reinterpret_cast<const char*>(p), want);
        p += want;
        n -= want;
        return s;
    }
    // With fewer than 8 bytes left, the bytes not covered stay zero.
    std::uint64_t u64() {
        std::uint64_t v = 0;
        const std::string s = bytes(8);
        std::memcpy(&v, s.data(), s.size());
        return v;
    }
};

// Writes through SQLite directly, so rows can hold types and values that the store's own setters
// might not produce. The keys are handed back for use_store() to look up.
void write_rows(const std::string& path, Reader in, std::vector<std::string>& keys) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // A failed open can still leave a handle that has to be closed.
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &insert,
                       nullptr);
    // insert is null when the statement could not be prepared, and then no rows are written. The
    // limit of 64 keys keeps one input short.
    while (insert && !in.empty() && keys.size() < 64) {
        // The signed byte gives types from -3 to 3, so negative ones are tried too: byte 255 is
        // -1, and -1 % 4 is -1.
        const int type = static_cast<std::int8_t>(in.byte()) % 4;
        const std::string key = in.bytes(in.byte() % 16);
        keys.push_back(key);
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, type);
        switch (in.byte() % 5) {
            case 0:
                sqlite3_bind_int64(insert, 3, static_cast<sqlite3_int64>(in.u64()));
                break;
            case 1: {
                double d;
                const std::uint64_t bits = in.u64();
                // Copying the bits reaches doubles such as NaN and infinity, not just ordinary
                // numbers.
                std::memcpy(&d, &bits, sizeof d);
                sqlite3_bind_double(insert, 3, d);
                break;
            }
            case 2: {
                const std::string s = in.bytes(in.byte());
                sqlite3_bind_text(insert, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
                break;
            }
            case 3: {
                const std::string s = in.bytes(in.byte());
                sqlite3_bind_blob(insert, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                sqlite3_bind_null(insert, 3);
        }
        // The result is ignored: a refused row is skipped, its key stays in the list, and the
        // reset makes the statement ready for the next row.
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

void use_store(const std::string& path, const std::vector<std::string>& keys) {
    engine::PrefsStore store(path);
    for (const std::string& k : keys) {
        (void)store.get_int(k, 1);
        (void)store.get_float(k, 1.0f);
        (void)store.get_string(k, "d");
        // The stored value may be the largest int, where adding 1 as int would overflow. Unsigned
        // addition wraps instead, so 2147483647 becomes -2147483648.
        if (store.has_key(k))
            store.set_int(k, static_cast<int>(static_cast<unsigned>(store.get_int(k, 0)) + 1u));
    }
    store.set_string("fuzz", "moo");
    store.commit();
    // Comes after the commit, so the deletion is not part of what that commit wrote.
    if (!keys.empty()) store.delete_key(keys.front());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Console::instance().set_echo(false);
    const std::filesystem::path dir = fuzz::scratch() / "prefs";
    std::error_code ec;
    // Clears the whole directory, including any side files SQLite left next to the database, so
    // one input cannot affect the next.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    const std::string path = (dir / "p.db").string();
    Reader in{data, size};
    std::vector<std::string> keys;
    // An empty input reads as byte 0 and takes the rows branch with no rows.
    if (in.byte() & 1) {
        // No keys are collected on this branch, so use_store() skips its loop and only opens the
        // file, sets "fuzz" and commits.
        fuzz::write_file(path, in.bytes(in.n));
    } else {
        { engine::PrefsStore fresh(path); }  // the real schema
        // The store above is closed at the end of its block, so the table exists and the file is
        // not open twice.
        write_rows(path, in, keys);
    }
    use_store(path, keys);
    use_store(path, keys);  // what the first one committed reads back
    // Messages would otherwise pile up over the many inputs one process runs.
    engine::Console::instance().clear();
    return 0;
}
