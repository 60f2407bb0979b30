/*
 * Keeps typed values under string keys in an SQLite file, and falls back to memory when the file
 * cannot be used. Open sorts a file into one of four outcomes through TryOpen: use it, copy its
 * values into memory, move it aside and start afresh, or run on an empty memory store. All paths
 * end with one connection in m_db and a set of prepared statements that the getters and setters
 * reuse. Those statements belong to their connection, so they are finalized with it and prepared
 * again on the next one. A null statement is how the accessors know that no store is open.
 */
#include "engine/storage/KeyValueStore.h"

#include "engine/core/FileFailureLog.h"
#include "engine/core/Log.h"
#include "engine/storage/internal/StatementScope.h"

#include <fmt/format.h>

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace qs {

namespace {

// The value column has no declared type, so SQLite keeps integers and text as they were bound.
// Since existing tables are left alone, this runs on saved stores too and adds the outbox to those
// that lack it.
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS store("
                                     "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                                     "WITHOUT ROWID; "
                                     "CREATE TABLE IF NOT EXISTS outbox("
                                     "sequence INTEGER PRIMARY KEY, line TEXT NOT NULL)";

void BindKey(sqlite3_stmt* statement, std::string_view key) {
    BindText(statement, 1, key);
}

// Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xff is 11, SQLITE_CORRUPT.
bool IsNotAStore(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Renames the store and any journal files beside it to "<name>.broken-<timestamp>[-n]".
bool MoveAside(const std::filesystem::path& path, std::filesystem::path& newPath, std::string& reason) {
    std::string base = path.string() + ".broken-" + UtcStamp();
    newPath = base;
    std::error_code error;
    // Two moves within the same second share a stamp, so the second takes "-2". Without the check,
    // rename would replace the earlier broken file.
    for (int n = 2; std::filesystem::exists(newPath, error) && n < 1000; ++n) {
        newPath = base + "-" + std::to_string(n);
    }
    // The store itself goes first: if this fails, nothing has been moved and the journals still
    // lie beside their store.
    std::filesystem::rename(path, newPath, error);
    if (error) {
        reason = error.message();
        return false;
    }
    // A journal left beside a fresh file would be replayed into it, so the journals go along.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::filesystem::path side = path.string() + suffix;
        if (std::filesystem::exists(side, error)) {
            std::filesystem::rename(side, newPath.string() + suffix, error);
        }
    }
    return true;
}

// SQLite's own text says "disk I/O error" for a full device and a file-size limit alike; the system's
// error tells them apart.
std::string ErrorText(sqlite3* db) {
    std::string text = sqlite3_errmsg(db);
    int primary = sqlite3_extended_errcode(db) & 0xff;
    int system = sqlite3_system_errno(db);
    // The system's error is added only for the codes that concern the file itself; for a
    // constraint or a syntax error it would say nothing useful.
    if (system != 0 && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN))
        text += fmt::format(" ({})", std::strerror(system));
    return text;
}

// The store and its journals must be regular files of their own: a link would have SQLite write
// through it to wherever it points, and a FIFO or a directory cannot hold a store.
bool SafeToOpen(const std::filesystem::path& path, std::string& reason) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::path file = path.string() + suffix;
        // lstat describes a link itself, where stat would describe the file it points to and the
        // link test could not succeed.
        struct stat info {};
        // A file that is not there passes, as a first run has none of the four. Any other trouble
        // is left for SQLite's own open to report.
        if (::lstat(file.c_str(), &info) != 0)
            continue;
        const char* kind = S_ISLNK(info.st_mode)    ? "a symbolic link"
                           : S_ISDIR(info.st_mode)  ? "a directory"
                           : S_ISFIFO(info.st_mode) ? "a FIFO"
                           : !S_ISREG(info.st_mode) ? "not a regular file"
                                                    : nullptr;
        if (kind != nullptr) {
            reason = fmt::format("{} is {}", file.filename().string(), kind);
            return false;
        }
    }
    return true;
}

} // namespace

