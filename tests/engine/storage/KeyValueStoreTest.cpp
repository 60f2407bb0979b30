/*
 * Exercises KeyValueStore on real files: values kept across reopening, type and default rules, and
 * what Open does with files it cannot use. Open's result is the thread through these tests: Opened
 * for a good or new file, Recovered when a broken one was moved aside, InMemory when nothing can
 * be written. Most tests pair that result with the log lines and the file's bytes. Stores are
 * closed by leaving their scope before the file is looked at or reopened.
 */
#include "engine/storage/KeyValueStore.h"

#include "engine/core/Log.h"
#include "tests/engine/storage/StoreTestDirectory.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace qs {
namespace {

// Gives an empty string for a file that cannot be opened. Binary mode keeps the bytes exact for
// comparing.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held before, including a valid database.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Uses SQLite directly, so a test can build tables and triggers that KeyValueStore itself would
// not make. The file is created if it is absent.
void RunSql(const std::filesystem::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::vector<std::filesystem::path> MovedAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> moved;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // With a start position of 0, rfind matches only at the beginning of the name. SQLite's
        // -wal and -shm side files are left out so that one broken store counts as one entry.
        if (name.rfind(std::string(KeyValueStore::kFileName) + ".broken-", 0) == 0 &&
            name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos) {
            moved.push_back(entry.path());
        }
    }
    return moved;
}

class KeyValueStoreTest : public testing::Test {
protected:
    // Log lines still reach LogCapture with the console off, which the tests below depend on.
    void SetUp() override { Log::SetConsoleEnabled(false); }

    std::filesystem::path StorePath() const { return m_dir.path() / KeyValueStore::kFileName; }

    // gtest builds a new fixture object for each test, so each gets its own StoreTestDirectory
    // object.
    StoreTestDirectory m_dir;
};

using Value = std::variant<std::int32_t, std::string>;

struct RoundTripCase {
    std::string key;
    Value value;
};

TEST_F(KeyValueStoreTest, ValuesOfBothTypesSurviveReopening) {
    // Among the cases are both ends of the int32 range, keys and values holding SQL text that must
    // be stored as plain data, and an empty key. The last string is given its length of 3, so the
    // byte after the null counts: getting back just "a" is a failure.
    const std::vector<RoundTripCase> cases = {
        {"Level", 12},
        {"Negative", -5},
        {"Smallest", std::numeric_limits<std::int32_t>::min()},
        {"Largest", std::numeric_limits<std::int32_t>::max()},
        {"Tutorial", std::string("true")},
        {"Empty", std::string()},
        {"Quote'); DROP TABLE store; --", std::string("it's \"quoted\"; DELETE FROM store;")},
        {"Unicode", std::string("\xC3\xA9t\xC3\xA9 \xE2\x98\x85")},
        {"", std::string("empty key")},
        {"Embedded", std::string("a\0b", 3)},
    };
    {
        // Closed at the end of this block, so the second store can only get the values from the
        // file.
        KeyValueStore store;
        ASSERT_EQ(store.Open(StorePath()), StoreOpenResult::Opened);
        for (const RoundTripCase& c : cases) {
            bool written = std::holds_alternative<std::int32_t>(c.value)
                               ? store.SetInt(c.key, std::get<std::int32_t>(c.value))
                               : store.SetString(c.key, std::get<std::string>(c.value));
            EXPECT_TRUE(written) << c.key;
        }
    }
    KeyValueStore store;
    ASSERT_EQ(store.Open(StorePath()), StoreOpenResult::Opened);
    for (const RoundTripCase& c : cases) {
        EXPECT_TRUE(store.HasKey(c.key)) << c.key;
        if (std::holds_alternative<std::int32_t>(c.value)) {
            // The defaults 77 and "default" match no stored value, so a lost key cannot pass
            // unnoticed.
            EXPECT_EQ(store.GetInt(c.key, 77), std::get<std::int32_t>(c.value)) << c.key;
        } else {
            EXPECT_EQ(store.GetString(c.key, "default"), std::get<std::string>(c.value)) << c.key;
        }
    }
}

TEST_F(KeyValueStoreTest, AbsentKeysGiveDefaults) {
    KeyValueStore store;
    ASSERT_EQ(store.Open(StorePath()), StoreOpenResult::Opened);
    EXPECT_EQ(store.GetInt("Missing"), 0);
    EXPECT_EQ(store.GetInt("Missing", 1), 1);
    EXPECT_EQ(store.GetString("Missing"), "");
    EXPECT_EQ(store.GetString("Missing", "fallback"), "fallback");
    EXPECT_FALSE(store.HasKey("Missing"));
    // Keys are case-sensitive.
    store.SetInt("Level", 3);
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_EQ(store.GetInt("level", 1), 1);
}

