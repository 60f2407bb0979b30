// Headless runs that send the app to the background and bring it back at the moments a phone might:
// in a level, with a panel open, while the prize wheel turns and while a rewarded ad is up. Each
// ends as the same run left alone does (kills, wins, every coin movement, revives and rewards, each
// once), and while the app is away game time stands still and nothing of the game happens.

#include "tests/app/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using qs::test::RunResult;

constexpr int kAwayFrames = 300;

struct Moment {
    const char* name;
    const char* script;
    // The away stretch goes in after the first line that reads exactly so. Both runs get the frames
    // it takes on top of what the script needs.
    const char* after;
    const char* args;
    // What goes before the script (the ad inventory).
    const char* before = "";
    // What the player does on coming back: a level in play waits on its pause panel.
    const char* back = "";
};

const Moment kMoments[] = {
    {"in a level, on the way to the first guard", "tutorial_clear.txt", "release", "--frames 1400 --scene 2 --no-ads",
     "", "click ResumeButton\n"},
    {"with the shop open", "buy_character.txt", "click ShopButton",
     "--frames 700 --scene 1 --no-ads --now 2026-03-14T09:00:00"},
    {"while the wheel turns", "free_spin.txt", "click FreeSpinButton",
     "--frames 700 --scene 1 --no-ads --now 2026-03-14T09:00:00"},
    {"under the revive's rewarded ad", "tutorial_revive.txt", "click ReviveButton",
     "--frames 2900 --scene 0 --device-memory 2000", "ads all all fill\n"},
};

class LifecycleRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("qs-lifecycle-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    RunResult Play(const Moment& m, bool away) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        std::string text = qs::test::ReadFile(fs::path(QS_SOURCE_DIR) / "tests/app/scripts" / m.script);
        if (away) {
            const std::string line = std::string("\n") + m.after + "\n";
            const size_t at = text.find(line);
            EXPECT_NE(at, std::string::npos) << m.after;
            text.insert(at + line.size(),
                        "background\nwait " + std::to_string(kAwayFrames) + "\nforeground\n" + m.back);
        }
        const fs::path script = dir / "script.txt";
        std::ofstream(script) << m.before << text;
        const fs::path trace = dir / (away ? "away.jsonl" : "plain.jsonl");
        std::string cmd = std::string(QS_GAME_BINARY) + " --headless --seed 1 --data-dir " +
                          (dir / "data").string() + " --trace " + trace.string() + " --script " +
                          script.string() + " " + m.args;
        return qs::test::RunGame(cmd, trace, dir / "out.txt");
    }

    // What the player got out of the run, in order, without frames or times.
    static std::vector<std::string> Outcome(const RunResult& run) {
        std::vector<std::string> out;
        for (const json& line : run.trace) {
            const std::string event = line["event"];
            if (event == "kill" || event == "win" || event == "coins" || event == "revive" ||
                event == "ad_reward" || event == "death" || event == "win_panel" || event == "scene_loaded") {
                json kept = line;
                kept.erase("frame");
                kept.erase("t");
                out.push_back(kept.dump());
            }
        }
        return out;
    }

    fs::path dir;
};

TEST_F(LifecycleRun, TheAppAwayAndBackEndsAsTheRunLeftAlone) {
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(m.name);
        RunResult plain = Play(m, false);
        ASSERT_EQ(plain.exitCode, 0) << plain.output;
        RunResult away = Play(m, true);
        ASSERT_EQ(away.exitCode, 0) << away.output;

        int left = 0, back = 0;
        for (const json& line : away.Events("app_hold")) {
            if (line["reason"] == "background")
                (line["held"] == true ? left : back) = line["frame"].get<int>();
        }
        ASSERT_GT(left, 0) << away.output;
        ASSERT_GT(back, left);
        EXPECT_GE(back - left, kAwayFrames - 1);
        // Away, the game stands: its time does not move and nothing of it happens, not a sound.
        double timeAway = -1;
        for (const json& line : away.trace) {
            const int frame = line["frame"].get<int>();
            if (frame <= left || frame >= back)
                continue;
            if (timeAway < 0)
                timeAway = line["t"];
            EXPECT_EQ(line["t"].get<double>(), timeAway) << line.dump();
            const std::string event = line["event"];
            EXPECT_TRUE(event == "log" || event.rfind("ad_", 0) == 0) << line.dump();
        }
        // And it goes on to the same end, nothing paid twice and nothing lost.
        EXPECT_EQ(Outcome(away), Outcome(plain));
        EXPECT_FALSE(Outcome(plain).empty());
    }
}

} // namespace
