/*
 * Checks which GameAnalytics events are refused and how the recorder reports it. The functions of
 * GameAnalyticsEventRules return a reason, or nothing when the event may be sent, and run here
 * without an engine. GameAnalyticsRecorder traces the events it is given, refused or not, but logs
 * only a limited number of refusals, so a mistake that repeats does not flood the log.
 */
#include "sdk/analytics/GameAnalyticsEventRules.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "sdk/analytics/GameAnalyticsRecorder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace qs {
namespace {

using Flow = GAResourceFlowType;
using Status = GAProgressionStatus;

TEST(GameAnalyticsEventRulesTest, ProgressionAndDesignEventsAsTheServiceChecksThem) {
    const std::string part64(64, 'a');
    struct Case {
        const char* what;
        // Holds the outcome already: the checks run while the table below is built, and the loop
        // only compares.
        std::optional<std::string> refusal;
        bool refused;
    };
    // A colon is refused in a progression name but separates the parts of a design id, which may
    // have up to five. The limit of 64 characters holds for each part and not for the whole id:
    // "a:" with 64 letters and a "b" after it has a second part of 65.
    const Case cases[] = {
        {"a level", GameAnalyticsEventRules::CheckProgression(Status::Start, "Level 7"), false},
        {"every allowed sign", GameAnalyticsEventRules::CheckProgression(Status::Fail, "a-b_c.d(e)!?"),
         false},
        {"64 characters", GameAnalyticsEventRules::CheckProgression(Status::Complete, part64), false},
        {"65 characters", GameAnalyticsEventRules::CheckProgression(Status::Complete, part64 + "a"), true},
        {"empty", GameAnalyticsEventRules::CheckProgression(Status::Start, ""), true},
        {"a colon", GameAnalyticsEventRules::CheckProgression(Status::Start, "World:1"), true},
        {"no status", GameAnalyticsEventRules::CheckProgression(Status::Undefined, "Level 1"), true},
        {"a button", GameAnalyticsEventRules::CheckDesign("Play"), false},
        {"five parts", GameAnalyticsEventRules::CheckDesign("a:b:c:d:e"), false},
        {"six parts", GameAnalyticsEventRules::CheckDesign("a:b:c:d:e:f"), true},
        {"an empty part", GameAnalyticsEventRules::CheckDesign("a::b"), true},
        {"a trailing colon", GameAnalyticsEventRules::CheckDesign("a:"), true},
        {"an empty id", GameAnalyticsEventRules::CheckDesign(""), true},
        {"a part of 65", GameAnalyticsEventRules::CheckDesign("a:" + part64 + "b"), true},
        {"a slash", GameAnalyticsEventRules::CheckDesign("Menu/Play"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.refusal.has_value(), c.refused) << c.what << ": " << c.refusal.value_or("");
}

TEST(GameAnalyticsEventRulesTest, ResourceEventsAsTheServiceChecksThem) {
    // The first list holds the currencies and the second the item types.
    const GameAnalyticsResources registered{{"GameCurrency"}, {"Win", "Spin"}};
    struct Case {
        const char* what;
        Flow flow;
        std::string currency;
        float amount;
        std::string itemType, itemId;
        bool refused;
    };
    // The flow gives the direction, so the amount must be above 0 for a sink as well. NaN has a
    // case of its own because ordered comparisons with it are false: a check for amount <= 0 alone
    // would let it through.
    const Case cases[] = {
        {"a win", Flow::Source, "GameCurrency", 40, "Win", "0", false},
        {"a sink", Flow::Sink, "GameCurrency", 500, "Spin", "1", false},
        {"no flow", Flow::Undefined, "GameCurrency", 40, "Win", "0", true},
        {"a currency with a digit", Flow::Source, "Coins2", 40, "Win", "0", true},
        {"a currency not registered", Flow::Source, "Gems", 40, "Win", "0", true},
        {"an item type not registered", Flow::Source, "GameCurrency", 40, "Shop", "0", true},
        {"nothing moved", Flow::Source, "GameCurrency", 0, "Win", "0", true},
        {"a negative amount", Flow::Sink, "GameCurrency", -5, "Win", "0", true},
        {"not a number", Flow::Sink, "GameCurrency", std::nanf(""), "Win", "0", true},
        {"an empty item id", Flow::Source, "GameCurrency", 40, "Win", "", true},
        {"an item id of 65", Flow::Source, "GameCurrency", 40, "Win", std::string(65, '1'), true},
    };
    for (const Case& c : cases) {
        auto refusal = GameAnalyticsEventRules::CheckResource(c.flow, c.currency, c.amount, c.itemType,
                                                              c.itemId, registered);
        EXPECT_EQ(refusal.has_value(), c.refused) << c.what << ": " << refusal.value_or("");
    }
    // With nothing registered, any well-formed currency and item type is taken.
    EXPECT_FALSE(GameAnalyticsEventRules::CheckResource(Flow::Source, "Gems", 1, "Shop", "0"));
}

TEST(GameAnalyticsEventRulesTest, TheRecorderNotesARefusalAndLogsTheFirstFew) {
    Engine engine;
    std::vector<nlohmann::json> lines;
    int sink = Trace::AddSink([&lines](const nlohmann::json& line) {
        if (line["event"] == "analytics")
            lines.push_back(line);
    });
    LogCapture log;
    // Win is the one item type registered, which is why the Lottery event below is refused.
    GameAnalyticsRecorder recorder({}, {{"GameCurrency"}, {"Win"}});
    recorder.NewProgressionEvent(Status::Start, "Level 1");
    recorder.NewResourceEvent(Flow::Source, "GameCurrency", 40, "Win", "0");
    recorder.NewResourceEvent(Flow::Source, "GameCurrency", 40, "Lottery", "0");
    // The slash gets each of these refused, which makes 31 refusals together with the resource
    // event before them.
    for (int i = 0; i < 30; ++i)
        recorder.NewDesignEvent("Menu/Play");
    // Removed before the ASSERT below, which could leave the function while the sink still refers
    // to the local vector.
    Trace::RemoveSink(sink);
    // One progression, two resource and 30 design events make 33 lines. Tracing has no such limit
    // as logging has, so the last line, at index 32, still carries its refusal.
    ASSERT_EQ(lines.size(), 33u);
    EXPECT_FALSE(lines[0].contains("refused"));
    EXPECT_FALSE(lines[1].contains("refused"));
    EXPECT_NE(lines[2]["refused"]["reason"].get<std::string>().find("\"Lottery\""), std::string::npos);
    EXPECT_TRUE(lines[32].contains("refused"));
    EXPECT_EQ(log.Count(LogLevel::Error, "analytics: GameAnalytics refused the resource event"), 1);
    // The kinds of event share one limit: the resource refusal has used one place, which leaves
    // one fewer for the design events.
    EXPECT_EQ(log.Count(LogLevel::Error, "analytics: GameAnalytics refused the design event"),
              GameAnalyticsRecorder::kMaxLoggedRefusals - 1);
    // The refusals logged above add up to kMaxLoggedRefusals, so the total allows for exactly one
    // further error line, however many more events are refused.
    EXPECT_EQ(log.Count(LogLevel::Error, ""), GameAnalyticsRecorder::kMaxLoggedRefusals + 1);
}

} // namespace
} // namespace qs
