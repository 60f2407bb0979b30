// Headless runs of the game binary against a remote-settings server on 127.0.0.1.

#include "tests/app/ConfigServer.h"
#include "tests/app/GameRun.h"
#include "tests/tools/Guarded.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qs::test::RunResult;

// Each test gets a data directory of its own and a server in the test process that answers with
// whatever `body` and `status` hold when the request comes in. The game runs as a separate
// process, so a test sees only its exit code, its output, the trace and the files it leaves
// behind.
class RemoteSettingsRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("qs-remote-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short never reached TearDown, and the prefs or settings it left would
        // otherwise steer this one.
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Url() const { return server.Url(); }
    // The data directory is not emptied between calls, so a second Play in the same test starts
    // from what the first one saved. That is how a test checks a later launch.
    RunResult Play(const std::string& args) {
        fs::path trace = dir / "trace.jsonl";
        std::string cmd = std::string(QS_GAME_BINARY) +
                          " --device-memory 2000 --headless --frames 240 --data-dir " +
                          (dir / "data").string() + " --trace " + trace.string() + " " + args;
        return qs::test::RunGame(cmd, trace, dir / "out.txt");
    }
    static int Errors(const RunResult& run) {
        int n = 0;
        for (auto& line : run.Events("log"))
            n += line["level"] == "error";
        return n;
    }

    fs::path dir;
    // Set here, read by the server's threads.
    qs::test::Guarded<std::string> body{"{}"};
    qs::test::Guarded<int> status{200};
    // Declared after `body` and `status` because members are destroyed in reverse order: the
    // server has to go before the values its handler reads through `this`.
    qs::test::ConfigServer server{[this](httplib::Response& res) {
        res.status = status.Get();
        res.set_content(body.Get(), "application/json");
    }};
};

TEST_F(RemoteSettingsRun, TheServersRewardOrderReachesTheGame) {
    // The answer carries a single key. The other values checked below are not in it, so they show
    // that a partial answer changes only what it names.
    body = R"({"AdsPriority_Reward": 2})";
    RunResult run = Play("--remote-config " + Url());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto applied = run.Events("remote_config");
    ASSERT_EQ(applied.size(), 1u) << run.output;
    EXPECT_EQ(applied[0]["status"], "success");
    EXPECT_EQ(applied[0]["AdsPriority_Reward"], 2);
    EXPECT_EQ(applied[0]["AdsPriority_Interstitial"], 1);
    EXPECT_EQ(applied[0]["AppOpen"], true);
    EXPECT_EQ(applied[0]["EnableAllAds"], true);
    EXPECT_EQ(Errors(run), 0) << run.output;
    EXPECT_EQ(run.Events("run_end").size(), 1u);
}

TEST_F(RemoteSettingsRun, TheSettingsFileNamesTheServerAndTheCommandLineWins) {
    body = R"({"AdsPriority_MREC": 2})";
    // The first run gets no --remote-config, so the 2 can only arrive through this file. The file
    // is still there for the second run, where the 1 shows that the argument wins; it is a file
    // path this time, not a URL.
    std::ofstream(dir / "data" / "settings.json") << "{\"remoteConfigUrl\": \"" << Url() << "\"}";
    RunResult fromFile = Play("");
    ASSERT_EQ(fromFile.Events("remote_config").size(), 1u) << fromFile.output;
    EXPECT_EQ(fromFile.Events("remote_config")[0]["AdsPriority_MREC"], 2);

    RunResult overridden =
        Play("--remote-config " + (fs::path(QS_SOURCE_DIR) / "assets/remoteconfig/default.json").string());
    ASSERT_EQ(overridden.Events("remote_config").size(), 1u) << overridden.output;
    EXPECT_EQ(overridden.Events("remote_config")[0]["AdsPriority_MREC"], 1);
}

