// The game killed or stopped from outside, headless: the trace keeps every line written before,
// whole; a stop signal ends the run cleanly; SIGKILL at random moments of winning runs loses no
// coin and leaves a store the next boot goes on from; a purchase, a claim, a spin and a win killed
// at every write the store makes are kept whole or not at all, with analytics that agree with the
// store after the next launch; a win killed while the app is in the background has its coins in the
// store file itself, with nothing left in the write-ahead log; and a win on a disk without room for
// it keeps none of its keys.

#include "tests/app/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// How the child is started: its environment's additions, a limit on the size of every file it
// writes (as a disk with that much room would stop it, SIGXFSZ ignored so a write just fails), and
// where its output goes.
struct ChildSetup {
    std::vector<std::pair<std::string, std::string>> env;
    rlim_t fileSizeLimit = RLIM_INFINITY;
    fs::path output = "/dev/null";
};

// The game as a child process, its output thrown away unless the setup says where.
class GameProcess {
public:
    explicit GameProcess(std::vector<std::string> args, const ChildSetup& setup = {}) {
        args.insert(args.begin(), QS_GAME_BINARY);
        m_pid = fork();
        if (m_pid == 0) {
            int out = open(setup.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            for (auto& [name, value] : setup.env)
                setenv(name.c_str(), value.c_str(), 1);
            if (setup.fileSizeLimit != RLIM_INFINITY) {
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit{setup.fileSizeLimit, setup.fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~GameProcess() {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            Wait();
        }
    }
    void Signal(int signal) { kill(m_pid, signal); }
    // The wait status.
    int Wait() {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_reaped = true;
        return status;
    }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

// Every line of the file, each of which must be whole JSON; `whole` is false when one is not, or
// when the file ends inside a line.
std::vector<json> ReadWholeLines(const fs::path& path, bool& whole) {
    std::string text = qs::test::ReadFile(path);
    whole = text.empty() || text.back() == '\n';
    std::vector<json> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;
        json line = json::parse(text.substr(start, end - start), nullptr, false);
        if (line.is_discarded())
            whole = false;
        else
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The lines of the game's own events; log lines carry paths that differ from run to run.
std::vector<std::string> GameEvents(const std::vector<json>& lines) {
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l["event"] != "log")
            out.push_back(l.dump());
    return out;
}

bool WaitForEvent(const fs::path& trace, const std::string& event) {
    for (int i = 0; i < 2000; ++i) {
        if (qs::test::ReadFile(trace).find("\"event\":\"" + event + "\"") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

struct StoreState {
    std::string integrity;
    int coins = 0;
};

StoreState ReadStore(const fs::path& path) {
    StoreState state;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.integrity = "cannot open";
        sqlite3_close(db);
        return state;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    if (sqlite3_step(statement) == SQLITE_ROW)
        state.integrity = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(db, "SELECT value FROM store WHERE key = 'TotalCurrency'", -1, &statement, nullptr);
    if (sqlite3_step(statement) == SQLITE_ROW)
        state.coins = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return state;
}

class ForcedKill : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("qs-kill-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A headless run of the wall level won by the chase script, with its trace in `trace`.
    std::vector<std::string> WinningRun(const fs::path& trace, int frames, const std::string& seed = "1") {
        return {"--headless",
                "--frames",
                std::to_string(frames),
                "--seed",
                seed,
                "--data-dir",
                (dir / "data").string(),
                "--level",
                (fs::path(QS_SOURCE_DIR) / "assets/levels/test_wall.json").string(),
                "--script",
                (fs::path(QS_SOURCE_DIR) / "tests/app/scripts/win_wall.txt").string(),
                "--trace",
                trace.string()};
    }
};

TEST_F(ForcedKill, AKilledRunLeavesEveryLineItWroteWhole) {
    // The same seed plays the same frames, so a killed run's trace is the start of a whole run's.
    fs::path full = dir / "full.jsonl";
    GameProcess reference(WinningRun(full, 4000));
    int status = reference.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    bool whole = false;
    std::vector<std::string> all = GameEvents(ReadWholeLines(full, whole));
    ASSERT_TRUE(whole);
    ASSERT_GT(all.size(), 5u);

    std::mt19937 random(20261224);
    for (int delayMs : {0, 20, int(random() % 200) + 1, int(random() % 400) + 1}) {
        SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        fs::path trace = dir / "killed.jsonl";
        fs::remove(trace);
        GameProcess run(WinningRun(trace, 4000));
        ASSERT_TRUE(WaitForEvent(trace, "scene_loaded"));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        run.Signal(SIGKILL);
        run.Wait();
        std::vector<std::string> killed = GameEvents(ReadWholeLines(trace, whole));
        EXPECT_TRUE(whole);
        ASSERT_LE(killed.size(), all.size());
        ASSERT_FALSE(killed.empty());
        EXPECT_TRUE(std::equal(killed.begin(), killed.end(), all.begin()));
    }
}

TEST_F(ForcedKill, AStopSignalEndsTheHeadlessRunCleanly) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        fs::path trace = dir / "stopped.jsonl";
        fs::remove(trace);
        GameProcess run(WinningRun(trace, 100000000));
        ASSERT_TRUE(WaitForEvent(trace, "scene_loaded"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        run.Signal(signal);
        int status = run.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        bool whole = false;
        auto lines = ReadWholeLines(trace, whole);
        EXPECT_TRUE(whole);
        ASSERT_FALSE(lines.empty());
        const json& last = lines.back();
        EXPECT_EQ(last["event"], "run_end");
        EXPECT_EQ(last["code"], 128 + signal);
        EXPECT_GT(last["frames"].get<int>(), 0);
        // The debug log names the signal just before.
        ASSERT_GE(lines.size(), 2u);
        const json& said = lines[lines.size() - 2];
        std::string name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
        EXPECT_EQ(said["text"],
                  "headless: " + name + " after " + last["frames"].dump() + " frames; stopping");
        EXPECT_EQ(last["frames"].get<int>(), last["frame"].get<int>());
    }
}

TEST_F(ForcedKill, KillsAtRandomMomentsOfWinningRunsLoseNoCoin) {
    constexpr int kKills = 24;
    constexpr int kWinCoins = 200;
    fs::path store = dir / "data" / "prefs.sqlite";
    // A first run, left alone, times a whole winning run on this machine and build.
    auto started = std::chrono::steady_clock::now();
    GameProcess first(WinningRun(dir / "first.jsonl", 400));
    int status = first.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto runTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    int expected = ReadStore(store).coins; // what the store must hold after the last run
    ASSERT_EQ(expected, kWinCoins);

    std::mt19937 random(4242);
    int kills = 0, killsAfterTheWin = 0;
    for (int i = 0; kills < kKills && i < 4 * kKills; ++i) {
        SCOPED_TRACE("run " + std::to_string(i + 1));
        fs::path trace = dir / ("run" + std::to_string(i) + ".jsonl");
        // Runs that never end by themselves, killed anywhere from start-up through the chase and the win
        // to the win panel and after.
        auto delay = std::chrono::microseconds(random() % (runTime.count() * 3 / 2 + 1));
        GameProcess run(WinningRun(trace, 100000000, std::to_string(i + 1)));
        std::this_thread::sleep_for(delay);
        run.Signal(SIGKILL);
        status = run.Wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++kills;
        bool whole = false;
        auto lines = ReadWholeLines(trace, whole);
        EXPECT_TRUE(whole);
        int credited = -1;
        for (auto& l : lines)
            if (l["event"] == "coins") {
                credited = l["balance"];
                // Each boot goes on from the balance the last one left.
                EXPECT_EQ(credited, expected + kWinCoins);
            }
        StoreState state = ReadStore(store);
        EXPECT_EQ(state.integrity, "ok");
        if (credited >= 0) {
            // A traced credit was written before its line: the store has it.
            EXPECT_EQ(state.coins, credited);
            ++killsAfterTheWin;
        } else {
            // Killed before the credit was traced: it is in the store whole, or not at all.
            EXPECT_TRUE(state.coins == expected || state.coins == expected + kWinCoins) << state.coins;
        }
        expected = state.coins;
    }
    EXPECT_GE(kills, kKills);
    // The kills did not all fall before the win.
    EXPECT_GT(killsAfterTheWin, 0);
    EXPECT_LT(killsAfterTheWin, kills);
    // The next boot, left alone, goes on from there.
    fs::path trace = dir / "last.jsonl";
    GameProcess last(WinningRun(trace, 400));
    status = last.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    bool whole = false;
    for (auto& l : ReadWholeLines(trace, whole))
        EXPECT_FALSE(l["event"] == "log" && l["level"] == "error") << l.dump();
    StoreState state = ReadStore(store);
    EXPECT_EQ(state.integrity, "ok");
    EXPECT_EQ(state.coins, expected + kWinCoins);
}

TEST_F(ForcedKill, AKillInTheBackgroundFindsTheWinInTheStoreFileItself) {
    constexpr int kWinCoins = 200;
    // The wall level won, then the app sent to the background for good, as a phone does before it
    // kills an app it needs the memory of.
    const fs::path script = dir / "win_then_background.txt";
    {
        std::ofstream out(script);
        out << qs::test::ReadFile(fs::path(QS_SOURCE_DIR) / "tests/app/scripts/win_wall.txt")
            << "background\nwait 100000\n";
    }
    fs::path trace = dir / "background.jsonl";
    std::vector<std::string> args = WinningRun(trace, 100000000);
    args[args.size() - 3] = script.string();
    GameProcess run(args);
    bool inBackground = false;
    for (int i = 0; i < 4000 && !inBackground; ++i) {
        bool whole = false;
        for (auto& l : ReadWholeLines(trace, whole))
            inBackground |= l["event"] == "app_hold" && l["reason"] == "background" && l["held"] == true;
        if (!inBackground)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(inBackground);
    // Past the hold: the checkpoint follows it in the same frame, so a few frames later it is done.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    run.Signal(SIGKILL);
    int status = run.Wait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    const fs::path store = dir / "data" / "prefs.sqlite";
    EXPECT_EQ(fs::file_size(store.string() + "-wal"), 0u);
    // The store file alone, copied where no log lies beside it, has the win.
    fs::create_directories(dir / "alone");
    fs::copy_file(store, dir / "alone" / "prefs.sqlite");
    StoreState alone = ReadStore(dir / "alone" / "prefs.sqlite");
    EXPECT_EQ(alone.integrity, "ok");
    EXPECT_EQ(alone.coins, kWinCoins);

    // The next boot goes on from there.
    GameProcess next(WinningRun(dir / "next.jsonl", 400));
    status = next.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadStore(store).coins, 2 * kWinCoins);
}

// ---- Player actions stopped at every write the store makes

// The store's values as text (absent keys read ""), and the sequence numbers its outbox still holds.
struct StoreContents {
    std::map<std::string, std::string> values;
    std::vector<std::int64_t> outbox;
    std::string Value(const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? "" : it->second;
    }
};

StoreContents ReadContents(const fs::path& path) {
    StoreContents contents;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        sqlite3_close(db);
        return contents;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, CAST(value AS TEXT) FROM store", -1, &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        contents.values[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    sqlite3_finalize(statement);
    statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT sequence FROM outbox ORDER BY sequence", -1, &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        contents.outbox.push_back(sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return contents;
}

// A player a few levels in, with coins for the next character, a kill mission to claim and the
// day's free spin to take; its pages of pageSize bytes.
void SeedStore(const fs::path& path, int pageSize) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string pages = "PRAGMA page_size = " + std::to_string(pageSize);
    ASSERT_EQ(sqlite3_exec(db, pages.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE store(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                           "WITHOUT ROWID; INSERT INTO store VALUES('TotalCurrency', 0, 1000), "
                           "('KillCount', 0, 20), ('Level', 0, 3), ('Tutorial', 1, 'true')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}
constexpr int kSeedCoins = 1000;

// events.jsonl's lines, each whole.
std::vector<json> ReadEvents(const fs::path& dir) {
    bool whole = false;
    auto lines = ReadWholeLines(dir / "events.jsonl", whole);
    EXPECT_TRUE(whole);
    return lines;
}

// The wallet's movements as the analytics were told them, sinks negative.
long long ReportedCoins(const std::vector<json>& events) {
    long long total = 0;
    for (const json& e : events)
        if (e.value("kind", "") == "resource" && e.value("currency", "") == "GameCurrency")
            total += static_cast<long long>(e["amount"].get<double>()) * (e["flow"] == "Sink" ? -1 : 1);
    return total;
}

std::vector<json> WithoutSequence(std::vector<json> events) {
    for (json& e : events)
        e.erase("seq");
    return events;
}

struct PlayerAction {
    const char* name;
    std::vector<std::string> args;
    // Moved all together, or not at all.
    std::vector<std::string> keys;
    // Hold their values after the action whenever it was kept.
    std::vector<std::string> alongKeys;
};

std::vector<std::string> MenuRun(const std::string& script) {
    return {"--headless", "--frames",
            "200",        "--scene",
            "1",          "--no-ads",
            "--seed",     "1",
            "--now",      "2026-03-14T09:00:00",
            "--script",   (fs::path(QS_SOURCE_DIR) / "tests/app/scripts" / script).string()};
}

std::vector<std::string> WinRun() {
    return {"--headless", "--frames",
            "400",        "--seed",
            "1",          "--no-ads",
            "--level",    (fs::path(QS_SOURCE_DIR) / "assets/levels/test_wall.json").string(),
            "--script",   (fs::path(QS_SOURCE_DIR) / "tests/app/scripts/win_wall.txt").string()};
}

class ActionKill : public ForcedKill {
protected:
    fs::path data() const { return dir / "data"; }

    void FreshData(int pageSize = 4096) {
        fs::remove_all(data());
        fs::create_directories(data());
        SeedStore(data() / "prefs.sqlite", pageSize);
    }

    int Run(std::vector<std::string> args, const ChildSetup& setup = {}) {
        args.push_back("--data-dir");
        args.push_back(data().string());
        GameProcess run(args, setup);
        return run.Wait();
    }

    // A launch to the menu and no more: it tells what a killed run left in the outbox.
    void Relaunch() {
        int status = Run({"--headless", "--frames", "2", "--scene", "1", "--no-ads"});
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // After the next launch: the outbox is empty, every event was told once, in order, and the coins
    // reported are the coins that moved. A run that was only killed told what the whole run told,
    // up to where it stopped; one whose action was refused differs by that action's events.
    void ExpectAnalyticsAgreeWithTheStore(const std::vector<json>& reference, bool refusedAny = false) {
        Relaunch();
        StoreContents contents = ReadContents(data() / "prefs.sqlite");
        EXPECT_TRUE(contents.outbox.empty());
        std::vector<json> events = ReadEvents(data());
        std::int64_t last = 0;
        for (const json& e : events) {
            std::int64_t sequence = e.value("seq", std::int64_t{0});
            EXPECT_GT(sequence, last) << e.dump();
            last = sequence;
        }
        std::vector<json> told = WithoutSequence(events);
        ASSERT_LE(told.size(), reference.size());
        if (!refusedAny) {
            EXPECT_TRUE(std::equal(told.begin(), told.end(), reference.begin()));
        }
        EXPECT_EQ(ReportedCoins(events), std::stoll(contents.Value("TotalCurrency")) - kSeedCoins);
    }
};

TEST_F(ActionKill, EveryActionIsKeptWholeOrNotAtAllWhereverItIsKilled) {
    const PlayerAction actions[] = {
        {"a purchase", MenuRun("buy_character.txt"), {"TotalCurrency", "TotalPlayerPlayerUnlock"}, {}},
        {"a mission claim",
         MenuRun("claim_kill_mission.txt"),
         {"TotalCurrency", "Mission1", "KillCount"},
         {}},
        {"a spin", MenuRun("free_spin.txt"), {"TotalCurrency", "DateTimePref"}, {}},
        {"a win", WinRun(), {"TotalCurrency", "Level"}, {"KillCount"}},
    };
    for (const PlayerAction& action : actions) {
        SCOPED_TRACE(action.name);
        FreshData();
        StoreContents before = ReadContents(data() / "prefs.sqlite");
        int status = Run(action.args);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        StoreContents after = ReadContents(data() / "prefs.sqlite");
        std::vector<json> reference = WithoutSequence(ReadEvents(data()));
        for (const std::string& key : action.keys)
            ASSERT_NE(before.Value(key), after.Value(key)) << key;

        int kills = 0, keptNotTold = 0, toldNotLetGo = 0;
        bool ranWhole = false;
        for (int n = 1; n <= 300 && !ranWhole; ++n) {
            SCOPED_TRACE("killed at store write " + std::to_string(n));
            FreshData();
            status = Run(action.args, {{{"QUIETSTEP_KILL_AT_STORE_WRITE", std::to_string(n)}}});
            if (WIFEXITED(status)) {
                EXPECT_EQ(WEXITSTATUS(status), 0);
                ranWhole = true;
                break;
            }
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            ++kills;
            StoreContents killed = ReadContents(data() / "prefs.sqlite");
            EXPECT_EQ(ReadStore(data() / "prefs.sqlite").integrity, "ok");
            int moved = 0;
            for (const std::string& key : action.keys)
                moved += killed.Value(key) == after.Value(key) ? 1 : 0;
            bool kept = moved == static_cast<int>(action.keys.size());
            EXPECT_TRUE(kept || moved == 0) << moved << " of the action's keys moved";
            for (const std::string& key : action.keys)
                if (!kept) {
                    EXPECT_EQ(killed.Value(key), before.Value(key)) << key;
                }
            for (const std::string& key : action.alongKeys)
                if (kept) {
                    EXPECT_EQ(killed.Value(key), after.Value(key)) << key;
                }
            // The moments around the commit that the outbox is for.
            std::vector<json> events = ReadEvents(data());
            if (kept && ReportedCoins(events) != std::stoll(killed.Value("TotalCurrency")) - kSeedCoins)
                ++keptNotTold;
            if (!killed.outbox.empty() && !events.empty() &&
                killed.outbox.front() <= events.back().value("seq", std::int64_t{0}))
                ++toldNotLetGo;
            ExpectAnalyticsAgreeWithTheStore(reference);
            if (HasFailure())
                return;
        }
        EXPECT_TRUE(ranWhole);
        EXPECT_GT(kills, 5);
        EXPECT_GT(keptNotTold, 0);
        EXPECT_GT(toldNotLetGo, 0);
    }
}

TEST_F(ActionKill, AWinOnANearlyFullDiskStoresAllOfItsKeysOrNone) {
    // Large pages make each commit's share of the journal large, so that between a room too small
    // for the store's shared-memory file (32 KiB) and one where everything fits the win's own
    // commit is the one that finds no room, over a range of sizes rather than a byte or two.
    constexpr int kPageSize = 16384;
    FreshData(kPageSize);
    StoreContents before = ReadContents(data() / "prefs.sqlite");
    int status = Run(WinRun());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    StoreContents after = ReadContents(data() / "prefs.sqlite");
    std::vector<json> reference = WithoutSequence(ReadEvents(data()));
    int refused = 0, kept = 0;
    for (rlim_t limit = 36 * 1024; limit <= 140 * 1024; limit += 8 * 1024) {
        SCOPED_TRACE("room for " + std::to_string(limit) + " bytes a file");
        FreshData(kPageSize);
        fs::path output = dir / "output.txt";
        status = Run(WinRun(), {{}, limit, output});
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        StoreContents won = ReadContents(data() / "prefs.sqlite");
        bool paid = won.Value("TotalCurrency") == after.Value("TotalCurrency");
        kept += paid ? 1 : 0;
        EXPECT_EQ(won.Value("Level"), (paid ? after : before).Value("Level"));
        EXPECT_EQ(won.Value("KillCount"), (paid ? after : before).Value("KillCount"));
        if (!paid) {
            EXPECT_EQ(won.Value("TotalCurrency"), before.Value("TotalCurrency"));
        }
        std::string said = qs::test::ReadFile(output);
        if (said.find("store: cannot save a win: ") != std::string::npos) {
            ++refused;
            EXPECT_FALSE(paid);
            EXPECT_NE(said.find("; none of it was kept"), std::string::npos) << said;
        }
        ExpectAnalyticsAgreeWithTheStore(reference, !paid);
        if (HasFailure())
            return;
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(kept, 0);
}

} // namespace
