/*
 * Checks that level files are read into level data correctly and that bad ones are refused with a
 * message naming the place of the fault. Most tests hand a short JSON text to ParseLevel under a
 * made-up source name, and that name then starts the path in the expected message. The others go
 * through the readers above it: LoadLevelFile logs its failure, while ReadLevelFile and
 * ReadLevelAsset hand the message back in a string. Ranges, defaults and the guide's text are also
 * held against the table of guard tuning fields, so a new field has to satisfy all three.
 */
#include "content/LevelData.h"
#include "content/BuildList.h"
#include "engine/core/AssetTree.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qs::test {
namespace {

TEST(LevelData, EveryShippedLevelParses) {
    int count = 0;
    for (auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(QS_SOURCE_DIR) / "assets/levels")) {
        if (entry.path().extension() != ".json")
            continue;
        // A fresh capture for each file, so that a logged line is blamed on the level that caused
        // it. A level that loads but logs anything at all still fails.
        LogCapture capture;
        auto level = LoadLevelFile(entry.path());
        ASSERT_TRUE(level) << entry.path();
        EXPECT_FALSE(level->guards.empty()) << entry.path();
        EXPECT_TRUE(capture.lines().empty()) << entry.path();
        for (auto& g : level->guards) {
            // The ground is centred on the origin, so a width of 10 allows x from -5 to 5. The y
            // of groundSize is the depth along z.
            EXPECT_LE(std::abs(g.position.x), level->groundSize.x / 2) << entry.path();
            EXPECT_LE(std::abs(g.position.z), level->groundSize.y / 2) << entry.path();
        }
        ++count;
    }
    // Without this, an empty folder would pass, because the checks in the loop would not run at
    // all.
    EXPECT_GE(count, 4);
}

TEST(LevelData, FieldsAreReadWithDefaults) {
    std::string error;
    // The guard has no yaw and the level no tutorial, so the checks below cover both values that
    // are read and values that are filled in.
    auto level = ParseLevel(R"({"ground":{"size":[10,20]},"player":{"position":[1,0,2]},
        "walls":[{"center":[0,1,0],"size":[2,2,1],"yaw":45}],
        "guards":[{"position":[3,0,4],"tuning":{"FireRate":2,"viewAngle":120}}]})",
                            "inline", error);
    // Ends the test with the parser's message before the empty result is dereferenced.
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
         "x.ground.size[0]: 0 is out of range (2 to 100)"},
        {R"({"ground":{"size":[5,5]}})", "x.player: missing"},
        {R"({"ground":{"size":[5,5]},"player":{"position":[0,0]}})",
         "x.player.position: expected an array of 3 numbers"},
        {R"({"ground":{"size":[5,5]},"player":{"position":[0,0,0]},"walls":[{"center":[0,0,0],"size":[1,-1,1]}]})",
         "x.walls[0].size[1]: -1 is out of range (0.01 to 200)"},
        {R"({"ground":{"size":[5,5]},"player":{"position":[0,0,0]},"guards":[{"position":[0,"a",0]}]})",
         "x.guards[0].position[1]: expected a number"},
        {R"({"ground":{"size":[5,5]},"player":{"position":[0,0,0]},"guards":[{"position":[0,0,0],"tuning":{"Speed":1}}]})",
         "x.guards[0].tuning.Speed: not a guard tuning field"},
        {R"({"ground":{"size":[5,5]},"player":{"position":[0,0,0]},"colour":"red"})",
         "x.colour: unknown field"},
    };
    // Each expected text needs only to occur somewhere in the message, so the first case does not
    // depend on the byte position that follows "at byte". The string is new for every case, so an
    // earlier message cannot satisfy a later one.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseLevel(c.text, "x", error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
    }
}

