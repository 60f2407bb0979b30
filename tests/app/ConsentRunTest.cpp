// Headless first launches of the game binary: the ad networks wait for the privacy question's
// answer and the end of the consent pass, and no full-screen ad comes before them.

#include "tests/app/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;
using qs::test::RunResult;

class ConsentRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("qs-consent-run-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A first launch of `frames` frames with this settings file (none when empty) and script.
    RunResult FirstLaunch(const std::string& settings, const std::string& script, int frames) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        if (!settings.empty())
            std::ofstream(dir / "data" / "settings.json") << settings;
        std::string cmd = std::string(QS_GAME_BINARY) + " --device-memory 2000 --headless --frames " +
                          std::to_string(frames) + " --data-dir " + (dir / "data").string() + " --trace " +
                          (dir / "trace.jsonl").string();
        if (!script.empty()) {
            std::ofstream(dir / "script.txt") << script;
            cmd += " --script " + (dir / "script.txt").string();
        }
        return qs::test::RunGame(cmd, dir / "trace.jsonl", dir / "out.txt");
    }
    static std::optional<int> AnsweredAt(const RunResult& run) {
        for (auto& line : run.Events("store"))
            if (line["key"] == "PrivacyPolicySet")
                return line["frame"].get<int>();
        return std::nullopt;
    }

    fs::path dir;
};

TEST_F(ConsentRun, NothingOfTheAdNetworksComesBeforeThePrivacyAnswerAndTheConsentPass) {
    struct Case {
        const char* name;
        const char* settings;
        const char* script;
        bool answered;
        int consentStatus;
    };
    const Case cases[] = {
        // Left alone on the privacy question: the app-open ad used to cover it 3.3 s in.
        {"left alone", "", "", false, 1},
        {"answered after 5 s", "", "wait 300\nclick Accept\n", true, 1},
        // On the test device the consent form comes up over the question; it is answered first.
        {"consent form first", R"({"consent": {"deviceHashedId": "A4C2E6F81B3D5079E2C4A6B8D0F13579"}})",
         "wait 120\nclick ConsentCloseButton\nwait 120\nclick DoNotConsentButton\nwait 120\nclick Accept\n",
         true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult run = FirstLaunch(c.settings, c.script, 720);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        auto consent = run.Events("consent");
        ASSERT_EQ(consent.size(), 1u) << run.output;
        EXPECT_EQ(consent[0]["status"], c.consentStatus);
        std::optional<int> answered = AnsweredAt(run);
        ASSERT_EQ(answered.has_value(), c.answered);

        int settled = std::max(consent[0]["frame"].get<int>(), answered.value_or(1 << 30));
        auto loads = run.Events("ad_load_request");
        auto shows = run.Events("ad_show");
        for (auto* lines : {&loads, &shows})
            for (auto& line : *lines)
                EXPECT_GT(line["frame"].get<int>(), settled) << line.dump();
        if (c.answered) {
            // Once settled the networks start and the app-open ad of the bundled settings shows.
            EXPECT_FALSE(loads.empty());
            ASSERT_EQ(shows.size(), 1u) << run.output;
            EXPECT_EQ(shows[0]["format"], "appopen");
        } else {
            EXPECT_TRUE(loads.empty());
            EXPECT_TRUE(shows.empty());
        }
    }
}

} // namespace
