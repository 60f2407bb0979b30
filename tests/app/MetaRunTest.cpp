// A player's first day and the next morning, as real headless runs of the game binary from an
// empty data directory: the privacy question, the tutorial won and its bonus claimed with the
// needle at x5, a character bought, two more levels won, the kill mission claimed and the free
// spin taken; a launch 25 hours later gets a free spin again, one an hour later does not. The
// wallet in the store equals the sum of the resource events in events.jsonl, and every coin
// movement is reported exactly once.

#include "tests/app/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using qs::test::RunResult;

constexpr const char* kFirstDay = "2026-03-14T09:00:00";

// One coin movement: what the store's wallet was told (a trace `coins` line) or what the
// analytics were told (a resource event, sinks negative).
struct Movement {
    std::string itemType;
    int change = 0;
    bool operator==(const Movement&) const = default;
};

void PrintTo(const Movement& m, std::ostream* out) {
    *out << m.itemType << " " << m.change;
}

std::vector<Movement> ResourceEvents(const fs::path& eventsFile) {
    std::vector<Movement> out;
    for (const json& line : qs::test::ReadTrace(eventsFile)) {
        if (line.value("kind", "") != "resource")
            continue;
        int amount = static_cast<int>(line["amount"].get<double>());
        out.push_back({line["itemType"], line["flow"] == "Sink" ? -amount : amount});
    }
    return out;
}

std::vector<Movement> WalletChanges(const RunResult& run) {
    std::vector<Movement> out;
    for (const json& line : run.Events("coins"))
        out.push_back({line["itemType"], line["change"]});
    return out;
}

int Sum(const std::vector<Movement>& movements) {
    int total = 0;
    for (const Movement& m : movements)
        total += m.change;
    return total;
}

// The store's keys and their values as text, read straight from its SQLite file.
std::map<std::string, std::string> ReadStore(const fs::path& file) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, CAST(value AS TEXT) FROM store", -1, &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        auto text = [&](int column) {
            const unsigned char* t = sqlite3_column_text(statement, column);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        out[text(0)] = text(1);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

class MetaRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / "qs-meta-run";
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string Script(const std::string& name) {
        return (fs::path(QS_SOURCE_DIR) / "tests/app/scripts" / name).string();
    }
    // A headless run of the game on `data`, with the device clock started at `now`.
    RunResult Play(const fs::path& data, const std::string& script, const std::string& now, int frames,
                   const std::string& name) {
        fs::path trace = dir / (name + ".jsonl");
        std::string cmd = std::string(QS_GAME_BINARY) +
                          " --device-memory 2000 --headless --seed 1 --frames " + std::to_string(frames) +
                          " --now " + now + " --data-dir " + data.string() + " --trace " + trace.string() +
                          " --script " + Script(script);
        return qs::test::RunGame(cmd, trace, dir / (name + ".out"));
    }
    int Wallet(const fs::path& data) const {
        auto store = ReadStore(data / "prefs.sqlite");
        return store.count("TotalCurrency") ? std::stoi(store["TotalCurrency"]) : 0;
    }

    fs::path dir;
};

