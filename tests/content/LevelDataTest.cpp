#include "content/LevelData.h"
#include "content/BuildList.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qs::test {
namespace {

TEST(LevelData, EveryShippedLevelParses) {
    int count = 0;
    for (auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(QS_SOURCE_DIR) / "assets/levels")) {
        if (entry.path().extension() != ".json")
            continue;
        LogCapture capture;
        auto level = LoadLevelFile(entry.path());
        ASSERT_TRUE(level) << entry.path();
        EXPECT_FALSE(level->guards.empty()) << entry.path();
        EXPECT_TRUE(capture.lines().empty()) << entry.path();
        for (auto& g : level->guards) {
            EXPECT_LE(std::abs(g.position.x), level->groundSize.x / 2) << entry.path();
            EXPECT_LE(std::abs(g.position.z), level->groundSize.y / 2) << entry.path();
        }
        ++count;
    }
    EXPECT_GE(count, 4);
}

TEST(LevelData, FieldsAreReadWithDefaults) {
    std::string error;
    auto level = ParseLevel(R"({"ground":{"size":[10,20]},"player":{"position":[1,0,2]},
        "walls":[{"center":[0,1,0],"size":[2,2,1],"yaw":45}],
        "guards":[{"position":[3,0,4],"tuning":{"FireRate":2,"viewAngle":120}}]})",
                            "inline", error);
    ASSERT_TRUE(level) << error;
    EXPECT_EQ(level->groundSize, Vector2(10, 20));
    EXPECT_EQ(level->playerStart, Vector3(1, 0, 2));
    EXPECT_FLOAT_EQ(level->walls[0].yaw, 45.f);
    EXPECT_FLOAT_EQ(level->guards[0].yaw, 0.f);
    EXPECT_FLOAT_EQ(level->guards[0].tuning.at("FireRate"), 2.f);
    EXPECT_TRUE(level->tutorialText.empty());
}

TEST(LevelData, BrokenFilesSayWhatIsWrongAndWhere) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"{", "not valid JSON at byte"},
        {"[]", "expected an object at the top"},
        {R"({"player":{"position":[0,0,0]}})", "x.ground: missing"},
        {R"({"ground":{"size":[0,5]},"player":{"position":[0,0,0]}})",
         "x.ground.size: both extents must be positive"},
        {R"({"ground":{"size":[5,5]}})", "x.player: missing"},
        {R"({"ground":{"size":[5,5]},"player":{"position":[0,0]}})",
         "x.player.position: expected an array of 3 numbers"},
        {R"({"ground":{"size":[5,5]},"player":{"position":[0,0,0]},"walls":[{"center":[0,0,0],"size":[1,-1,1]}]})",
         "x.walls[0].size: every side must be positive"},
        {R"({"ground":{"size":[5,5]},"player":{"position":[0,0,0]},"guards":[{"position":[0,"a",0]}]})",
         "x.guards[0].position[1]: expected a number"},
        {R"({"ground":{"size":[5,5]},"player":{"position":[0,0,0]},"guards":[{"position":[0,0,0],"tuning":{"Speed":1}}]})",
         "x.guards[0].tuning.Speed: not a guard tuning field"},
        {R"({"ground":{"size":[5,5]},"player":{"position":[0,0,0]},"colour":"red"})",
         "x.colour: unknown field"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseLevel(c.text, "x", error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
    }
}

TEST(LevelData, AMissingFileIsReportedAndNothingIsReturned) {
    LogCapture capture;
    EXPECT_FALSE(LoadLevelFile("/nonexistent/level.json"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "level: cannot read /nonexistent/level.json"));
}

} // namespace
} // namespace qs::test