TEST_F(KeyValueStoreTest, DeleteKeyRemovesOnlyThatKey) {
    // Open is not called here: a store without a file must still take values and give them back.
    KeyValueStore store;
    store.SetInt("A", 1);
    store.SetString("B", "two");
    EXPECT_TRUE(store.DeleteKey("A"));
    EXPECT_FALSE(store.HasKey("A"));
    EXPECT_EQ(store.GetInt("A", 9), 9);
    EXPECT_EQ(store.GetString("B"), "two");
    // Deleting a key that does not exist counts as success.
    EXPECT_TRUE(store.DeleteKey("NeverThere"));
}

TEST_F(KeyValueStoreTest, ReadingTheOtherTypeGivesTheDefault) {
    KeyValueStore store;
    store.SetString("Text", "42");
    store.SetInt("Number", 42);
    // The stored type decides, and nothing is converted: the text "42" does not read as the number
    // 42, nor the number as text.
    EXPECT_EQ(store.GetInt("Text", -1), -1);
    EXPECT_EQ(store.GetString("Number", "none"), "none");
    EXPECT_TRUE(store.HasKey("Text"));
    // A later set of the other type replaces the value and its type.
    store.SetInt("Text", 5);
    EXPECT_EQ(store.GetInt("Text", -1), 5);
    EXPECT_EQ(store.GetString("Text", "none"), "none");
}

TEST_F(KeyValueStoreTest, CommittedSetSurvivesTheProcessBeingKilled) {
    // The store is opened only in the child, since an SQLite connection must not be carried across
    // a fork.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        KeyValueStore store;
        bool ok = store.Open(StorePath()) == StoreOpenResult::Opened && store.SetInt("KillCount", 7) &&
                  store.SetString("DateTimePref", "-8584035796854775808");
        if (!ok) {
            // _exit ends the child at once, so it does not go on to run the rest of the tests or
            // gtest's own reporting.
            _exit(1);
        }
        // SIGKILL cannot be caught and runs no destructors, so nothing can be flushed on close.
        // Both values must already be in the file when their set calls return.
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    // Waiting makes sure the child is gone, and its file locks with it, before the parent opens
    // the same file.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    LogCapture log;
    KeyValueStore store;
    ASSERT_EQ(store.Open(StorePath()), StoreOpenResult::Opened);
    EXPECT_EQ(store.GetInt("KillCount"), 7);
    EXPECT_EQ(store.GetString("DateTimePref"), "-8584035796854775808");
    // A file left behind by a killed process is an ordinary one to open, not a broken one, so no
    // error may be logged.
    EXPECT_EQ(log.Count(LogLevel::Error, "store:"), 0);
}

struct BrokenFileCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    // The text expected in brackets in the log line, so each case also proves which check turned
    // the file down.
    const char* reason;
};

TEST_F(KeyValueStoreTest, UnusableFileIsMovedAsideAndAFreshStoreStarts) {
    const std::vector<BrokenFileCase> cases = {
        {"garbage bytes",
         [](const auto& path) {
             std::string bytes(4096, '\0');
             for (std::size_t i = 0; i < bytes.size(); ++i) {
                 // A fixed pattern, the same on every run: 7, 138, 13 and so on. It does not begin
                 // with the header text of an SQLite file.
                 bytes[i] = static_cast<char>((i * 131 + 7) % 256);
             }
             WriteFile(path, bytes);
         },
         "file is not a database"},
        {"short text", [](const auto& path) { WriteFile(path, "Level=3\n"); }, "file is not a database"},
        {"database of something else",
         [](const auto& path) { RunSql(path, "CREATE TABLE scores(name TEXT, points INTEGER);"); },
         "no store table"},
        {"store table with other columns",
         [](const auto& path) { RunSql(path, "CREATE TABLE store(key TEXT PRIMARY KEY, value TEXT);"); },
         "unexpected columns in the store table"},
    };
    for (const BrokenFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears out the file moved aside by the case before, which would otherwise upset the
        // count of one below.
        std::filesystem::remove_all(m_dir.path());
        std::filesystem::create_directories(m_dir.path());
        c.make(StorePath());
        // Read before Open, to show later that the moved file still has its bytes unchanged.
        const std::string original = ReadFile(StorePath());

        LogCapture log;
        {
            KeyValueStore store;
            EXPECT_EQ(store.Open(StorePath()), StoreOpenResult::Recovered);
            // The fresh store takes over the original path; it is the broken file that gets a new
            // name.
            EXPECT_EQ(store.path(), StorePath());
            EXPECT_FALSE(store.HasKey("Level"));
            EXPECT_EQ(store.GetInt("Level", 1), 1);
            EXPECT_TRUE(store.SetInt("Level", 4));
        }

        std::vector<std::filesystem::path> moved = MovedAside(m_dir.path());
        // Must stop the test on failure, because moved[0] is used next.
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(ReadFile(moved[0]), original);
        std::string line = "store: " + StorePath().string() + " is not a usable store (" + c.reason +
                           "); moved aside to " + moved[0].string();
        EXPECT_TRUE(log.Contains(LogLevel::Error, line)) << "expected: " << line;

        KeyValueStore reopened;
        // Opened rather than Recovered shows that the replacement is itself a valid store, and the
        // 4 set above shows that it was written to disk.
        EXPECT_EQ(reopened.Open(StorePath()), StoreOpenResult::Opened);
        EXPECT_EQ(reopened.GetInt("Level", 1), 4);
    }
}

