/*
 * Drives RemoteCheck through real HTTP fetches from loopback servers and checks which switches end
 * up applied, both in its own record and in the ad service's statics, and what is logged. A test
 * sets the server's answer, then RunCheck points the service at a URL, adds the component and
 * pumps frames until a "remote_config" trace line lands in the applied list. That list is how the
 * tests know that the handler has run, and how often. The config service and the services core
 * outlive a single test, so the fixture resets both before and after each one.
 */
#include "game/analytics/RemoteCheck.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "game/ads/AdsHandler.h"
#include "sdk/remoteconfig/AuthenticationService.h"
#include "sdk/remoteconfig/RemoteConfigService.h"
#include "sdk/remoteconfig/ServicesCore.h"
#include "tests/tools/Guarded.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace qs {
namespace {

using namespace std::chrono_literals;

// A configuration server on 127.0.0.1 whose answer each test sets. A request answers with what was
// set when it arrived: a stalled handler still asleep when the test moves on answers as it was told.
class ConfigServer {
public:
    ConfigServer() {
        m_server.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the stall, so this is the number of requests that arrived, not of
            // answers sent. It is atomic because the handler runs on the server's threads while
            // the test reads it.
            ++requests;
            const std::chrono::milliseconds stall = stallFor.Get();
            const int answerStatus = status.Get();
            const std::string answerBody = body.Get();
            if (stall > 0ms)
                std::this_thread::sleep_for(stall);
            res.status = answerStatus;
            res.set_content(answerBody, "application/json");
        });
        // The system picks a free port, and binding before the thread starts means that url() has
        // its port as soon as the constructor returns.
        port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits for the listening loop, so that the destructor's stop() has a running loop to end
        // even if the test finishes at once.
        while (!m_server.is_running())
            std::this_thread::sleep_for(1ms);
    }
    ~ConfigServer() {
        m_server.stop();
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/config"; }

    // The test thread writes these three while the handler reads them. They are read one by one,
    // so set them all before the fetch they are meant for.
    test::Guarded<std::string> body{"{}"};
    test::Guarded<int> status{200};
    test::Guarded<std::chrono::milliseconds> stallFor{std::chrono::milliseconds(0)};
    std::atomic<int> requests{0};
    int port = 0;

private:
    httplib::Server m_server;
    std::thread m_thread;
};

// A listener that accepts each connection and closes it at once, before any answer.
class ClosingServer {
public:
    ClosingServer() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The zeroed address leaves the port at 0, which asks the system for a free one;
        // getsockname then reads back which one it gave.
        bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        listen(m_fd, 4);
        m_thread = std::thread([this] {
            while (!m_stop) {
                int client = accept(m_fd, nullptr, nullptr);
                if (client >= 0)
                    close(client);
            }
        });
    }
    ~ClosingServer() {
        // Set before the shutdown: that wakes the blocked accept with an error, and the loop must
        // then find the flag up to end. Otherwise the join below would wait for good.
        m_stop = true;
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
        m_thread.join();
    }
    int port = 0;

private:
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// gtest builds a new fixture for each test, so the engine and the applied list start fresh, unlike
// the service singletons that SetUp has to reset.
class RemoteCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        RemoteConfigService::Instance().Reset();
        ServicesCore::Reset();
        auto& s = RemoteConfigService::Instance().settings();
        s.connectTimeout = 2000ms;
        // Sits between the stalls used below: a 200 ms stall still gets its answer through, a 1500
        // ms one fails with "no complete answer within 0.5 s".
        s.readTimeout = 500ms;
        s.totalTimeout = 3000ms;
        m_trace = Trace::AddSink([this](const nlohmann::json& line) {
            if (line["event"] == "remote_config")
                applied.push_back(line);
        });
    }
    void TearDown() override {
        // The sink writes into this fixture's applied list, so it has to go before the fixture
        // does.
        Trace::RemoveSink(m_trace);
        RemoteConfigService::Instance().Reset();
        ServicesCore::Reset();
    }

    // Starts a RemoteCheck and runs frames until its handler has run (or a bounded wait has passed).
    // The one before is removed first: a live RemoteCheck stays subscribed and would apply every later fetch
    // too.
    RemoteCheck& RunCheck(const std::string& url, size_t handlerRuns = 1) {
        if (m_last)
            engine.Destroy(m_last->gameObject());
        // Lets the removal take effect before the next component is added.
        engine.RunFrames(1);
        RemoteConfigService::Instance().settings().url = url;
        auto& check = engine.CreateGameObject("RemoteCheck").AddComponent<RemoteCheck>();
        m_last = Ref<RemoteCheck>(check);
        // Counts from what is already there: with one line applied and one run expected, the
        // target is 2. With handlerRuns at 0 the target is met from the start, so the loop is
        // skipped and just the three frames after it run.
        size_t target = applied.size() + handlerRuns;
        // Bounded in wall time (10 s), generous for a loaded machine.
        for (int frame = 0; frame < 5000 && applied.size() < target; ++frame) {
            // The fetch takes real time, not engine time, hence the sleep after each frame; 5000
            // passes of 2 ms make up the 10 s.
            engine.Frame(1.f / 60.f);
            std::this_thread::sleep_for(2ms);
        }
        // Extra frames give an unwanted second handler run the chance to show in the applied
        // count, which the tests compare exactly.
        engine.RunFrames(3);
        return check;
    }

    Engine engine;
    std::vector<nlohmann::json> applied;

