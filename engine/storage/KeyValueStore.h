#pragma once
// The per-installation key-value store on SQLite: string keys, each value a 32-bit int or a string.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace qs {

enum class StoreOpenResult {
    // The file was opened (or created) as a store.
    Opened,
    // The file was not a usable store; it was moved aside and a fresh store was created.
    Recovered,
    // No file store could be made, or the file cannot be written (read-only, immutable, a trigger that
    // refuses writes): values live in memory for this run, starting from the file's when it could be read.
    InMemory,
};

// Every set is written through at once (autocommit, WAL with synchronous NORMAL), so a committed
// value survives the process being killed. Nothing is cached. Main thread only.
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
    bool Prepare(std::string& reason);
    void FallBackToMemory(const std::filesystem::path& path, std::string_view reason);
    bool Write(std::string_view key, ValueType type, std::int64_t intValue, std::string_view textValue);
    // What the write failures of this store are said under.
    std::string FailureKey() const;
    void ReportWriteFailure(std::string_view verb, std::string_view key);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_get = nullptr;
    sqlite3_stmt* m_set = nullptr;
    sqlite3_stmt* m_has = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    std::filesystem::path m_path;
};

} // namespace qs
