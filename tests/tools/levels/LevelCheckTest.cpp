// The level checker: broken levels refused with their exact message, the shipped levels passing,
// and a refused level at scene load reported once while the build list keeps its indices.

#include "content/BuildList.h"
#include "content/LevelDataCheck.h"
#include "content/LevelScene.h"
#include "content/PlaceLook.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputUpdateSystem.h"
#include "engine/navigation/NavMeshSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/EngineSetup.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/ViewSystem.h"
#include "tools/levels/LevelCheckCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace qs::test {
namespace {

// An 18 x 30 level: the player at the bottom, one guard at the top looking down, and `extra`
// (walls, more guards) spliced in. `guards` replaces the guard list when given.
std::string Level(const std::string& walls = "[]", const std::string& guards = "",
                  const std::string& ground = "[18, 30]", const std::string& player = "[0, 0, -12]") {
    // The test is for an empty string, not an empty list: "[]" goes through as a real list without
    // guards, which is what the "no guards" case relies on. The default guard stands at (0, 10),
    // 22 in front of the default player at (0, -12).
    const std::string g = guards.empty() ? R"([{"position": [0, 0, 10], "yaw": 180}])" : guards;
    // The arguments are pasted in as raw JSON text and nothing here checks them, so each must be a
    // complete JSON value. The result starts directly with its opening brace, which With depends
    // on.
    return R"({"ground": {"size": )" + ground + R"(}, "walls": )" + walls + R"(, "player": {"position": )" +
           player + R"(}, "guards": )" + g + "}";
}

// Parse errors and rule violations come back in the same form, so a table of cases can mix both.
// An empty vector means the level passed.
std::vector<std::string> Check(const std::string& text) {
    std::string error;
    auto level = ParseLevel(text, "broken.json", error);
    // Text that does not parse gives exactly one entry, the parser's message, and the level rules
    // are not run on it.
    if (!level)
        return {error};
    return LevelDataCheck::Check(*level, "broken.json");
}

// Builds a JSON list of n guards in rows of nine: x runs from -8 to 8 in steps of 2, and each
// further row lies 2 lower in z, starting at 14. For i = 10 that is x = -8 + 1 * 2 = -6 and z = 14
// - 1 * 2 = 12. With n = 0 the result is "[]".
std::string ManyGuards(int n) {
    std::string out = "[";
    for (int i = 0; i < n; ++i)
        out += (i ? "," : "") + std::string(R"({"position": [)") + std::to_string(-8 + (i % 9) * 2) +
               ", 0, " + std::to_string(14 - (i / 9) * 2) + R"(], "yaw": 0})";
    return out + "]";
}

// A broken level, and the one problem the checker must find in it.
struct RefusedCase {
    // Labels the case in failure output; the message below is compared as a whole, with its file
    // name and field path.
    const char* name;
    std::string text;
    std::string message;
};

void ExpectEachRefusedWithItsMessage(const std::vector<RefusedCase>& cases) {
    for (const RefusedCase& c : cases) {
        LogCapture log;
        std::vector<std::string> problems = Check(c.text);
        // An ASSERT, because front() and back() below need at least one entry. It returns from
        // this helper, so the cases after a failing one are not run.
        ASSERT_FALSE(problems.empty()) << c.name;
        EXPECT_EQ(problems.front(), c.message) << c.name;
        // A level broken in one way must give one problem, without follow-on complaints. When
        // there are more, the last one is printed.
        EXPECT_EQ(problems.size(), 1u) << c.name << ": " << problems.back();
    }
}

TEST(LevelCheck, BrokenLevelsAreRefusedWithTheirExactMessage) {
    // Covers x -2 to 2 and z 8 to 12, so the default guard at (0, 10) stands in the middle of it.
    const std::string box = R"([{"center": [0, 1, 10], "size": [4, 2, 4]}])";
    // A closed room round (6, 0, 8) whose inside is walkable but has no door.
    const std::string room =
        R"([{"center": [6, 1, 5], "size": [6, 2, 0.6]}, {"center": [6, 1, 11], "size": [6, 2, 0.6]},
                                 {"center": [3, 1, 8], "size": [0.6, 2, 6.6]}, {"center": [9, 1, 8], "size": [0.6, 2, 6.6]}])";
    // Each level breaks one rule by a small sum. The 18 wide ground ends at x 9, so a guard at 12
    // is off it. The cone guards stand 7 and 8.5 from the player, and the second is still refused
    // because of the 1.5 m margin the message names. The low wall spans y 0 to 0.3, under the
    // climb of 0.4; the floating one spans 3 - 1 to 3 + 1. The malformed text is 11 characters
    // long, so the error is at byte 12; its wording comes from the JSON library and may change
    // with it.
    const std::vector<RefusedCase> cases = {
        {"a guard inside a wall", Level(box),
         "broken.json.guards[0].position: the guard (0, 10) is inside walls[0]"},
        {"a guard off the ground", Level("[]", R"([{"position": [12, 0, 10]}])"),
         "broken.json.guards[0].position: the guard (12, 10) is off the ground (18 x 30)"},
        {"an unreachable guard", Level(room, R"([{"position": [6, 0, 8], "yaw": 180}])"),
         "broken.json.guards[0].position: the guard cannot be reached from the player's start"},
        {"the player starting in a cone", Level("[]", R"([{"position": [0, 0, -5], "yaw": 180}])"),
         "broken.json.player.position: the player starts in the cone of guards[0] (or within 1.5 m and 10 "
         "degrees "
         "of it)"},
        {"the player just outside the cone's reach",
         Level("[]", R"([{"position": [0, 0, -3.5], "yaw": 180}])"),
         "broken.json.player.position: the player starts in the cone of guards[0] (or within 1.5 m and 10 "
         "degrees "
         "of it)"},
        {"the player inside a wall", Level(R"([{"center": [0, 1, -12], "size": [3, 2, 1]}])"),
         "broken.json.player.position: the player's start (0, -12) is inside walls[0]"},
        {"a wall lower than the climb", Level(R"([{"center": [4, 0.15, 0], "size": [4, 0.3, 1]}])"),
         "broken.json.walls[0].size[1]: 0.3 high is lower than the agent's climb (0.4), so it would block "
         "sight "
         "but not walking"},
        {"a floating wall", Level(R"([{"center": [4, 3, 0], "size": [4, 2, 1]}])"),
         "broken.json.walls[0].center[1]: the wall spans y 2 to 4; it must stand on the ground (y 0) and "
         "rise "
         "above the climb"},
        // A long ground, so a full crowd of guards stands well away from the player.
        {"too many guards", Level("[]", ManyGuards(NavMeshSystem::kMaxAgents), "[18, 60]", "[0, 0, -25]"),
         "broken.json.guards: " + std::to_string(NavMeshSystem::kMaxAgents) + " guards, the crowd holds " +
             std::to_string(NavMeshSystem::kMaxAgents - 1) + " besides the player"},
        {"no guards", Level("[]", "[]"), "broken.json.guards: no guards, so the level can never be won"},
        {"a ground too large", Level("[]", "", "[18, 300]"),
         "broken.json.ground.size[1]: 300 is out of range (2 to 100)"},
        {"a malformed file", "{\"ground\": ",
         "broken.json: not valid JSON at byte 12: [json.exception.parse_error.101] "
         "parse error at line 1, column 12: syntax error while parsing value - "
         "unexpected end of input; expected '[', '{', or a literal"},
    };
    ExpectEachRefusedWithItsMessage(cases);
}

