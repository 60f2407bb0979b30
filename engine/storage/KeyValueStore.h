#pragma once
// The per-installation key-value store on SQLite: string keys, each value a 32-bit int or a string.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qs {

enum class [[nodiscard]] StoreOpenResult{
    // The file was opened (or created) as a store.
    Opened,
    // The file was not a usable store; it was moved aside and a fresh store was created.
    Recovered,
    // No file store could be made, or the file cannot be written (read-only, immutable, a trigger that
    // refuses writes): values live in memory for this run, starting from the file's when it could be read.
    InMemory,
};

// Every set is written through at once (autocommit, WAL with synchronous NORMAL), so a committed
// value survives the process being killed. Between Begin and End the writes are one transaction:
// kept all together or not at all. Nothing is cached. Main thread only.
class KeyValueStore {
public:
    static constexpr std::string_view kFileName = "prefs.sqlite";

    // Starts as an empty in-memory store so a store is always usable.
    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens the store file at path, creating its directories and the file when absent. A file that is
    // not a usable store is renamed to "<name>.broken-<timestamp>" and replaced by a fresh store.
    StoreOpenResult Open(const std::filesystem::path& path);
    void OpenInMemory();

    // A type mismatch (a string stored where an int is asked, or the reverse) gives the default.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    // Return false (with an error-log line) when the write did not reach the store.
    bool SetInt(std::string_view key, std::int32_t value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);

    // Nestable; only the outermost pair opens and ends the transaction, and `what` (the player action,
    // for the error line) is the outermost one's. After a write inside has failed, the others are
    // skipped and End rolls everything back, reported in one line. End returns whether it was kept.
    void Begin(std::string_view what);
    bool End();
    bool inTransaction() const { return m_depth > 0; }
    // Runs once what is being written now is committed: at once outside a transaction, at the
    // outermost End otherwise; dropped when the transaction is rolled back.
    void AfterCommit(std::function<void()> action);

    // Lines kept beside the keys until they are handed on, written in the current transaction like
    // a key. sequence must be above every other one kept; false (with an error-log line) when the
    // line did not reach the store.
    bool AddToOutbox(std::int64_t sequence, std::string_view line);
    bool RemoveFromOutbox(std::int64_t sequence);
    // Oldest first.
    std::vector<std::pair<std::int64_t, std::string>> Outbox() const;

    // Called before every write the store makes to its file (a key, an outbox line, a commit) with
    // what is written, and by the outbox before it hands a line on: where a test stops the process.
    using WriteHook = std::function<void(std::string_view what)>;
    void SetWriteHook(WriteHook hook) { m_writeHook = std::move(hook); }
    void BeforeWrite(std::string_view what) const {
        if (m_writeHook)
            m_writeHook(what);
    }

    // Moves everything the write-ahead log holds into the store file and empties the log, so the
    // file alone has every committed value (what a phone wants before it may kill a paused app).
    // True for an in-memory store; false, with an error line, inside a transaction or on failure.
    bool Checkpoint();

    // Empty for an in-memory store.
    const std::filesystem::path& path() const { return m_path; }
    bool inMemory() const { return m_path.empty(); }

private:
    enum class ValueType : int { Int = 0, String = 1 };

    // Unwritable leaves the file open so its values can be copied.
    enum class Attempt { Opened, NotAStore, Failed, Unwritable };

    void Close();
    // On failure leaves nothing open and tells why in reason.
    Attempt TryOpen(const std::filesystem::path& path, std::string& reason);
    // hasTable tells whether the file already holds the store table.
    Attempt CheckSchema(std::string& reason, bool& hasTable);
    // Tries every kind of write the store makes inside a transaction that is rolled back.
    bool ProbeWrites(std::string& reason);
    // Replaces the open file by an in-memory copy of it that takes writes.
    bool CopyIntoMemory(std::string& reason);
    struct Statement {
        sqlite3_stmt** statement;
        const char* sql;
    };
    // Prepares each statement to be kept for the store's life; on failure tells why in reason.
    bool PrepareAll(std::initializer_list<Statement> statements, std::string& reason);
    bool Prepare(std::string& reason);
    bool PrepareOutbox(std::string& reason);
    void FallBackToMemory(const std::filesystem::path& path, std::string_view reason);
    bool Write(std::string_view key, ValueType type, std::int64_t intValue, std::string_view textValue);
    // Steps a statement that changes the file; inside a transaction a failure is kept for End's report
    // instead of its own line, and a failed transaction steps nothing more.
    bool StepWrite(sqlite3_stmt* statement, std::string_view what, std::string_view verb);
    void RunAfterCommit();
    // What the write failures of this store are said under.
    std::string FailureKey() const;
    void ReportWriteFailure(std::string_view verb, std::string_view key);
    // SQLite's text for the last failure, with the system's error where it tells more.
    std::string LastErrorText() const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_get = nullptr;
    sqlite3_stmt* m_set = nullptr;
    sqlite3_stmt* m_has = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_outboxAdd = nullptr;
    sqlite3_stmt* m_outboxRemove = nullptr;
    sqlite3_stmt* m_outboxList = nullptr;
    std::filesystem::path m_path;
    int m_depth = 0;
    std::string m_action;
    // The first failure inside the open transaction, empty while none.
    std::string m_failure;
    std::vector<std::function<void()>> m_afterCommit;
    WriteHook m_writeHook;
};

} // namespace qs