// A store works in memory from construction, so values can be read and written before Open is
// called.
KeyValueStore::KeyValueStore() {
    OpenInMemory();
}

KeyValueStore::~KeyValueStore() {
    Close();
}

void KeyValueStore::Close() {
    // Finalizing a null statement does nothing, so Close may be called in any state, even twice.
    // The statements go before the connection, because sqlite3_close_v2 keeps a connection alive
    // while any of them remains.
    for (sqlite3_stmt** statement :
         {&m_get, &m_set, &m_has, &m_delete, &m_outboxAdd, &m_outboxRemove, &m_outboxList}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (m_db != nullptr) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void KeyValueStore::OpenInMemory() {
    Close();
    m_path.clear();
    std::string reason;
    // The order matters: statements compile only against tables that exist. SQLite gives a handle
    // even for a failed open unless it has no memory for one, hence the message for a null m_db.
    // After a failure nothing is open: reads give their defaults and writes return false.
    if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(m_db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK || !Prepare(reason) ||
        !PrepareOutbox(reason)) {
        Log::Error("store: cannot create an in-memory store: {}",
                   m_db ? sqlite3_errmsg(m_db) : "out of memory");
        Close();
    }
}

StoreOpenResult KeyValueStore::Open(const std::filesystem::path& path) {
    Close();
    // Stays empty unless the file itself is in use at the end; FailureKey tells a memory store
    // from a file by this.
    m_path.clear();
    std::error_code error;
    // A bare file name has no parent, and there is no directory to create.
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            FallBackToMemory(path, "cannot create " + path.parent_path().string() + ": " + error.message());
            return StoreOpenResult::InMemory;
        }
    }
    std::string reason;
    Attempt attempt = TryOpen(path, reason);
    if (attempt == Attempt::Opened) {
        m_path = path;
        Log::Debug("store: opened {}", path.string());
        return StoreOpenResult::Opened;
    }
    if (attempt == Attempt::Failed) {
        FallBackToMemory(path, reason);
        return StoreOpenResult::InMemory;
    }
    // TryOpen leaves the connection open for this outcome, since the copy reads from it. If the
    // copy fails too, the run starts with an empty memory store.
    if (attempt == Attempt::Unwritable) {
        std::string copyReason;
        if (!CopyIntoMemory(copyReason)) {
            FallBackToMemory(path, "it cannot be written (" + reason + ") nor copied (" + copyReason + ")");
            return StoreOpenResult::InMemory;
        }
        // Said once here; the writes that follow go to memory without a word each.
        Log::Error("store: {} cannot be written ({}); playing on with its values in memory, so nothing "
                   "changed in this run is kept",
                   path.string(), reason);
        return StoreOpenResult::InMemory;
    }
    // Only NotAStore gets this far. TryOpen has already closed the file, so nothing of ours holds
    // it open while it is renamed.
    std::filesystem::path newPath;
    std::string moveReason;
    if (!MoveAside(path, newPath, moveReason)) {
        FallBackToMemory(path,
                         "not a usable store (" + reason + ") and cannot be moved aside: " + moveReason);
        return StoreOpenResult::InMemory;
    }
    Log::Error("store: {} is not a usable store ({}); moved aside to {}", path.string(), reason,
               newPath.string());
    std::string freshReason;
    // One fresh try. Anything but Opened, even Unwritable, goes to memory, since a new file has no
    // values worth copying.
    if (TryOpen(path, freshReason) != Attempt::Opened) {
        FallBackToMemory(path, freshReason);
        return StoreOpenResult::InMemory;
    }
    m_path = path;
    return StoreOpenResult::Recovered;
}

void KeyValueStore::FallBackToMemory(const std::filesystem::path& path, std::string_view reason) {
    Log::Error("store: cannot open {}: {}; keeping values in memory for this run", path.string(), reason);
    // OpenInMemory closes whatever is still open first, so this can be called after any failed
    // attempt.
    OpenInMemory();
}