TEST_F(RemoteSettingsRun, ABadAnswerIsOneErrorLineAndTheGamePlaysOn) {
    struct Case {
        const char* name;
        int status;
        std::string body;
    };
    // One case for each stage that can fail: the HTTP status with a well-formed body, the JSON
    // itself, and a value's type. The last would switch ads off if 0 were read loosely as false,
    // so `EnableAllAds` staying true shows the value was refused.
    const Case cases[] = {
        {"server error", 500, "{}"}, {"garbage", 200, "}{"}, {"wrong type", 200, R"({"EnableAllAds": 0})"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both have to be set before Play, since the game asks for its settings during the run.
        status = c.status;
        body = c.body;
        RunResult run = Play("--remote-config " + Url());
        EXPECT_EQ(run.exitCode, 0);
        auto applied = run.Events("remote_config");
        ASSERT_EQ(applied.size(), 1u) << run.output;
        EXPECT_EQ(applied[0]["EnableAllAds"], true);
        EXPECT_EQ(Errors(run), 1) << run.output;
        EXPECT_TRUE(run.HasLog("error", "remoteconfig: " + Url()));
        EXPECT_EQ(run.Events("run_end").size(), 1u);
        // The progress the run made is kept.
        EXPECT_TRUE(fs::exists(dir / "data" / "prefs.sqlite"));
    }
}

TEST_F(RemoteSettingsRun, AnUnreadableNumberInAnUnknownKeyKeepsTheAnswerAndBadAdSettingsReachTheTrace) {
    // 1e309 is above the largest double, about 1.8e308, so it cannot be held as a finite number.
    // `EnableAllAds` is false here because true is also what a rejected answer leaves, and would
    // prove nothing.
    body = R"({"EnableAllAds": false, "x": 1e309})";
    fs::path adsSettings = dir / "ads.json";
    std::ofstream(adsSettings) << "{ not json";
    RunResult run = Play("--remote-config " + Url() + " --ads-settings " + adsSettings.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto applied = run.Events("remote_config");
    ASSERT_EQ(applied.size(), 1u) << run.output;
    EXPECT_EQ(applied[0]["status"], "success");
    EXPECT_EQ(applied[0]["EnableAllAds"], false);
    // The one error line is the settings file's, on the trace as on stderr.
    EXPECT_EQ(Errors(run), 1) << run.output;
    EXPECT_TRUE(run.HasLog("error", "ads: " + adsSettings.string() + ": not valid JSON"));
    EXPECT_NE(run.output.find("ads: " + adsSettings.string()), std::string::npos) << run.output;
}

TEST_F(RemoteSettingsRun, WithNothingConfiguredTheBundledSettingsApply) {
    RunResult run = Play("");
    auto applied = run.Events("remote_config");
    ASSERT_EQ(applied.size(), 1u) << run.output;
    EXPECT_EQ(applied[0]["status"], "success");
    EXPECT_EQ(Errors(run), 0) << run.output;
}

TEST_F(RemoteSettingsRun, OnTheTestDeviceTheConsentFormComesBackUntilAnsweredAndTheAnswerIsKept) {
    // Stays in place for both launches, so the second differs from the first only in its script
    // and the saved answer.
    std::ofstream(dir / "data" / "settings.json")
        << R"({"consent": {"deviceHashedId": "A4C2E6F81B3D5079E2C4A6B8D0F13579"}})";
    std::string script =
        (fs::path(QS_SOURCE_DIR) / "tests/app/scripts/consent_close_then_refuse.txt").string();
    RunResult run = Play("--script " + script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Errors(run), 0) << run.output;
    std::ifstream in(dir / "data" / "consent.json");
    // Reads the file to its end; `{}` is the end-of-stream iterator. A missing file gives an empty
    // string, which fails the search below.
    std::string saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(saved.find("denied"), std::string::npos) << saved;

    // The next start asks nothing: a click on the form waits in vain and the answer stays.
    std::ofstream(dir / "script2.txt") << "click ConsentButton\n";
    RunResult again = Play("--script " + (dir / "script2.txt").string());
    EXPECT_EQ(again.exitCode, 0) << again.output;
    std::ifstream after(dir / "data" / "consent.json");
    std::string kept((std::istreambuf_iterator<char>(after)), {});
    // Compares the whole file, so a second launch that rewrote anything in it would fail even if
    // the answer were still a refusal.
    EXPECT_EQ(kept, saved);
}

} // namespace