TEST_F(KeyValueStoreTest, SecondBrokenFileDoesNotOverwriteTheFirst) {
    for (const char* bytes : {"first broken file", "second broken file"}) {
        // In the second round this overwrites the fresh store left by the first, so Open meets a
        // broken file again. The rounds follow each other at once, and the names given to the two
        // files must still differ.
        WriteFile(StorePath(), bytes);
        KeyValueStore store;
        EXPECT_EQ(store.Open(StorePath()), StoreOpenResult::Recovered);
    }
    std::vector<std::string> contents;
    for (const auto& path : MovedAside(m_dir.path())) {
        contents.push_back(ReadFile(path));
    }
    // Directory iteration has no fixed order, so the contents are sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first broken file", "second broken file"}));
}

// What a store that cannot be written must do, as a list of what went wrong (empty when all is well):
// say so once at open, serve the file's values, take writes in memory, and leave the file as it was.
std::string CheckUnwritableStore(const std::filesystem::path& path) {
    // Problems are gathered as text instead of through EXPECT, because one caller runs this in a
    // forked child, whose gtest failures the parent would not see. Another must undo a change to
    // the file before it can fail.
    std::string wrong;
    const std::string before = ReadFile(path);
    LogCapture log;
    {
        KeyValueStore store;
        if (store.Open(path) != StoreOpenResult::InMemory || !store.inMemory()) {
            wrong += "not opened in memory; ";
        }
        // The file must hold TotalCurrency 300 and Level 5, which the callers insert.
        if (store.GetInt("TotalCurrency") != 300 || store.GetInt("Level", 1) != 5) {
            wrong += "the file's values are not served; ";
        }
        // Covers an update, an insert and a delete, the three kinds of write a store makes.
        if (!store.SetInt("TotalCurrency", 500) || store.GetInt("TotalCurrency") != 500 ||
            !store.SetString("Tutorial", "true") || !store.HasKey("Tutorial") || !store.DeleteKey("Level")) {
            wrong += "writes are not kept in memory; ";
        }
    }
    std::string line = "store: " + path.string() + " cannot be written (";
    // The first count wants the expected line once; the second makes sure no other store error
    // came with it.
    if (log.Count(LogLevel::Error, line) != 1 || log.Count(LogLevel::Error, "store:") != 1) {
        wrong += "expected exactly one error line starting \"" + line + "\", got:";
        for (const auto& [level, text] : log.lines()) {
            wrong += " [" + text + "]";
        }
        wrong += "; ";
    }
    // Compared after the store has closed, so a write made on closing would show up too.
    if (ReadFile(path) != before) {
        wrong += "the file changed; ";
    }
    return wrong;
}

struct UnwritableCase {
    const char* name;
    const char* sql;
};