// Opened and Unwritable leave m_db open, while Failed and NotAStore leave it closed; Open relies
// on this for the copy and for the move. The steps run from reading to writing, so a file that is
// turned down early has not been changed.
KeyValueStore::Attempt KeyValueStore::TryOpen(const std::filesystem::path& path, std::string& reason) {
    if (!SafeToOpen(path, reason))
        return Attempt::Failed;
    // The data directory may itself be reached through a link; only the store's own name must not be one.
    std::error_code error;
    // SQLITE_OPEN_NOFOLLOW refuses a link anywhere in the path, so the directory is resolved
    // beforehand and the file name is put back unresolved. If resolving fails, the path is used as
    // given.
    std::filesystem::path opened = path;
    if (path.has_parent_path()) {
        if (auto parent = std::filesystem::canonical(path.parent_path(), error); !error)
            opened = parent / path.filename();
    }
    int code = sqlite3_open_v2(opened.c_str(), &m_db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (code != SQLITE_OK) {
        // Taken before Close, as the message belongs to the connection.
        reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        Close();
        return Attempt::Failed;
    }
    sqlite3_extended_result_codes(m_db, 1);
    // A lock held by another connection is waited on for up to a second before a call fails as
    // busy.
    sqlite3_busy_timeout(m_db, 1000);
    // The schema is checked before anything writes, so a foreign file keeps its bytes when moved aside.
    bool hasTable = false;
    Attempt schema = CheckSchema(reason, hasTable);
    if (schema != Attempt::Opened) {
        Close();
        return schema;
    }
    // A file the process may not write (its mode, an immutable flag, a read-only mount) opens read-only.
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        reason = "the file is read-only";
        return Attempt::Unwritable;
    }
    // A saved store is probed before the journal mode is set, so one that refuses writes is left as
    // it was, byte for byte.
    if (hasTable) {
        // The probe runs the store's own statements, so they must be ready before it. When it
        // fails they stay open with the connection, and CopyIntoMemory closes both.
        if (!Prepare(reason)) {
            Close();
            return Attempt::Failed;
        }
        if (!ProbeWrites(reason)) {
            return Attempt::Unwritable;
        }
    }
    // Switching to WAL is recorded in the file, so it waits until the file has passed its checks.
    // With synchronous at NORMAL, a power cut may lose the latest commits but does not corrupt the
    // store.
    code =
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_exec(m_db, kCreateTable, nullptr, nullptr, nullptr);
    }
    if (code != SQLITE_OK) {
        reason = ErrorText(m_db);
        Close();
        return IsNotAStore(code) ? Attempt::NotAStore : Attempt::Failed;
    }
    // A store saved before the outbox existed gets its table only now, so its statements come last.
    if ((!hasTable && !Prepare(reason)) || !PrepareOutbox(reason)) {
        Close();
        return Attempt::Failed;
    }
    return Attempt::Opened;
}

