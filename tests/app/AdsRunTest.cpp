// Headless runs of the game binary with the simulated ad inventory: the revive panel's rewarded ad
// from the first boot on, steered by a remote-settings server on 127.0.0.1.

#include "tests/app/ConfigServer.h"
#include "tests/app/GameRun.h"
#include "tests/tools/Guarded.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qs::test::RunResult;

class AdsRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("qs-ads-run-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Url() const { return server.Url(); }
    // A first launch that dies in the tutorial and presses the revive button, with the inventory
    // set by `inventoryLine` (a script `ads` command) before anything loads.
    // With `tail`, the script's last two lines (the wait on the revive panel and the click) give way
    // to it.
    RunResult PlayRevive(const std::string& inventoryLine, const std::string& tail = "", int frames = 2600) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        fs::path script = dir / "script.txt";
        std::string play = qs::test::ReadFile(fs::path(QS_SOURCE_DIR) / "tests/app/scripts/tutorial_revive.txt");
        if (!tail.empty())
            play = play.substr(0, play.rfind("wait 900")) + tail + "\n";
        std::ofstream(script) << inventoryLine << "\n" << play;
        fs::path trace = dir / "trace.jsonl";
        std::string cmd = std::string(QS_GAME_BINARY) +
                          " --device-memory 2000 --headless --frames " + std::to_string(frames) + " --scene 0 --data-dir " +
                          (dir / "data").string() + " --trace " + trace.string() + " --remote-config " +
                          Url() + " --script " + script.string();
        return qs::test::RunGame(cmd, trace, dir / "out.txt");
    }
    static int FrameOf(const nlohmann::json& line) { return line["frame"].get<int>(); }
    static std::vector<nlohmann::json> Rewarded(const RunResult& run, const std::string& event) {
        std::vector<nlohmann::json> out;
        for (auto& line : run.Events(event))
            if (line["format"] == "rewarded")
                out.push_back(line);
        return out;
    }
    static int Paid(const RunResult& run, bool paid) {
        int n = 0;
        for (auto& line : run.Events("ad_reward"))
            n += line["paid"] == paid;
        return n;
    }
    // Scenes loaded after `frame`.
    static std::vector<int> ScenesAfter(const RunResult& run, int frame) {
        std::vector<int> out;
        for (auto& line : run.Events("scene_loaded"))
            if (FrameOf(line) > frame)
                out.push_back(line["index"].get<int>());
        return out;
    }

    fs::path dir;
    // Set here, read by the server's threads.
    qs::test::Guarded<std::string> body{"{}"};
    qs::test::ConfigServer server{
        [this](httplib::Response& res) { res.set_content(body.Get(), "application/json"); }};
};

TEST_F(AdsRun, TheServersRewardOrderSendsTheReviveAdToAppLovin) {
    body = R"({"AdsPriority_Reward": 2})";
    RunResult run = PlayRevive("ads all all fill");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto applied = run.Events("remote_config");
    // Exactly one line: the settings are applied once in the run, and the checks below may index
    // it.
    ASSERT_EQ(applied.size(), 1u) << run.output;
    EXPECT_EQ(applied[0]["AdsPriority_Reward"], 2);
    auto panel = run.Events("revive_panel");
    ASSERT_EQ(panel.size(), 1u) << run.output;
    // Both networks have a rewarded ad ready by then; the revive's request goes to the first one.
    auto shows = Rewarded(run, "ad_show");
    ASSERT_EQ(shows.size(), 1u) << run.output;
    EXPECT_EQ(shows[0]["network"], "applovin");
    EXPECT_GT(FrameOf(shows[0]), FrameOf(panel[0]));
    // An AdMob ad that filled before the show proves that the order from the server made the
    // choice, and not a lack of other ads.
    auto admobReady = Rewarded(run, "ad_load");
    EXPECT_TRUE(std::any_of(admobReady.begin(), admobReady.end(), [&](const nlohmann::json& line) {
        return line["network"] == "admob" && line["outcome"] == "fill" && FrameOf(line) < FrameOf(shows[0]);
    }));
    EXPECT_EQ(Paid(run, true), 1);
    EXPECT_EQ(run.Events("revive").size(), 1u);
}

TEST_F(AdsRun, TheReviveIsPaidOnceForADoubledSignalAndNotAtAllWithoutFill) {
    struct Case {
        const char* inventory;
        size_t shows;
        size_t signals;
        int paid;
        int refused;
        size_t revives;
    };
    const Case cases[] = {
        {"ads all rewarded dup-reward", 1, 2, 1, 1, 1},
        {"ads all rewarded nofill", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inventory);
        RunResult run = PlayRevive(c.inventory);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        auto panel = run.Events("revive_panel");
        ASSERT_EQ(panel.size(), 1u) << run.output;
        EXPECT_EQ(Rewarded(run, "ad_show").size(), c.shows);
        EXPECT_EQ(Rewarded(run, "ad_reward_signal").size(), c.signals);
        EXPECT_EQ(Paid(run, true), c.paid);
        EXPECT_EQ(Paid(run, false), c.refused);
        EXPECT_EQ(run.Events("revive").size(), c.revives);
        EXPECT_EQ(qs::test::UnexpectedRefusals(run), std::vector<nlohmann::json>{});
        if (c.revives) {
            // Revived with full health, the player plays on in the tutorial until shot down again.
            EXPECT_EQ(run.Events("revive")[0]["health"], 100);
            auto deaths = run.Events("death");
            int leftAt = deaths.size() > 1 ? FrameOf(deaths[1]) : FrameOf(run.Events("run_end").at(0));
            for (auto& line : run.Events("scene_loaded"))
                EXPECT_FALSE(FrameOf(line) > FrameOf(panel[0]) && FrameOf(line) <= leftAt) << line.dump();
        } else {
            // The countdown runs out: the level counts as failed and the menu loads.
            bool failed = false;
            for (auto& line : run.Events("analytics"))
                failed |= line["name"] == "level_failed" && FrameOf(line) > FrameOf(panel[0]);
            EXPECT_TRUE(failed) << run.output;
            EXPECT_EQ(ScenesAfter(run, FrameOf(panel[0])), std::vector<int>{1});
        }
    }
}

