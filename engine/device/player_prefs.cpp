#include "engine/device/player_prefs.h"

#include <sqlite3.h>

#include "engine/core/application.h"

#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

namespace engine {
namespace {

enum class Kind : int { Int = 1, Float = 2, String = 3 };

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

struct Store {
    std::mutex mutex;
    std::filesystem::path defaultFolder;
    sqlite3* db = nullptr;
};

Store& store() {
    static Store s;
    return s;
}

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw PrefsError("player prefs: " + what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw PrefsError(std::string("player prefs: ") + msg);
    }
}

void OpenLocked(Store& s, const std::filesystem::path& file) {
    if (s.db) {
        sqlite3_close(s.db);
        s.db = nullptr;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw PrefsError("player prefs: cannot open " + file.string() + ": " + msg);
    }
    sqlite3_busy_timeout(db, 2000);
    try {
        Exec(db, "PRAGMA journal_mode=WAL");
        Exec(db, "PRAGMA synchronous=FULL");
        Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    s.db = db;
}

std::filesystem::path DefaultFileLocked(const Store& s) {
    std::filesystem::path folder = s.defaultFolder;
    if (folder.empty()) folder = Application::persistentDataPath();
    return folder / "prefs.sqlite";
}

sqlite3* Db(Store& s) {
    if (!s.db) OpenLocked(s, DefaultFileLocked(s));
    return s.db;
}

Stmt Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) Fail(db, "prepare");
    return Stmt(raw);
}

void BindKey(sqlite3* db, sqlite3_stmt* st, const std::string& key) {
    if (sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        Fail(db, "bind");
}

template <class BindValue>
void Put(const std::string& key, Kind kind, BindValue bindValue) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    sqlite3* db = Db(s);
    Stmt st = Prepare(db,
                      "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    BindKey(db, st.get(), key);
    sqlite3_bind_int(st.get(), 2, static_cast<int>(kind));
    bindValue(st.get());
    if (sqlite3_step(st.get()) != SQLITE_DONE) Fail(db, "write " + key);
}

// Runs fn on the row of `key` when it exists with the wanted kind.
template <class Read>
bool Get(const std::string& key, Kind kind, Read read) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    sqlite3* db = Db(s);
    Stmt st = Prepare(db, "SELECT kind, value FROM prefs WHERE key = ?1");
    BindKey(db, st.get(), key);
    int rc = sqlite3_step(st.get());
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) Fail(db, "read " + key);
    if (sqlite3_column_int(st.get(), 0) != static_cast<int>(kind)) return false;
    read(st.get());
    return true;
}

}  // namespace

void PlayerPrefs::SetDefaultFolder(const std::filesystem::path& folder) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.defaultFolder = folder;
}

std::filesystem::path PlayerPrefs::DefaultFile() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return DefaultFileLocked(s);
}

void PlayerPrefs::Open(const std::filesystem::path& file) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    OpenLocked(s, file);
}

void PlayerPrefs::Close() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
}

void PlayerPrefs::SetInt(const std::string& key, std::int32_t value) {
    Put(key, Kind::Int, [value](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, value); });
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Put(key, Kind::Float, [value](sqlite3_stmt* st) { sqlite3_bind_double(st, 3, value); });
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Put(key, Kind::String, [&value](sqlite3_stmt* st) {
        sqlite3_bind_text(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

std::int32_t PlayerPrefs::GetInt(const std::string& key, std::int32_t defaultValue) {
    std::int32_t out = defaultValue;
    Get(key, Kind::Int, [&out](sqlite3_stmt* st) { out = sqlite3_column_int(st, 1); });
    return out;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    float out = defaultValue;
    Get(key, Kind::Float, [&out](sqlite3_stmt* st) { out = static_cast<float>(sqlite3_column_double(st, 1)); });
    return out;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::string out = defaultValue;
    Get(key, Kind::String, [&out](sqlite3_stmt* st) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        out.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
    });
    return out;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    sqlite3* db = Db(s);
    Stmt st = Prepare(db, "SELECT 1 FROM prefs WHERE key = ?1");
    BindKey(db, st.get(), key);
    int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(db, "read " + key);
    return rc == SQLITE_ROW;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    sqlite3* db = Db(s);
    Stmt st = Prepare(db, "DELETE FROM prefs WHERE key = ?1");
    BindKey(db, st.get(), key);
    if (sqlite3_step(st.get()) != SQLITE_DONE) Fail(db, "delete " + key);
}

void PlayerPrefs::DeleteAll() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    Exec(Db(s), "DELETE FROM prefs");
}

void PlayerPrefs::Save() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    Exec(Db(s), "PRAGMA wal_checkpoint(FULL)");
}

}  // namespace engine