bool KeyValueStore::ProbeWrites(std::string& reason) {
    // Should a saved key have this very name, the rollback brings its value back.
    constexpr std::string_view kProbeKey = "\x01store write probe";
    // Every statement is reset before the rollback, which a statement still running would stop. A rollback,
    // unlike a released savepoint, commits nothing, so the file keeps its bytes.
    auto step = [&](sqlite3_stmt* statement, auto bind) {
        StatementScope scope(statement);
        BindKey(statement, kProbeKey);
        bind(statement);
        int code = sqlite3_step(statement);
        if (code != SQLITE_DONE && code != SQLITE_ROW) {
            reason = sqlite3_errmsg(m_db);
        }
        // A row gives column 1, the value that m_get selects. A statement that finishes without a
        // row gives -1 and a failed one -2, neither of which can be mistaken for the probe values
        // 1 and 2.
        return code == SQLITE_ROW ? sqlite3_column_int64(statement, 1)
                                  : std::int64_t{code == SQLITE_DONE ? -1 : -2};
    };
    // IMMEDIATE takes the write lock at once, so a busy or refusing file shows here, before there
    // is anything to roll back.
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(m_db);
        return false;
    }
    bool ok = true;
    // A new key, then the same key again (the update path), each read back: a trigger may also skip
    // a write without an error.
    for (std::int64_t value : {1, 2}) {
        if (!ok) {
            break;
        }
        ok = step(m_set, [&](sqlite3_stmt* set) {
                 sqlite3_bind_int(set, 2, static_cast<int>(ValueType::Int));
                 sqlite3_bind_int64(set, 3, value);
             }) == -1;
        if (ok && step(m_get, [](sqlite3_stmt*) {}) != value) {
            ok = false;
            reason = "a write does not reach the file";
        }
    }
    if (ok) {
        ok = step(m_delete, [](sqlite3_stmt*) {}) == -1;
        // sqlite3_changes counts the rows the statement itself changed, so a delete that a trigger
        // skipped shows as 0 although the step succeeded.
        if (ok && sqlite3_changes(m_db) != 1) {
            ok = false;
            reason = "a delete does not reach the file";
        }
    }
    // The keys already there must take writes too (a trigger may refuse some keys only).
    if (ok) {
        sqlite3_stmt* count = nullptr;
        // Stays -1 when the count cannot be read, which tells a failure from an empty store's 0.
        std::int64_t rows = -1;
        if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM store", -1, &count, nullptr) == SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW) {
            rows = sqlite3_column_int64(count, 0);
        }
        sqlite3_finalize(count);
        if (rows < 0 ||
            sqlite3_exec(m_db, "UPDATE store SET value = value", nullptr, nullptr, nullptr) != SQLITE_OK) {
            ok = false;
            reason = sqlite3_errmsg(m_db);
        } else if (sqlite3_changes(m_db) != rows) {
            ok = false;
            reason = "a write to a saved key does not reach the file";
        }
    }
    // Runs whether or not the probe passed, since the transaction is open either way. Its own
    // failure is reported only when nothing failed earlier, so the first reason is kept.
    if (sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK && ok) {
        ok = false;
        reason = sqlite3_errmsg(m_db);
    }
    return ok;
}

// Needs m_db open on the file to copy. On success m_db is the memory copy with its statements
// ready; on failure nothing is open and the caller must open something else.
bool KeyValueStore::CopyIntoMemory(std::string& reason) {
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        reason = memory ? sqlite3_errmsg(memory) : "out of memory";
        sqlite3_close_v2(memory);
        Close();
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(memory, "main", m_db, "main");
    // -1 copies all pages in one call, and a full copy ends with SQLITE_DONE. When the backup
    // cannot even start, SQLite leaves the error on the destination connection, so it is read from
    // there.
    int code = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(memory);
    if (backup) {
        sqlite3_backup_finish(backup);
    }
    // Closed only after the backup has finished reading from it. Close also drops the statements
    // made for the file, and from here on m_db owns the copy, so the later Close calls clean that
    // up.
    Close();
    m_db = memory;
    if (code != SQLITE_DONE) {
        reason = sqlite3_errstr(code);
        Close();
        return false;
    }
    // The copy takes writes: whatever refused them in the file goes.
    std::vector<std::string> triggers;
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_schema WHERE type = 'trigger'", -1, &list,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(list) == SQLITE_ROW) {
            triggers.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        }
    }
    sqlite3_finalize(list);
    for (const std::string& name : triggers) {
        // %w doubles any quote inside a name: a trigger called a"b is dropped as "a""b". The text
        // comes from SQLite's allocator and must go back through sqlite3_free.
        char* drop = sqlite3_mprintf("DROP TRIGGER \"%w\"", name.c_str());
        sqlite3_exec(m_db, drop, nullptr, nullptr, nullptr);
        sqlite3_free(drop);
    }
    if (sqlite3_exec(m_db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK || !Prepare(reason) ||
        !PrepareOutbox(reason)) {
        // Prepare fills in its own reason, so an empty one points to the table creation, whose
        // error is still on the connection.
        if (reason.empty()) {
            reason = sqlite3_errmsg(m_db);
        }
        Close();
        return false;
    }
    return true;
}