TEST_F(MetaRun, AFirstDayFromAFreshInstallAndTheNextDaysFreeSpin) {
    const fs::path data = dir / "data";
    RunResult day = Play(data, "meta_day1.txt", kFirstDay, 6000, "day1");
    ASSERT_EQ(day.exitCode, 0) << day.output;

    // Three levels won, the tutorial first; a recorded play that no longer wins (the guards were
    // changed) shows here, or as a bonus that is not x5.
    auto wins = day.Events("win");
    const char* again = "; tests/app/scripts/record-meta-day1 records meta_day1.txt again";
    ASSERT_EQ(wins.size(), 3u) << "a level play of meta_day1.txt did not win" << again;
    EXPECT_TRUE(wins[0]["tutorial"].get<bool>());
    const int tutorialCoins = wins[0]["coins"];
    ASSERT_GT(tutorialCoins, 0);
    EXPECT_EQ(day.Events("kill").size(), 5u);

    // The bonus was claimed with the needle at x5: one rewarded ad, paid once, (5 - 1) x the win.
    int paid = 0;
    for (auto& line : day.Events("ad_reward"))
        paid += line["paid"].get<bool>();
    EXPECT_EQ(paid, 1);

    // The movements in the order the session made them, each once, as the wallet saw them and as
    // the analytics were told.
    std::vector<Movement> wallet = WalletChanges(day);
    ASSERT_EQ(wallet.size(), 7u);
    const int spinPrize = wallet[6].change;
    const std::vector<Movement> expected = {
        {"Win", tutorialCoins},    {"Video_Reward", 4 * tutorialCoins}, {"Player_Buy", -500},
        {"Win", wins[1]["coins"]}, {"Win", wins[2]["coins"]},           {"Mission1Reward", 250},
        {"Spin", spinPrize},
    };
    EXPECT_EQ(wallet, expected) << again;
    const std::vector<int> prizes = {100, 250, 500, 12000, 150, 1000, 50, 2000};
    EXPECT_NE(std::find(prizes.begin(), prizes.end(), spinPrize), prizes.end()) << spinPrize;
    const fs::path events = data / "events.jsonl";
    EXPECT_EQ(ResourceEvents(events), expected);
    // events.jsonl holds what the trace saw sent, no more and no less.
    std::vector<json> sent;
    for (json line : day.Events("analytics")) {
        for (const char* key : {"frame", "t", "event"})
            line.erase(key);
        sent.push_back(line);
    }
    EXPECT_EQ(qs::test::ReadTrace(events), sent);
    // The services take every event of the day but the "first_open" they log themselves.
    EXPECT_EQ(qs::test::UnexpectedRefusals(day), std::vector<json>{});

    // The trace tells the day's screens apart by frame: the menu's panels as it switches to them,
    // the loading screen up and down again for every load, the wheel's one turn start and end.
    std::vector<std::string> panels;
    for (const json& line : day.Events("panel"))
        if (line["name"] != "MainMenuPanel")
            panels.push_back(line["name"]);
    EXPECT_EQ(panels, (std::vector<std::string>{"CharacterSelectionPanel", "MissionsPanel", "SpinPanel"}));
    std::vector<bool> loading, wheel;
    for (const json& line : day.Events("loading_screen"))
        loading.push_back(line["shown"]);
    for (const json& line : day.Events("wheel"))
        wheel.push_back(line["turning"]);
    ASSERT_GE(loading.size(), 8u);
    for (size_t i = 0; i < loading.size(); ++i)
        EXPECT_EQ(loading[i], i % 2 == 0) << "loading_screen line " << i;
    EXPECT_EQ(wheel, (std::vector<bool>{true, false}));

    // The store: the wallet is what the reports add up to; the character bought and selected,
    // the kill mission at its next tier with its count started again.
    auto store = ReadStore(data / "prefs.sqlite");
    EXPECT_EQ(Wallet(data), Sum(ResourceEvents(events)));
    EXPECT_EQ(store["TotalPlayerPlayerUnlock"], "1");
    EXPECT_EQ(store["SelectedPlayer"], "1");
    EXPECT_EQ(store["Mission1"], "2");
    EXPECT_EQ(store["KillCount"], "0");
    EXPECT_EQ(store["Tutorial"], "true");
    ASSERT_TRUE(store.count("DateTimePref"));
    const std::string spunAt = store["DateTimePref"];
    // The wheel had its 5 s to come to rest before the run ended.
    int spinFrame = day.Events("coins").back()["frame"];
    EXPECT_GE(day.Events("run_end").at(0)["frames"].get<int>() - spinFrame, 300);

    // The next launches, each on a copy of the first day's data: 25 hours later the free spin is
    // offered and taken; an hour later it is not there, and the script's click on it fails.
    struct Launch {
        const char* now;
        bool freeSpin;
    };
    const Launch launches[] = {{"2026-03-15T10:00:00", true}, {"2026-03-14T10:00:00", false}};
    const int firstDayWallet = Wallet(data);
    for (const Launch& launch : launches) {
        SCOPED_TRACE(launch.now);
        const fs::path next = dir / (std::string("next-") + (launch.freeSpin ? "day" : "hour"));
        fs::remove_all(next);
        fs::copy(data, next, fs::copy_options::recursive);
        RunResult run = Play(next, "meta_day2.txt", launch.now, 1200, next.filename().string());
        std::vector<Movement> reported = ResourceEvents(next / "events.jsonl");
        ASSERT_GE(reported.size(), expected.size());
        std::vector<Movement> added(reported.begin() + static_cast<long>(expected.size()), reported.end());
        auto nextStore = ReadStore(next / "prefs.sqlite");
        EXPECT_EQ(Wallet(next), Sum(reported));
        EXPECT_EQ(run.Events("scene_loaded").size(), 2u) << "boot and menu, no privacy question again";
        if (launch.freeSpin) {
            ASSERT_EQ(run.exitCode, 0) << run.output;
            ASSERT_EQ(added.size(), 1u);
            EXPECT_EQ(added[0].itemType, "Spin");
            EXPECT_EQ(WalletChanges(run), added);
            EXPECT_EQ(Wallet(next), firstDayWallet + added[0].change);
            EXPECT_NE(nextStore["DateTimePref"], spunAt);
        } else {
            EXPECT_EQ(run.exitCode, 3);
            EXPECT_NE(run.output.find("\"FreeSpinButton\""), std::string::npos) << run.output;
            EXPECT_TRUE(added.empty());
            EXPECT_EQ(Wallet(next), firstDayWallet);
            EXPECT_EQ(nextStore["DateTimePref"], spunAt);
        }
    }
}

} // namespace