private:
    int m_trace = 0;
    Ref<RemoteCheck> m_last;
};

// The values each switch takes when the server's answer lacks its key or the fetch fails.
void ExpectDefaults(const RemoteSwitches& s) {
    EXPECT_TRUE(s.EnableAllAds);
    EXPECT_TRUE(s.CanAppOpen);
    EXPECT_EQ(s.AdsPriority_Reward, 1);
    EXPECT_EQ(s.AdsPriority_Interstitial, 1);
    EXPECT_EQ(s.AdsPriority_MREC, 1);
    EXPECT_EQ(s.AdsPriority_Banner, 1);
    EXPECT_FALSE(s.Collapsible_Banner);
    EXPECT_FALSE(s.EnableTestIDS);
    EXPECT_TRUE(s.useInternetCheck);
}

TEST_F(RemoteCheckTest, OnlyTheRewardOrderFromTheServerTheRestDefaults) {
    ConfigServer server;
    server.body = R"({"AdsPriority_Reward": 2})";
    LogCapture log;
    RunCheck(server.url());
    ASSERT_EQ(applied.size(), 1u);
    RemoteSwitches s = RemoteCheck::lastApplied();
    EXPECT_EQ(s.AdsPriority_Reward, 2);
    EXPECT_EQ(AdsHandler::AdsPriority_Reward, 2);
    EXPECT_TRUE(AdsHandler::CanAppOpen);
    // Works on a copy: putting the one changed value back lets ExpectDefaults check the other
    // eight.
    s.AdsPriority_Reward = 1;
    ExpectDefaults(s);
    EXPECT_EQ(applied[0]["status"], "success");
    EXPECT_TRUE(log.Contains(LogLevel::Debug, " ---- InitializeRemoteConfigAsync: True"));
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    EXPECT_TRUE(AuthenticationService::IsSignedIn());
    EXPECT_EQ(server.requests, 1);
}

// Each value sent differs from its default, so a key that was not read would show. The key
// "AppOpen" feeds CanAppOpen, and the unknown key must do no harm.
TEST_F(RemoteCheckTest, EveryKeyFromTheServer) {
    ConfigServer server;
    server.body = R"({"EnableAllAds": false, "AppOpen": false, "AdsPriority_Reward": 0,
        "AdsPriority_Interstitial": 2, "AdsPriority_MREC": 2, "AdsPriority_Banner": 4,
        "Collapsible_Banner": true, "EnableTestIDS": true, "useInternetCheck": false, "Unrelated": "x"})";
    RunCheck(server.url());
    RemoteSwitches s = RemoteCheck::lastApplied();
    EXPECT_FALSE(s.EnableAllAds);
    EXPECT_FALSE(s.CanAppOpen);
    EXPECT_EQ(s.AdsPriority_Reward, 0);
    EXPECT_EQ(s.AdsPriority_Interstitial, 2);
    EXPECT_EQ(s.AdsPriority_MREC, 2);
    EXPECT_EQ(s.AdsPriority_Banner, 4);
    EXPECT_TRUE(s.Collapsible_Banner);
    EXPECT_TRUE(s.EnableTestIDS);
    EXPECT_FALSE(s.useInternetCheck);
}