// Decides by reading alone whether the file is new, a sound store or something else. hasTable is
// set only when the result is Opened, and tells a saved store from an empty file.
KeyValueStore::Attempt KeyValueStore::CheckSchema(std::string& reason, bool& hasTable) {
    auto failed = [&](int code) {
        reason = sqlite3_errmsg(m_db);
        return IsNotAStore(code) ? Attempt::NotAStore : Attempt::Failed;
    };
    // Each row: the column name, its declared type and its place in the primary key (0 when not in it).
    const char* query = "SELECT (SELECT count(*) FROM sqlite_schema), name, type, pk "
                        "FROM pragma_table_info('store') UNION ALL "
                        "SELECT (SELECT count(*) FROM sqlite_schema), NULL, NULL, NULL";
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(m_db, query, -1, &statement, nullptr);
    // Opening a database does not read it yet, so a file that is not a database is first noticed
    // here and sent to NotAStore by its code. Other errors, such as a lock, give Failed, which
    // leaves the file where it is.
    if (code != SQLITE_OK) {
        return failed(code);
    }
    std::int64_t objects = 0;
    std::vector<std::string> columns;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        objects = sqlite3_column_int64(statement, 0);
        // The second half of the query adds one row with a null name, so the object count arrives
        // even when there is no store table. That row is not a column and is left out of the list.
        if (sqlite3_column_type(statement, 1) != SQLITE_NULL) {
            auto text = [&](int i) {
                return reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            };
            columns.push_back(std::string(text(1)) + " " + text(2) + " " + text(3));
        }
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) {
        return failed(code);
    }
    // No objects at all means a new or empty file, which is accepted as a store still to be made.
    if (objects == 0) {
        hasTable = false;
        return Attempt::Opened;
    }
    // Name, declared type and key position joined by spaces. The value column has an empty type,
    // hence its two spaces. The vectors are compared in order, so the same columns in another
    // order are refused as well.
    const std::vector<std::string> expected = {"key TEXT 1", "type INTEGER 0", "value  0"};
    if (columns != expected) {
        reason = columns.empty() ? "no store table" : "unexpected columns in the store table";
        return Attempt::NotAStore;
    }
    // quick_check leaves out the comparison of indexes with their tables, which makes it cheaper
    // than integrity_check. A sound file gives the single row "ok"; otherwise the first row names
    // a problem, and that one is reported.
    code = sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &statement, nullptr);
    if (code != SQLITE_OK) {
        return failed(code);
    }
    code = sqlite3_step(statement);
    // Copied into a string before the finalize below, which frees the statement's text.
    std::string verdict =
        code == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)) : "";
    sqlite3_finalize(statement);
    if (code != SQLITE_ROW) {
        return failed(code);
    }
    if (verdict != "ok") {
        reason = "integrity check failed: " + verdict;
        return Attempt::NotAStore;
    }
    hasTable = true;
    return Attempt::Opened;
}

// Stops at the first statement that fails, leaving the earlier ones prepared; callers then call
// Close, which finalizes them. The persistent flag tells SQLite that these statements will be kept
// for long.
bool KeyValueStore::PrepareAll(std::initializer_list<Statement> statements, std::string& reason) {
    for (const Statement& s : statements) {
        if (sqlite3_prepare_v3(m_db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr) !=
            SQLITE_OK) {
            reason = sqlite3_errmsg(m_db);
            return false;
        }
    }
    return true;
}

