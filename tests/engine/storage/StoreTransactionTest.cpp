/*
 * Checks that the writes of one action reach the file together or not at all, and that what
 * depends on them waits for the outcome. The tests write through the fixture's store, in scopes or
 * between Begin and End, and read the file back over a second connection to tell what was
 * committed from what is pending. A trigger in the file stands in for a failing disk. The outbox
 * tests build on the same transactions: a posted line is stored with its action and handed to a
 * callback once that action is kept.
 */
#include "engine/storage/StoreTransaction.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/StoreOutbox.h"
#include "tests/engine/storage/StoreTestDirectory.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qs {
namespace {

// What another connection to the file reads: only what was committed.
int CommittedInt(const std::filesystem::path& path, const char* key) {
    sqlite3* db = nullptr;
    // Stays -1 when the file cannot be opened or holds no such key, a value none of these tests
    // writes.
    int value = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM store WHERE key = ?1", -1, &statement, nullptr);
        // SQLITE_STATIC makes no copy, so the key has to outlive the statement, as it does here.
        sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int(statement, 0);
        // The statement goes before the connection: sqlite3_close refuses to close one that still
        // has statements.
        sqlite3_finalize(statement);
    }
    // SQLite may hand out a connection even when opening fails, so it is closed on both paths;
    // closing null does nothing.
    sqlite3_close(db);
    return value;
}

class StoreTransactionTest : public testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        ASSERT_EQ(m_store.Open(StorePath()), StoreOpenResult::Opened);
        // These two amounts are committed before a test begins, and are what a rollback must bring
        // back.
        m_store.SetInt("TotalCurrency", 1000);
        m_store.SetInt("Level", 3);
    }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    std::filesystem::path StorePath() const { return m_dir.path() / KeyValueStore::kFileName; }

    // A file that refuses every write of one key, as a full disk refuses the write that does not fit.
    void RefuseWritesOf(const char* key) {
        // The trigger is part of the file's schema, so it also acts on writes made by the store's
        // own connection. Its message becomes SQLite's error text, which the log line below
        // quotes. The trigger's name is fixed, so one file takes a single refused key.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
        std::string sql = std::string("CREATE TRIGGER refuse BEFORE INSERT ON store WHEN NEW.key = '") + key +
                          "' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // Declared before the store, so the store is destroyed first and the directory outlasts it.
    StoreTestDirectory m_dir;
    KeyValueStore m_store;
};