// Each round applies a good answer and then a bad one. The bad one must bring the defaults back,
// not leave the good values standing.
TEST_F(RemoteCheckTest, TwentyBadAnswersEachLeaveTheDefaultsWithOneErrorLine) {
    ConfigServer server;
    ClosingServer closing;
    const std::string good = R"({"EnableAllAds": false, "AdsPriority_Reward": 2, "EnableTestIDS": true})";
    struct Bad {
        const char* name;
        std::string body;
        int status = 200;
        std::chrono::milliseconds stall{0};
        std::string url; // empty: the test server
        const char* says;
    };
    // Both bodies are well-formed JSON, so it is the limits that refuse them: 1 << 20 is 1048576
    // bytes of padding against 65536 allowed, and 5000 nested arrays against 8 levels.
    std::string huge = "{\"EnableAllAds\": false, \"pad\": \"" + std::string(1 << 20, 'x') + "\"}";
    std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // The HTTP 500 case carries a body that would apply with status 200, and the stalled case
    // sends the good one, so a value taken from either would show.
    const Bad cases[] = {
        {"garbage", "<html>teapot</html>", 200, 0ms, "", "not JSON at byte 1"},
        {"empty body", "", 200, 0ms, "", "not JSON"},
        {"cut short", R"({"EnableAllAds": fal)", 200, 0ms, "", "not JSON"},
        {"an array", "[1, 2, 3]", 200, 0ms, "", "an array, not an object"},
        {"a text", R"("EnableAllAds")", 200, 0ms, "", "a string, not an object"},
        {"a number", "42", 200, 0ms, "", "a number, not an object"},
        {"null", "null", 200, 0ms, "", "a null, not an object"},
        {"bool as text", R"({"EnableAllAds": "false"})", 200, 0ms, "",
         "\"EnableAllAds\" holds a string, not a bool"},
        {"int as text", R"({"AdsPriority_Reward": "2"})", 200, 0ms, "",
         "\"AdsPriority_Reward\" holds a string"},
        {"int as fraction", R"({"AdsPriority_Banner": 2.5})", 200, 0ms, "", "holds 2.5, not a 32-bit int"},
        {"int out of range", R"({"AdsPriority_MREC": 10000000000})", 200, 0ms, "", "not a 32-bit int"},
        {"bool as object", R"({"AppOpen": {"on": true}})", 200, 0ms, "", "\"AppOpen\" holds an object"},
        {"bool as number", R"({"EnableTestIDS": 1})", 200, 0ms, "", "\"EnableTestIDS\" holds a number"},
        {"not UTF-8", "{\"EnableAllAds\": \"\xff\xfe\"}", 200, 0ms, "", "not JSON"},
        {"a huge body", huge, 200, 0ms, "", "more than the 65536 bytes allowed"},
        {"nested too deep", deep, 200, 0ms, "", "nested deeper than 8 levels"},
        {"server error", R"({"AdsPriority_Reward": 2})", 500, 0ms, "", "HTTP status 500"},
        {"not found", "missing", 404, 0ms, "", "HTTP status 404"},
        {"stalled connection", good, 200, 1500ms, "", "no complete answer within 0.5 s"},
        {"closed socket", "", 200, 0ms, "http://127.0.0.1:" + std::to_string(closing.port) + "/config",
         "closed"},
    };
    static_assert(std::size(cases) == 20);
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        // A good answer first, so the bad one has something to overwrite.
        server.body = good;
        // The round before may have left an error status or a stall behind.
        server.status = 200;
        server.stallFor = 0ms;
        RunCheck(server.url());
        // Proves that the good answer took hold; without it, the defaults found later could simply
        // be left over.
        ASSERT_FALSE(RemoteCheck::lastApplied().EnableAllAds);

        server.body = c.body;
        server.status = c.status;
        server.stallFor = c.stall;
        // Starts after the good round, so the counts below cover the bad answer alone.
        LogCapture log;
        size_t before = applied.size();
        RunCheck(c.url.empty() ? server.url() : c.url);
        // A failed fetch still runs the handler, once, and that run is what writes the defaults.
        EXPECT_EQ(applied.size(), before + 1);
        ExpectDefaults(RemoteCheck::lastApplied());
        EXPECT_TRUE(AdsHandler::EnableAllAds);
        EXPECT_EQ(AdsHandler::AdsPriority_Reward, 1);
        EXPECT_FALSE(AdsHandler::EnableTestIDS);
        EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, c.says), 1)
            << (log.lines().empty() ? "" : log.lines().back().second);
        // The error says where the answer came from.
        EXPECT_EQ(log.Count(LogLevel::Error, "remoteconfig: http://127.0.0.1:"), 1);
    }
    // Nothing is left broken: the next good answer applies.
    server.body = good;
    server.status = 200;
    server.stallFor = 0ms;
    RunCheck(server.url());
    EXPECT_EQ(RemoteCheck::lastApplied().AdsPriority_Reward, 2);
}