bool KeyValueStore::Prepare(std::string& reason) {
    // All four take the key as ?1, which lets BindKey serve them alike. m_get returns the type in
    // column 0 and the value in column 1. m_set inserts a new key or overwrites both fields of an
    // existing one in a single statement, `excluded` being the row that could not be inserted.
    return PrepareAll(
        {
            {&m_get, "SELECT type, value FROM store WHERE key = ?1"},
            {&m_set, "INSERT INTO store(key, type, value) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
            {&m_has, "SELECT 1 FROM store WHERE key = ?1"},
            {&m_delete, "DELETE FROM store WHERE key = ?1"},
        },
        reason);
}

// The default comes back for a missing key, a value of another type, a number that does not fit, a
// failed read and a closed store. Only the failed read is logged.
std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    if (m_get == nullptr) {
        return defaultValue;
    }
    StatementScope scope(m_get);
    BindKey(m_get, key);
    int code = sqlite3_step(m_get);
    if (code == SQLITE_ROW) {
        // Both the stored tag and SQLite's own type are checked, because the untyped column could
        // hold text under an Int tag.
        if (sqlite3_column_int(m_get, 0) != static_cast<int>(ValueType::Int) ||
            sqlite3_column_type(m_get, 1) != SQLITE_INTEGER) {
            return defaultValue;
        }
        std::int64_t value = sqlite3_column_int64(m_get, 1);
        // The column holds 64 bits: a stored 3000000000 gives the default instead of wrapping to a
        // negative number.
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            return defaultValue;
        }
        return static_cast<std::int32_t>(value);
    }
    if (code != SQLITE_DONE) {
        Log::Error("store: cannot read {}: {}", key, sqlite3_errmsg(m_db));
    }
    return defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    if (m_get == nullptr) {
        return std::string(defaultValue);
    }
    StatementScope scope(m_get);
    BindKey(m_get, key);
    int code = sqlite3_step(m_get);
    if (code == SQLITE_ROW) {
        if (sqlite3_column_int(m_get, 0) != static_cast<int>(ValueType::String) ||
            sqlite3_column_type(m_get, 1) != SQLITE_TEXT) {
            return std::string(defaultValue);
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_get, 1));
        // The length comes from SQLite, so a string with a zero byte inside comes back whole. It
        // is copied here because SQLite's pointer does not outlast the statement's reset.
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_get, 1)));
    }
    if (code != SQLITE_DONE) {
        Log::Error("store: cannot read {}: {}", key, sqlite3_errmsg(m_db));
    }
    return std::string(defaultValue);
}

// Looks for the key alone and not its type, so it can be true where GetInt still returns its
// default for a saved string. A failed read is logged and counts as absent.
bool KeyValueStore::HasKey(std::string_view key) const {
    if (m_has == nullptr) {
        return false;
    }
    StatementScope scope(m_has);
    BindKey(m_has, key);
    int code = sqlite3_step(m_has);
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        Log::Error("store: cannot read {}: {}", key, sqlite3_errmsg(m_db));
    }
    return code == SQLITE_ROW;
}

std::string KeyValueStore::FailureKey() const {
    // Memory stores have no path and share one fixed name, so their write failures are grouped
    // under it.
    return m_path.empty() ? std::string("store in memory") : m_path.string();
}

std::string KeyValueStore::LastErrorText() const {
    return ErrorText(m_db);
}

void KeyValueStore::ReportWriteFailure(std::string_view verb, std::string_view key) {
    // Once per condition: a full disk fails every key of a win alike, and one line says it.
    std::string message = ErrorText(m_db);
    FileFailureLog::Failed(FailureKey(), message, fmt::format("store: cannot {} {}: {}", verb, key, message));
}

bool KeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    return Write(key, ValueType::Int, value, {});
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, ValueType::String, 0, value);
}

bool KeyValueStore::Write(std::string_view key, ValueType type, std::int64_t intValue,
                          std::string_view textValue) {
    // Reads on a closed store quietly give a default, but a write would lose a value, so it is
    // logged and returns false.
    if (m_set == nullptr) {
        Log::Error("store: cannot write {}: no store is open", key);
        return false;
    }
    StatementScope scope(m_set);
    BindKey(m_set, key);
    sqlite3_bind_int(m_set, 2, static_cast<int>(type));
    // The type picks which of the two value arguments is bound; the other is ignored, and SetInt
    // and SetString pass an empty one there.
    if (type == ValueType::Int) {
        sqlite3_bind_int64(m_set, 3, intValue);
    } else {
        BindText(m_set, 3, textValue);
    }
    return StepWrite(m_set, key, "write");
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    if (m_delete == nullptr) {
        Log::Error("store: cannot delete {}: no store is open", key);
        return false;
    }
    StatementScope scope(m_delete);
    BindKey(m_delete, key);
    return StepWrite(m_delete, key, "delete");
}

} // namespace qs