TEST_F(KeyValueStoreTest, AStoreThatCannotBeWrittenIsFoundAtOpenAndPlayedInMemory) {
    const char* kStore = "CREATE TABLE store(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                         "WITHOUT ROWID;"
                         "INSERT INTO store VALUES('TotalCurrency', 0, 300), ('Level', 0, 5);";
    // These files open and read normally, so only trying to write reveals the trouble. The wallet
    // trigger lets updates of other keys through, and RAISE(IGNORE) drops a write while SQLite
    // still reports success, so a return code alone proves nothing.
    const UnwritableCase cases[] = {
        {"a trigger refuses new keys",
         "CREATE TRIGGER no_insert BEFORE INSERT ON store BEGIN SELECT RAISE(ABORT, 'read only'); END;"},
        {"a trigger refuses changes to the wallet",
         "CREATE TRIGGER keep_coins BEFORE UPDATE ON store WHEN OLD.key = 'TotalCurrency' "
         "BEGIN SELECT RAISE(ABORT, 'coins are fixed'); END;"},
        {"a trigger drops every write without a word",
         "CREATE TRIGGER a BEFORE INSERT ON store BEGIN SELECT RAISE(IGNORE); END;"
         "CREATE TRIGGER b BEFORE UPDATE ON store BEGIN SELECT RAISE(IGNORE); END;"},
        {"a trigger refuses deletes",
         "CREATE TRIGGER no_delete BEFORE DELETE ON store BEGIN SELECT RAISE(ABORT, 'kept'); END;"},
    };
    for (const UnwritableCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The table from the case before would make CREATE TABLE fail.
        std::filesystem::remove(StorePath());
        RunSql(StorePath(), (std::string(kStore) + c.sql).c_str());
        EXPECT_EQ(CheckUnwritableStore(StorePath()), "");
    }
}

TEST_F(KeyValueStoreTest, AReadOnlyStoreFileIsFoundAtOpenAndPlayedInMemory) {
    RunSql(StorePath(), "CREATE TABLE store(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                        "WITHOUT ROWID;"
                        "INSERT INTO store VALUES('TotalCurrency', 0, 300), ('Level', 0, 5);");
    std::filesystem::permissions(StorePath(), std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::group_read |
                                                  std::filesystem::perms::others_read);
    // The super-user writes any file whatever its mode, so the check runs as nobody then.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The group goes first: once the user is no longer root, the process may not change its
        // group. Exit code 3 keeps a failure here apart from a failed check.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(3);
        }
        std::string wrong = CheckUnwritableStore(StorePath());
        if (!wrong.empty()) {
            // The exit code can only say that something went wrong, so the details go to stderr.
            fprintf(stderr, "%s\n", wrong.c_str());
        }
        _exit(wrong.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "cannot drop to the nobody user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(KeyValueStoreTest, AnImmutableStoreFileIsFoundAtOpenAndPlayedInMemory) {
    RunSql(StorePath(), "CREATE TABLE store(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                        "WITHOUT ROWID;"
                        "INSERT INTO store VALUES('TotalCurrency', 0, 300), ('Level', 0, 5);");
    std::string quoted = "'" + StorePath().string() + "'";
    // Setting the flag needs the right privilege and a file system that supports it, so a failure
    // skips the test. Unlike file modes, the flag stops the super-user as well.
    if (std::system(("chattr +i " + quoted + " 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "this file system or user cannot mark a file immutable";
    }
    std::string wrong = CheckUnwritableStore(StorePath());
    // The flag is cleared before the result is checked, since an immutable file cannot be deleted
    // and would block the clean-up of the directory.
    ASSERT_EQ(std::system(("chattr -i " + quoted).c_str()), 0);
    EXPECT_EQ(wrong, "");
}

TEST_F(KeyValueStoreTest, UnreachablePathFallsBackToMemory) {
    WriteFile(m_dir.path() / "blocker", "a file where a directory should be");
    // "blocker" is a regular file, so "sub" cannot be created beneath it, whoever runs the test.
    std::filesystem::path path = m_dir.path() / "blocker" / "sub" / KeyValueStore::kFileName;
    LogCapture log;
    KeyValueStore store;
    EXPECT_EQ(store.Open(path), StoreOpenResult::InMemory);
    EXPECT_TRUE(store.inMemory());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "store: cannot open " + path.string()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "keeping values in memory for this run"));
    // Writes still succeed, but the values last only as long as the store.
    EXPECT_TRUE(store.SetInt("Level", 2));
    EXPECT_EQ(store.GetInt("Level", 1), 2);
}

TEST_F(KeyValueStoreTest, OpenCreatesMissingDirectories) {
    std::filesystem::path path = m_dir.path() / "a" / "b" / KeyValueStore::kFileName;
    LogCapture log;
    KeyValueStore store;
    EXPECT_EQ(store.Open(path), StoreOpenResult::Opened);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    // A missing file and missing directories are the normal first start, so nothing is logged as
    // an error.
    EXPECT_EQ(log.Count(LogLevel::Error, "store:"), 0);
}

} // namespace
} // namespace qs