// The revive panel opens 1625 frames into these runs; its countdown gives up 606 frames later.
// Two taps within one frame with about 3 s left, on REVIVE and on REVIVE then "No, thanks": the
// first tap's 5 s ad holds the game (the countdown, the guards, the loader) until it has closed.
TEST_F(AdsRun, ALateReviveHoldsTheGameUnderItsAdAndNeverRevivesAFailedLevel) {
    struct Case {
        const char* taps;
        bool revived;
    };
    const Case cases[] = {
        {"press 270 360; release; press 270 360; release", true},
        {"press 270 360; release; press 270 265; release", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        RunResult run = PlayRevive("ads all all fill", std::string("wait 1260\n") + c.taps, 2800);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        auto panel = run.Events("revive_panel");
        ASSERT_FALSE(panel.empty()) << run.output;
        auto shows = Rewarded(run, "ad_show");
        ASSERT_EQ(shows.size(), 1u) << run.output;
        EXPECT_EQ(run.Events("ad_request_ignored").size(), c.revived ? 1u : 0u);
        const int tapped = FrameOf(shows[0]);
        // Under 5 s of the countdown left: the ad outlasts it unless the game is held.
        EXPECT_GT(tapped, FrameOf(panel[0]) + 606 - 5 * 60);
        EXPECT_LT(tapped, FrameOf(panel[0]) + 606);

        // Held from the ad's first frame until it has closed: not a step of game time in between, and
        // nothing of the game's own.
        std::vector<int> held, free;
        for (auto& line : run.Events("app_hold"))
            (line["held"] == true ? held : free).push_back(FrameOf(line));
        ASSERT_FALSE(held.empty());
        ASSERT_FALSE(free.empty());
        EXPECT_EQ(held.back(), tapped);
        const int resumed = free.back();
        auto closed = Rewarded(run, "ad_closed");
        ASSERT_EQ(closed.size(), 1u);
        EXPECT_EQ(resumed, FrameOf(closed[0]) + 1);
        for (auto& line : run.trace) {
            const int frame = FrameOf(line);
            if (frame <= tapped || frame >= resumed)
                continue;
            EXPECT_EQ(line["t"], shows[0]["t"]) << line.dump();
            EXPECT_TRUE(line["event"] == "app_hold" || line["event"].get<std::string>().rfind("ad_", 0) == 0 ||
                        line["event"] == "log")
                << line.dump();
        }

        // The reward reaches the game once it goes on, and pays only a level that is still on.
        EXPECT_EQ(Paid(run, true), 1);
        int failedAt = 0;
        for (auto& line : run.Events("analytics"))
            if (line["name"] == "level_failed" && !failedAt)
                failedAt = FrameOf(line);
        auto revives = run.Events("revive");
        if (c.revived) {
            ASSERT_EQ(revives.size(), 1u) << run.output;
            EXPECT_EQ(revives[0]["health"], 100);
            EXPECT_GT(FrameOf(revives[0]), resumed);
            EXPECT_TRUE(failedAt == 0 || failedAt > FrameOf(revives[0]));
        } else {
            EXPECT_TRUE(revives.empty()) << revives[0].dump();
            EXPECT_EQ(failedAt, tapped);
            EXPECT_EQ(ScenesAfter(run, tapped), std::vector<int>{1});
        }
    }
}

TEST_F(AdsRun, TheDeviceMemoryOptionBlocksAdsUnder400MiBAndNotFrom400On) {
    struct Case {
        int mib;
        bool ads;
    } cases[] = {{399, false}, {400, true}, {405, true}, {411, true}, {412, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mib);
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        fs::path trace = dir / "trace.jsonl";
        fs::path script = dir / "script.txt";
        std::ofstream(script) << "wait 2\nclick Accept\n";
        // The ad service starts its networks 2 s after boot.
        RunResult run = qs::test::RunGame(
            std::string(QS_GAME_BINARY) + " --device-memory " + std::to_string(c.mib) +
                " --network online --headless --frames 300 --scene 0 --data-dir " + (dir / "data").string() +
                " --trace " + trace.string() + " --remote-config " + Url() + " --script " + script.string(),
            trace, dir / "out.txt");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // The full-screen formats load only past the gate (AdMob's banner, MREC and app-open do not ask).
        size_t gated = 0;
        for (auto& line : run.Events("ad_load_request"))
            gated += line["format"] == "interstitial" || line["format"] == "rewarded";
        EXPECT_EQ(gated > 0, c.ads) << run.output;
    }
}

} // namespace