// The level with `fields` ("props": [...], "place": ...) spliced in at the top.
std::string With(const std::string& fields, const std::string& level = Level()) {
    // Drops the level's opening brace and puts a new one before the fields, so a place "moon"
    // gives {"place": "moon", "ground": ... and so on. The level must start with its brace,
    // without leading space, and the fields must not be empty or the comma would have nothing
    // before it.
    return "{" + fields + ", " + level.substr(1);
}

TEST(LevelCheck, BrokenPropsAndPlacesAreRefusedWithTheirExactMessage) {
    // A room round (6, 0, 8) whose only door, on its left side, a crate stands in.
    const std::string room =
        R"([{"center": [6, 1, 5], "size": [6, 2, 0.6]}, {"center": [6, 1, 11], "size": [6, 2, 0.6]},
            {"center": [3, 1, 5.95], "size": [0.6, 2, 2.5]}, {"center": [3, 1, 10.05], "size": [0.6, 2, 2.5]},
            {"center": [9, 1, 8], "size": [0.6, 2, 6.6]}])";
    std::string many;
    // The <= is deliberate: it makes one prop more than the limit. The expected message spells out
    // 65 and 64, so a change to kMaxProps has to be repeated there.
    for (size_t i = 0; i <= LevelLimits::kMaxProps; ++i)
        many += (i ? ", " : "") + std::string(R"({"kind": "plant", "position": [0, 0]})");
    // The room's left wall is two pieces, z 4.7 to 7.2 and z 8.8 to 11.3, which leaves a door 1.6
    // wide at x 3; the crate at (3, 8) stands in its middle. The shelf's centre is 1 from the
    // ground's edge at x 9, so it is the shelf's own extent that reaches over. The desk and the
    // plant are set 0.5 and 0.6 away from the guard and the player, so these cases also depend on
    // the size of those props.
    const std::vector<RefusedCase> cases = {
        {"a kind nobody draws", With(R"("props": [{"kind": "sofa", "position": [2, 2]}])"),
         "broken.json.props[0].kind: \"sofa\" is not a prop (one of crate, desk, plant, shelf, barrel)"},
        {"a prop without a kind", With(R"("props": [{"position": [2, 2]}])"), "broken.json.props[0].kind: missing"},
        {"a prop placed in three numbers", With(R"("props": [{"kind": "crate", "position": [2, 0, 2]}])"),
         "broken.json.props[0].position: expected an array of 2 numbers (x and z)"},
        {"a prop with a size of its own", With(R"("props": [{"kind": "crate", "position": [2, 2], "size": 3}])"),
         "broken.json.props[0].size: unknown field"},
        {"a prop turned too far", With(R"("props": [{"kind": "desk", "position": [2, 2], "yaw": 1e5}])"),
         "broken.json.props[0].yaw: 100000 is out of range (-3600 to 3600)"},
        {"too many props", With(R"("props": [)" + many + "]"),
         "broken.json.props: 65 entries, at most 64 allowed"},
        {"a prop reaching off the ground", With(R"("props": [{"kind": "shelf", "position": [8, 0], "yaw": 10}])"),
         "broken.json.props[0].position: the shelf at (8, 0) reaches off the ground (18 x 30)"},
        {"a guard inside a prop", With(R"("props": [{"kind": "desk", "position": [0.5, 10]}])"),
         "broken.json.guards[0].position: the guard (0, 10) is inside props[0]"},
        {"the player inside a prop", With(R"("props": [{"kind": "plant", "position": [0, -12.6]}])"),
         "broken.json.player.position: the player's start (0, -12) is inside props[0]"},
        {"a prop that shuts a guard in",
         With(R"("props": [{"kind": "crate", "position": [3, 8]}])",
              Level(room, R"([{"position": [6, 0, 8], "yaw": 180}])")),
         "broken.json.guards[0].position: the guard cannot be reached from the player's start"},
        {"a place nobody built", With(R"("place": "moon")"),
         "broken.json.place: \"moon\" is not a place (one of courtyard, warehouse, cloister, halls, embassy, "
         "fortress)"},
    };
    ExpectEachRefusedWithItsMessage(cases);
    // Without its crate the room's door is open; a shelf between the player and a guard looking at
    // him hides him as a wall would.
    EXPECT_EQ(Check(Level(room, R"([{"position": [6, 0, 8], "yaw": 180}])")), std::vector<std::string>{});
    // The guard and player stand as in the refused "player starting in a cone" case, so the shelf
    // at z -9, between z -5 and z -12, is what makes this level pass.
    EXPECT_EQ(Check(With(R"("place": "halls", "props": [{"kind": "shelf", "position": [0, -9]}])",
                         Level("[]", R"([{"position": [0, 0, -5], "yaw": 180}])"))),
              std::vector<std::string>{});
}

