// The game killed or stopped from outside, headless: the trace keeps every line written before,
// whole; a stop signal ends the run cleanly; and SIGKILL at random moments of winning runs loses no
// coin and leaves a store the next boot goes on from.

#include "tests/app/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The game as a child process, its output thrown away.
class GameProcess {
public:
    explicit GameProcess(std::vector<std::string> args) {
        args.insert(args.begin(), QS_GAME_BINARY);
        m_pid = fork();
        if (m_pid == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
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

} // namespace
