/*
 * Checks which Firebase events are refused and what is recorded about a refusal. Check returns
 * nothing for an event that may be sent, and otherwise a code, the value at fault and a reason.
 * FirebaseRecorder puts accepted and refused events alike on the trace, where a sink added by the
 * test collects them.
 */
#include "sdk/analytics/FirebaseEventRules.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "sdk/analytics/FirebaseRecorder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qs {
namespace {

using Parameters = FirebaseEventRules::Parameters;

TEST(FirebaseEventRulesTest, NamesParametersAndValuesAsTheServiceChecksThem) {
    const std::string name40(40, 'a');
    Parameters many;
    // p0 to p25 make 26 parameters, one over the limit; the copy below takes the first 25, which
    // are still allowed.
    for (int i = 0; i < 26; ++i)
        many.emplace_back("p" + std::to_string(i), "v");
    Parameters twentyFive(many.begin(), many.begin() + 25);
    struct Case {
        const char* what;
        std::string name;
        Parameters parameters;
        int code; // 0: kept
        // What the refusal must report: the bad name itself, the event name when there are too
        // many parameters, or the parameter's name, not its text, when a value is too long.
        std::string value;
    };
    // Limits are tried on both sides: 40 and 41 characters for a name, 25 and 26 parameters, 100
    // and 101 characters for a value.
    const Case cases[] = {
        {"a plain name", "level_start", {{"ID", "Level 7"}}, 0, ""},
        {"40 characters", name40, {}, 0, ""},
        {"41 characters", name40 + "a", {}, FirebaseEventRules::kEventNameInvalid, name40 + "a"},
        {"empty", "", {}, FirebaseEventRules::kEventNameInvalid, ""},
        {"a digit first", "1st_level", {}, FirebaseEventRules::kEventNameInvalid, "1st_level"},
        {"an underscore first", "_level", {}, FirebaseEventRules::kEventNameInvalid, "_level"},
        {"a space", "level start", {}, FirebaseEventRules::kEventNameInvalid, "level start"},
        {"a hyphen", "level-start", {}, FirebaseEventRules::kEventNameInvalid, "level-start"},
        {"reserved", "first_open", {}, FirebaseEventRules::kEventNameInvalid, "first_open"},
        {"reserved too", "session_start", {}, FirebaseEventRules::kEventNameInvalid, "session_start"},
        {"a reserved prefix", "firebase_level", {}, FirebaseEventRules::kEventNameInvalid, "firebase_level"},
        {"another", "ga_level", {}, FirebaseEventRules::kEventNameInvalid, "ga_level"},
        {"25 parameters", "level_start", twentyFive, 0, ""},
        {"26 parameters", "level_start", many, FirebaseEventRules::kTooManyParameters, "level_start"},
        {"a parameter name with a dot",
         "level_start",
         {{"level.id", "1"}},
         FirebaseEventRules::kParameterNameInvalid,
         "level.id"},
        {"a parameter name of 41",
         "level_start",
         {{name40 + "b", "1"}},
         FirebaseEventRules::kParameterNameInvalid,
         name40 + "b"},
        {"a reserved parameter prefix",
         "level_start",
         {{"google_id", "1"}},
         FirebaseEventRules::kParameterNameInvalid,
         "google_id"},
        {"a value of 100", "level_start", {{"ID", std::string(100, 'x')}}, 0, ""},
        {"a value of 101",
         "level_start",
         {{"ID", std::string(101, 'x')}},
         FirebaseEventRules::kParameterValueTooLong,
         "ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto refusal = FirebaseEventRules::Check(c.name, c.parameters);
        // A wrong verdict ends the whole test here, and the trace above tells which case it was.
        ASSERT_EQ(refusal.has_value(), c.code != 0);
        if (refusal) {
            EXPECT_EQ(refusal->code, c.code);
            EXPECT_EQ(refusal->value, c.value);
            EXPECT_FALSE(refusal->reason.empty());
        }
    }
}

TEST(FirebaseEventRulesTest, TheRecorderKeepsWhatWasSentAndNotesTheErrorEventOfARefusal) {
    Engine engine;
    std::vector<nlohmann::json> lines;
    // Other events on the trace are passed over, so the count below covers analytics lines alone.
    int sink = Trace::AddSink([&lines](const nlohmann::json& line) {
        if (line["event"] == "analytics")
            lines.push_back(line);
    });
    FirebaseRecorder recorder;
    recorder.LogEvent("level_start", "ID", "Level 3");
    recorder.LogEvent("first_open");
    recorder.LogEvent("level_start", "ID", std::string(120, 'x'));
    // The sink holds a reference to the local vector, so it is removed before a failing ASSERT can
    // leave the function.
    Trace::RemoveSink(sink);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(lines[0].contains("refused"));
    EXPECT_EQ(lines[0]["parameters"]["ID"], "Level 3");
    EXPECT_EQ(lines[1]["name"], "first_open");
    // nlohmann::json turns a list of pairs that start with a string into an object, so this is an
    // object with a nested one for the parameters.
    const nlohmann::json expectedError = {
        {"name", "error"}, {"parameters", {{"firebase_error", 2}, {"firebase_error_value", "first_open"}}}};
    EXPECT_EQ(lines[1]["refused"]["error_event"], expectedError);
    // The value has 120 characters, over the limit of 100, which gives code 4 and the parameter's
    // name; the reserved event name above gave code 2.
    EXPECT_EQ(lines[2]["refused"]["error_event"]["parameters"]["firebase_error"], 4);
    EXPECT_EQ(lines[2]["refused"]["error_event"]["parameters"]["firebase_error_value"], "ID");
}

} // namespace
} // namespace qs