// Unlike the bad answers above, these fetches count as a success: the other keys apply, and an
// error is logged just when the number belongs to a known key. A double ends near 1.8e308, so
// 1e309 is already too large.
TEST_F(RemoteCheckTest, ANumberTooLargeToReadSpoilsOnlyItsOwnKey) {
    ConfigServer server;
    const std::string digits(400, '9');
    struct Case {
        const char* name;
        std::string body;
        bool enableAllAds;
        int reward;
        const char* says; // nullptr: no error line
    };
    const Case cases[] = {
        {"in an unknown key", R"({"EnableAllAds": false, "x": 1e309})", false, 1, nullptr},
        {"negative, inside an unknown key's list", R"({"x": [{"y": -1e400}], "AdsPriority_Reward": 2})", true,
         2, nullptr},
        {"four hundred digits in an unknown key", R"({"AdsPriority_Reward": 2, "big": )" + digits + "}", true,
         2, nullptr},
        {"in a known int", R"({"EnableAllAds": false, "AdsPriority_Reward": 1e309})", false, 1,
         "\"AdsPriority_Reward\" holds 1e309, a number too large to read, not a 32-bit int; its default 1"},
        {"in a known bool", R"({"EnableAllAds": -2E+999, "AdsPriority_Reward": 2})", true, 2,
         "\"EnableAllAds\" holds -2E+999, a number too large to read, not a bool; its default true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.body = c.body;
        LogCapture log;
        RunCheck(server.url());
        // Guards the back() call below, which is undefined on an empty list.
        ASSERT_FALSE(applied.empty());
        EXPECT_EQ(applied.back()["status"], "success");
        RemoteSwitches s = RemoteCheck::lastApplied();
        EXPECT_EQ(s.EnableAllAds, c.enableAllAds);
        EXPECT_EQ(s.AdsPriority_Reward, c.reward);
        EXPECT_EQ(log.Count(LogLevel::Error, ""), c.says ? 1 : 0);
        if (c.says) {
            EXPECT_EQ(log.Count(LogLevel::Error, c.says), 1)
                << (log.lines().empty() ? "" : log.lines().back().second);
        }
        // The JSON library's own exception texts begin with "[json.exception"; none of them may
        // reach the log.
        EXPECT_EQ(log.Count(LogLevel::Error, "json"), 0);
    }
}

TEST_F(RemoteCheckTest, NoInternetSkipsCoreAndSignInButStillFetches) {
    ConfigServer server;
    server.body = R"({"AdsPriority_Interstitial": 2})";
    // Reports no connection while the loopback server stays reachable, so the fetch can still
    // succeed and show that it was tried.
    RemoteConfigService::Instance().SetReachabilityProvider([] { return false; });
    LogCapture log;
    RunCheck(server.url());
    EXPECT_EQ(ServicesCore::State(), ServicesInitializationState::Uninitialized);
    EXPECT_FALSE(AuthenticationService::IsSignedIn());
    EXPECT_TRUE(log.Contains(LogLevel::Debug, " ---- InitializeRemoteConfigAsync: False"));
    EXPECT_EQ(RemoteCheck::lastApplied().AdsPriority_Interstitial, 2);
}

// Each injected failure stops the start-up before a request leaves, so the switches stay as they
// were, with no fall back to defaults and one error line per case.
TEST_F(RemoteCheckTest, StartUpFailuresApplyNothing) {
    ConfigServer server;
    server.body = R"({"AdsPriority_Reward": 2})";
    struct Case {
        const char* name;
        std::function<void()> inject;
        const char* says;
    };
    // Each case waits out the fetch of the one before, so no late answer lands in the next case.
    const Case cases[] = {
        {"core", [] { ServicesCore::SetFailure("no project id"); }, "services core: no project id"},
        {"sign-in", [] { AuthenticationService::SetFailure("rate limited"); },
         "authentication: rate limited"},
        {"fetch request",
         [] { RemoteConfigService::Instance().settings().requestFailure = "not initialised"; },
         "the fetch could not be requested: not initialised"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before injected, which could otherwise stop this start-up first.
        ServicesCore::Reset();
        RemoteConfigService::Instance().settings().requestFailure.reset();
        RemoteConfigService::Instance().WaitForFetch();
        // Lets the handler of a finished fetch run now, before the applied lines are counted.
        engine.RunFrames(2);
        c.inject();
        LogCapture log;
        size_t before = applied.size();
        RunCheck(server.url(), 0);
        // No handler run is expected, so RunCheck did not wait for one; these frames give a wrong
        // one time to show.
        engine.RunFrames(30);
        EXPECT_EQ(applied.size(), before);
        EXPECT_EQ(log.Count(LogLevel::Error, c.says), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);
    }
    EXPECT_EQ(server.requests, 0);
}

TEST_F(RemoteCheckTest, SignedInAlreadyDoesNotSignInAgainAndTheBundledFileAnswersWithoutAUrl) {
    auto dir = std::filesystem::temp_directory_path() / "qs_remote_bundled";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // fetch reads it.
    std::ofstream(dir / "default.json") << R"({"AdsPriority_MREC": 2})";
    RemoteConfigService::Instance().settings().assets = AssetTree({dir});
    RemoteConfigService::Instance().settings().bundledDefault = "default.json";
    RunCheck("");
    EXPECT_EQ(RemoteCheck::lastApplied().AdsPriority_MREC, 2);
    // Set after the first run has signed in. A second sign-in would log an error, so the clean log
    // below shows that none was asked for.
    AuthenticationService::SetFailure("would fail if asked");
    LogCapture log;
    RunCheck("");
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    EXPECT_EQ(applied.size(), 2u);
    std::filesystem::remove_all(dir);
}

// The bundled settings say what the keys' own fallbacks say, so a device that never reached the
// server plays as one whose answer lacked every key.
TEST_F(RemoteCheckTest, TheBundledSettingsAreTheKeysOwnFallbacks) {
    auto dir = std::filesystem::temp_directory_path() / "qs_remote_fallbacks";
    std::filesystem::create_directories(dir);
    // An object without keys makes every switch fall back to the default in the code.
    std::ofstream(dir / "empty.json") << "{}";
    auto& settings = RemoteConfigService::Instance().settings();
    settings.assets = AssetTree({dir});
    settings.bundledDefault = "empty.json";
    RunCheck("");
    nlohmann::json fallbacks = applied.back();
    settings.assets = AssetTree::Packaged();
    settings.bundledDefault = "remoteconfig/default.json";
    RunCheck("");
    nlohmann::json bundled = applied.back();
    // Had the second run applied nothing, back() would have returned the first line again and the
    // comparison would pass for nothing.
    ASSERT_EQ(applied.size(), 2u);
    // The frame number and time differ between any two runs; the rest of the line must match.
    for (nlohmann::json* line : {&bundled, &fallbacks})
        for (const char* transient : {"frame", "t"})
            line->erase(transient);
    EXPECT_EQ(bundled, fallbacks);
    std::filesystem::remove_all(dir);
}

TEST_F(RemoteCheckTest, ComponentGoneBeforeTheAnswerDropsTheHandler) {
    ConfigServer server;
    server.stallFor = 200ms;
    // Set by hand because RunCheck would wait for the handler, and here the component must go
    // while the answer is still stalled.
    RemoteConfigService::Instance().settings().url = server.url();
    auto& check = engine.CreateGameObject("RemoteCheck").AddComponent<RemoteCheck>();
    engine.RunFrames(5);
    engine.Destroy(check.gameObject());
    // At least 400 ms of real time, well past the 200 ms stall, so the answer arrives while frames
    // still run and a surviving handler would show.
    for (int i = 0; i < 100; ++i) {
        engine.Frame(1.f / 60.f);
        std::this_thread::sleep_for(4ms);
    }
    EXPECT_TRUE(applied.empty());
}

} // namespace
} // namespace qs