// A minimal good level with one field replaced: `field` is spliced in as the guard's tuning, the
// ground size, etc. Every bad value is refused with the file, the field and what is wrong.
TEST(LevelData, NumbersOutOfTheirRangeNameTheFileAndField) {
    // Puts the text between the braces of the only guard's tuning; the rest of the level is good,
    // so a refusal can only come from that field.
    auto guard = [](const std::string& tuning) {
        return R"({"ground":{"size":[10,20]},"player":{"position":[0,0,0]},"guards":[{"position":[1,0,1],"tuning":{)" +
               tuning + "}}]}";
    };
    // The ground size goes in as raw JSON, brackets included. `extra` follows the player, so it
    // must bring its own leading comma.
    auto level = [](const std::string& ground, const std::string& extra = "") {
        return R"({"ground":{"size":)" + ground + R"(},"player":{"position":[0,0,0]})" + extra + "}";
    };
    // The size of a number decides which message comes. 1e309 does not fit a double and is refused
    // for the whole text, without a field. 3.5e38 fits a double but not a float, and must still be
    // reported as itself against 2 to 100. A meshResolution of 0.001 is within its own range, but
    // times the default viewAngle of 80 it gives 0.08, which is refused as a pair. Numbers are
    // printed to six digits, so 2147483647 shows as 2.14748e+09.
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {level("[10, 1e309]"), "x: a number is out of range"},
        {level("[10,20]", R"(,"walls":[{"center":[1e309,0,0],"size":[1,1,1]}])"),
         "x: a number is out of range"},
        {level("[0.05, 20]"), "x.ground.size[0]: 0.05 is out of range (2 to 100)"},
        {level("[10, 1e6]"), "x.ground.size[1]: 1e+06 is out of range (2 to 100)"},
        {level("[10, 3.5e38]"), "x.ground.size[1]: 3.5e+38 is out of range (2 to 100)"},
        {level("[10,20]", R"(,"walls":[{"center":[0,1,0],"size":[1,0,1]}])"),
         "x.walls[0].size[1]: 0 is out of range (0.01 to 200)"},
        {level("[10,20]", R"(,"walls":[{"center":[0,1,0],"size":[1,1,1],"yaw":1e20}])"),
         "x.walls[0].yaw: 1e+20 is out of range (-3600 to 3600)"},
        {R"({"ground":{"size":[10,20]},"player":{"position":[0,0,-2e9]}})",
         "x.player.position[2]: -2e+09 is out of range (-1000 to 1000)"},
        {guard(R"("edgeResolveIterations":1e9)"),
         "x.guards[0].tuning.edgeResolveIterations: 1e+09 is out of range (0 to 16)"},
        {guard(R"("edgeResolveIterations":2147483647)"),
         "x.guards[0].tuning.edgeResolveIterations: 2.14748e+09 is out of range (0 to 16)"},
        {guard(R"("edgeResolveIterations":2.5)"),
         "x.guards[0].tuning.edgeResolveIterations: 2.5 is not a whole number"},
        {guard(R"("viewAngle":400)"), "x.guards[0].tuning.viewAngle: 400 is out of range (0 to 360)"},
        {guard(R"("viewRadius":-1)"), "x.guards[0].tuning.viewRadius: -1 is out of range (0 to 50)"},
        {guard(R"("meshResolution":1000)"),
         "x.guards[0].tuning.meshResolution: 1000 is out of range (0 to 2)"},
        {guard(R"("meshResolution":0.001)"), "x.guards[0].tuning: viewAngle x meshResolution is 0.08"},
        {guard(R"("FireRate":0)"), "x.guards[0].tuning.FireRate: 0 is out of range (0.05 to 60)"},
        {guard(R"("OnDetectSpeed":1e30)"),
         "x.guards[0].tuning.OnDetectSpeed: 1e+30 is out of range (0 to 20)"},
        {guard(R"("DefaultAngularSpeed":-5)"), "x.guards[0].tuning.DefaultAngularSpeed: -5 is out of range"},
        {level("[10,20]", R"(,"name":7)"), "x.name: expected a string"},
        {level("[10,20]", ",\"tutorial\":\"" + std::string(1200, 'a') + "\""),
         "x.tutorial: longer than 1000 bytes"},
        {level("[10,20]", R"(,"ground2":1)"), "x.ground2: unknown field"},
        {R"({"ground":{"size":[10,20],"height":1},"player":{"position":[0,0,0]}})",
         "x.ground.height: unknown field"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseLevel(c.text, "x", error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << "expected: " << c.error << "\ngot: " << error;
    }
}

TEST(LevelData, EveryTuningFieldHasItsDefaultInsideItsRangeAndIsInTheGuide) {
    std::ifstream guide(std::filesystem::path(QS_SOURCE_DIR) / "docs/levels.md");
    std::stringstream text;
    text << guide.rdbuf();
    // Has no tuning set, so GuardTuning must fall back to the default in the table for each name.
    GuardData plain;
    for (const GuardTuningField& f : GuardTuningFields()) {
        EXPECT_GE(f.defaultValue, f.range.min) << f.name;
        EXPECT_LE(f.defaultValue, f.range.max) << f.name;
        EXPECT_EQ(GuardTuning(plain, f.name), f.defaultValue) << f.name;
        // The name is searched for with its backquotes, so a longer word containing it does not
        // count. If the guide cannot be opened the text is empty and every field fails here.
        EXPECT_NE(text.str().find(std::string("`") + f.name + "`"), std::string::npos) << f.name;
    }
}

TEST(LevelData, EndlessFilesAndDirectoriesAreRefusedClearly) {
    std::string error;
    // This device never runs out of bytes, so the reader has to stop at its own limit instead of
    // waiting for an end.
    EXPECT_FALSE(ReadLevelFile("/dev/zero", error));
    EXPECT_EQ(error, "/dev/zero: larger than 4 MiB, not a level file");
    EXPECT_FALSE(ReadLevelFile(QS_SOURCE_DIR, error));
    EXPECT_NE(error.find("is a directory, not a level file"), std::string::npos) << error;
}

// The build list's levels are packaged data: each reads by name, and a name that is not a level of
// the tree says what it is and where, as a file does.
TEST(LevelData, PackagedLevelsReadByNameAndRefuseWhatIsNotALevelOfTheTree) {
    const AssetTree tree = AssetTree::Packaged();
    // Messages about the tree's own files give the full path under the first root, so the expected
    // texts are built from it. Names refused for their form, with a '..' part or an absolute path,
    // are quoted as they were given.
    const std::string levels = tree.roots().front().string() + "/levels";
    struct Case {
        std::string name;
        std::string error;
    };
    // An empty error marks a name that must be read. The '..' case is turned down for its form,
    // even though it spells out a path to level1.json.
    const Case cases[] = {
        {"levels/level1.json", ""},
        {"levels", levels + ": is a directory, not a level file"},
        {"levels/level999.json", "cannot read " + levels + "/level999.json: no such file"},
        {"../assets/levels/level1.json", "cannot read ../assets/levels/level1.json: a '..' part"},
        {levels + "/level1.json", "cannot read " + levels + "/level1.json: an absolute path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto level = ReadLevelAsset(tree, c.name, error);
        EXPECT_EQ(level.has_value(), c.error.empty());
        // Compares only the start of the message, as long as the expected text. For the good name
        // that is zero characters and proves nothing, so the has_value check above carries that
        // case.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
        if (level) {
            // The source keeps the bare file name, without the "levels/" folder it was asked for
            // with.
            EXPECT_EQ(level->source, "level1.json");
        }
    }
}

// LoadLevelFile has no error string to fill, so the reason must be found in the log, at Error
// level and with the path in it.
TEST(LevelData, AMissingFileIsReportedAndNothingIsReturned) {
    LogCapture capture;
    EXPECT_FALSE(LoadLevelFile("/nonexistent/level.json"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "level: cannot read /nonexistent/level.json"));
}

} // namespace
} // namespace qs::test