TEST_F(StoreTransactionTest, NestedScopesCommitTogetherWhenTheOutermostEnds) {
    std::vector<std::string> ran;
    {
        StoreTransaction saving(m_store, "a win");
        m_store.SetInt("TotalCurrency", 1200);
        m_store.AfterCommit([&] { ran.push_back("coins told"); });
        {
            // The end of this inner scope commits nothing: Level is still 3 in the file
            // afterwards, until the outer scope ends.
            StoreTransaction inner(m_store, "a coin change");
            m_store.SetInt("Level", 4);
        }
        // Inside, the store reads its own writes; the file has none of them yet.
        EXPECT_EQ(m_store.GetInt("Level"), 4);
        EXPECT_EQ(CommittedInt(StorePath(), "Level"), 3);
        EXPECT_EQ(CommittedInt(StorePath(), "TotalCurrency"), 1000);
        EXPECT_TRUE(ran.empty());
    }
    EXPECT_FALSE(m_store.inTransaction());
    EXPECT_EQ(CommittedInt(StorePath(), "TotalCurrency"), 1200);
    EXPECT_EQ(CommittedInt(StorePath(), "Level"), 4);
    EXPECT_EQ(ran, std::vector<std::string>{"coins told"});
    // Outside a transaction the action runs at once.
    m_store.AfterCommit([&] { ran.push_back("at once"); });
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(StoreTransactionTest, AFailedWriteRollsTheWholeActionBackInOneErrorLine) {
    RefuseWritesOf("Level");
    LogCapture log;
    bool told = false;
    // Begin and End are called by hand here, because the test needs the result that End returns.
    m_store.Begin("a win");
    EXPECT_TRUE(m_store.SetInt("TotalCurrency", 1200));
    EXPECT_FALSE(m_store.SetInt("Level", 4));
    // Skipped: a failed transaction writes nothing more.
    EXPECT_FALSE(m_store.SetInt("KillCount", 21));
    // Registered after the failure, this action is dropped with the rest instead of running at
    // once.
    m_store.AfterCommit([&] { told = true; });
    EXPECT_FALSE(m_store.End());
    EXPECT_FALSE(told);
    EXPECT_EQ(m_store.GetInt("TotalCurrency"), 1000);
    EXPECT_EQ(m_store.GetInt("Level"), 3);
    EXPECT_FALSE(m_store.HasKey("KillCount"));
    // Two writes were refused, but the action as a whole gets one line, which names the first.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].second,
              "store: cannot save a win: cannot write Level: database or disk is full; "
              "none of it was kept");
    // The next action starts afresh.
    {
        // The trigger still refuses Level, but this action does not write it, so it goes through.
        StoreTransaction saving(m_store, "a purchase");
        m_store.SetInt("TotalCurrency", 500);
    }
    EXPECT_EQ(CommittedInt(StorePath(), "TotalCurrency"), 500);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(StoreTransactionTest, TheOutboxTellsALineOnceItsActionIsKeptAndNeverWhenItIsNot) {
    std::vector<std::pair<std::int64_t, std::string>> told;
    bool reachable = true;
    // The callback notes each line before it answers, so a line it could not deliver is counted in
    // the list too. Its answer decides whether the line leaves the outbox.
    StoreOutbox outbox(m_store, [&](std::int64_t sequence, const std::string& line) {
        told.emplace_back(sequence, line);
        return reachable;
    });
    // Nothing is held at the destination yet, so numbering begins at 1.
    outbox.Start(0);

    outbox.Post("alone");
    EXPECT_EQ(told, (decltype(told){{1, "alone"}}));
    EXPECT_TRUE(m_store.Outbox().empty());

    m_store.Begin("a purchase");
    m_store.SetInt("TotalCurrency", 500);
    outbox.Post("bought");
    // Still one: the new line waits in the outbox as part of the open transaction.
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(m_store.Outbox().size(), 1u);
    m_store.End();
    EXPECT_EQ(told.back(), (std::pair<std::int64_t, std::string>{2, "bought"}));
    EXPECT_TRUE(m_store.Outbox().empty());

    RefuseWritesOf("Level");
    m_store.Begin("a win");
    // This line is stored in the same transaction as the refused write, so the rollback removes it
    // before anyone is told.
    outbox.Post("won");
    m_store.SetInt("Level", 4);
    m_store.End();
    EXPECT_EQ(told.size(), 2u);
    EXPECT_TRUE(m_store.Outbox().empty());

    // A line that cannot be told stays for the next start.
    reachable = false;
    outbox.Post("unreachable");
    EXPECT_EQ(told.size(), 3u);
    auto left = m_store.Outbox();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].second, "unreachable");
}

TEST_F(StoreTransactionTest, AtStartWhatTheDestinationHoldsIsLetGoAndTheRestIsToldInOrder) {
    // Left by a run killed before it could tell them, or after it told the first.
    m_store.AddToOutbox(7, "seventh");
    m_store.AddToOutbox(8, "eighth");
    m_store.AddToOutbox(9, "ninth");
    std::vector<std::int64_t> told;
    StoreOutbox outbox(m_store, [&](std::int64_t sequence, const std::string&) {
        told.push_back(sequence);
        return true;
    });
    outbox.Start(7);
    EXPECT_EQ(told, (std::vector<std::int64_t>{8, 9}));
    EXPECT_TRUE(m_store.Outbox().empty());
    outbox.Post("next");
    EXPECT_EQ(told.back(), 10);

    // A fresh store beside a file that already holds later lines numbers above them.
    KeyValueStore fresh;
    StoreOutbox other(fresh, [&](std::int64_t sequence, const std::string&) {
        told.push_back(sequence);
        return true;
    });
    // The empty store alone would start at 1, below the 40 lines already held, so the start number
    // lifts the next one to 41.
    other.Start(40);
    other.Post("after");
    EXPECT_EQ(told.back(), 41);
}

} // namespace
} // namespace qs