TEST(LevelCheck, ChaptersAreRunsOfFiveOrSixLevelsInOnePlace) {
    // One letter a level: the initial of the first place that has it, or '-' for none.
    auto levels = [](const std::string& places) {
        std::vector<LevelData> out;
        for (size_t i = 0; i < places.size(); ++i) {
            // Just the source and the place are filled in; the chapter check is exercised without
            // any ground, walls or guards.
            LevelData level;
            level.source = "level" + std::to_string(i + 1) + ".json";
            // "courtyard" and "cloister" share the letter c. The empty() test keeps the first
            // match, so the messages expected below need courtyard to come before cloister in
            // Places().
            for (const PlaceLook& place : Places())
                if (place.name[0] == places[i] && level.place.empty())
                    level.place = place.name;
            out.push_back(level);
        }
        return out;
    };
    struct Case {
        std::string places;
        std::vector<std::string> problems;
    };
    // Runs of 6 and 5 pass, while 4 and 7 fall just outside and are reported at the first level of
    // the run. In the fourth case every run has 5 levels, so the return of the courtyard is the
    // one thing wrong. In the fifth, the level without a place is reported alone, and the runs of
    // 5 on either side of it still count as whole.
    const Case cases[] = {
        {"ccccccwwwww", {}},
        {"ccccwwwww",
         {"level1.json.place: the chapter \"courtyard\" from level1.json to level4.json has 4 levels, not 5 or 6"}},
        {"cccccccwwwww",
         {"level1.json.place: the chapter \"courtyard\" from level1.json to level7.json has 7 levels, not 5 or 6"}},
        {"cccccwwwwwccccc",
         {"level11.json.place: \"courtyard\" comes back after other places; a chapter's levels follow each other"}},
        {"ccccc-wwwww", {"level6.json.place: missing; every shipped level names its place"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelDataCheck::CheckChapters(levels(c.places)), c.problems) << c.places;
}

TEST(LevelCheck, ASoundLevelPasses) {
    // The wall is turned by 20 degrees, so a rotated wall that stands on the ground and blocks
    // nobody is accepted too.
    EXPECT_EQ(Check(Level(R"([{"center": [-4, 1, 0], "size": [8, 2, 1], "yaw": 20}])")),
              std::vector<std::string>{});
}

TEST(LevelCheck, EveryShippedLevelPasses) {
    auto files = LevelCheckCommand::BuildListFiles(std::filesystem::path(QS_SOURCE_DIR) / "assets");
    // The exact count keeps the loop below from passing on an empty or shortened list. It has to
    // be raised when a level is added, together with the scene counts in the refused-level test
    // further down.
    EXPECT_EQ(files.size(), 31u);
    for (const auto& file : files)
        EXPECT_EQ(LevelCheckCommand::CheckFile(file), std::vector<std::string>{}) << file;
}

TEST(LevelCheck, TheCommandReportsEachFileAndFailsOnAnyProblem) {
    auto dir = std::filesystem::path(QS_BINARY_DIR) / "level-check-test";
    std::filesystem::create_directories(dir);
    // The shipped framing also wants the ground under the HUD walled off.
    const std::string band = R"([{"center": [0, 1, 13.3], "size": [18, 2, 3.4]}])";
    // The band runs from z 13.3 - 1.7 = 11.6 to 15 over the full width of 18, and leaves the
    // default guard at z 10 outside it. Each stream is a temporary that closes at the end of its
    // statement, so the files are complete before the command reads them.
    std::ofstream(dir / "good.json") << Level(band);
    std::ofstream(dir / "bad.json") << Level(band, R"([{"position": [12, 0, 10]}])");
    std::ofstream(dir / "open.json") << Level();
    std::ostringstream out;
    EXPECT_EQ(LevelCheckCommand::Run({(dir / "good.json").string()}, out), 0);
    EXPECT_EQ(out.str(), "ok good.json\n1 of 1 levels pass\n");
    // Run appends to the stream it is given, so the text is cleared before each further run.
    out.str("");
    // One refused file is enough for exit code 1, even though the other passes, and the files are
    // reported in the order given.
    EXPECT_EQ(LevelCheckCommand::Run({(dir / "good.json").string(), (dir / "bad.json").string()}, out), 1);
    EXPECT_EQ(out.str(),
              "ok good.json\n"
              "level: bad.json.guards[0].position: the guard (12, 10) is off the ground (18 x 30)\n"
              "refused bad.json (1 problem)\n"
              "1 of 2 levels pass\n");
    out.str("");
    // ASoundLevelPasses has no wall under the HUD either and still passes, as it calls the level
    // check directly. The framing rule applies on the command's way of checking a file.
    EXPECT_EQ(LevelCheckCommand::Run({(dir / "open.json").string()}, out), 1);
    EXPECT_EQ(
        out.str(),
        "level: open.json.walls: the ground under the HUD (z above 11.6) is walkable at x -8; wall it off\n"
        "refused open.json (1 problem)\n"
        "0 of 1 levels pass\n");
}

struct RefusedAtLoad : ::testing::Test {
    // The order of these members matters. The engine is given pointers to the store and the input,
    // so they are declared first and destroyed after it, and the reference needs the engine to
    // exist already.
    KeyValueStore store;
    InputSystem input;
    std::unique_ptr<Engine> made = CreateEngine({.store = &store, .input = &input});
    Engine& engine = *made;
};

TEST_F(RefusedAtLoad, ARefusedLevelSaysSoOnceAndAStandInKeepsTheIndices) {
    // A copy of the levels with level 2's guard walled in.
    auto assets = std::filesystem::path(QS_BINARY_DIR) / "refused-level-assets";
    // Leftovers of an earlier run must go, since copy_file as called below fails when its target
    // already exists.
    std::filesystem::remove_all(assets);
    std::filesystem::create_directories(assets / "levels");
    for (const auto& file :
         LevelCheckCommand::BuildListFiles(std::filesystem::path(QS_SOURCE_DIR) / "assets"))
        std::filesystem::copy_file(file, assets / "levels" / file.filename());
    // Has to follow the copying, as it overwrites the copied level 2. The wall is the box from the
    // "guard inside a wall" case, round the default guard at (0, 10).
    std::ofstream(assets / "levels/level2.json", std::ios::trunc)
        << Level(R"([{"center": [0, 1, 10], "size": [4, 2, 4]}])");
    RegisterBuildList(engine, AssetTree({assets}));
    // The 31 level files give 33 entries, two more than there are files. As an ASSERT it also
    // makes sure entry 5 exists before the next line reads it.
    ASSERT_EQ(engine.scenes().sceneCountInBuildSettings(), 33);
    EXPECT_EQ(engine.scenes().entry(5).name, "Level3");
    // The menu offers as many levels as there are files.
    EXPECT_EQ(RegularLevelCount(engine), 30);

    // Starts after the build list is registered, so what is counted below was logged by the scene
    // load and the frames after it.
    LogCapture log;
    engine.scenes().LoadScene(kTutorialScene + 2);
    // Five seconds of game time, so that a report repeated from frame to frame would show up in
    // the count.
    for (int i = 0; i < 300; ++i)
        engine.Frame(1.f / 60);
    ASSERT_EQ(log.Count(LogLevel::Error, ""), 1) << log.lines().front().second;
    EXPECT_EQ(log.lines().front().second, "level: level2.json is refused: level2.json.guards[0].position: "
                                          "the guard (0, 10) is inside walls[0]; an "
                                          "empty level stands in for it");
    EXPECT_TRUE(engine.FindObjectsWithTag("Enemy").empty());
    ASSERT_NE(engine.Find("Player"), nullptr);
}

} // namespace
} // namespace qs::test
