// End-to-end runs of the game binary, headless, read back through the trace.

#include "tests/app/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using qs::test::RunResult;

// Each test works in a temporary directory named after it, which starts with an empty data folder.
// Runs within one test share that folder, so progress stored by one Play is there for the next
// unless the test deletes it.
class HeadlessRun : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("qs-run-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game on the shared data folder and returns its exit code, output and parsed trace.
    // The command goes through the shell, which splits args at spaces. A second run in the same
    // test passes its own trace name to keep the first trace; out.txt is overwritten each time,
    // but its text is already in the result.
    RunResult Play(const std::string& args, const std::string& traceName = "trace.jsonl") {
        fs::path trace = dir / traceName;
        std::string cmd = std::string(QS_GAME_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                          " --trace " + trace.string() + " " + args;
        return qs::test::RunGame(cmd, trace, dir / "out.txt");
    }

    static std::string Level(const std::string& name) {
        return (fs::path(QS_SOURCE_DIR) / "assets/levels" / name).string();
    }
    // The end-of-level jingles: sounds played on the music source.
    static std::vector<json> Jingles(const RunResult& run) {
        std::vector<json> out;
        for (auto& s : run.Events("sound"))
            if (s["source"] == "Music")
                out.push_back(s);
        return out;
    }
    static std::string Script(const std::string& name) {
        return (fs::path(QS_SOURCE_DIR) / "tests/app/scripts" / name).string();
    }
};

TEST_F(HeadlessRun, AChaseAroundTheWallWinsTheLevel) {
    RunResult run =
        Play("--frames 400 --level " + Level("test_wall.json") + " --script " + Script("win_wall.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto kills = run.Events("kill");
    ASSERT_EQ(kills.size(), 1u);
    auto wins = run.Events("win");
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0]["coins"], 200); // untouched: full health
    auto panels = run.Events("win_panel");
    ASSERT_EQ(panels.size(), 1u);
    // The panel opens two seconds after the win. The tolerance of 0.02 s is a little more than one
    // frame at 60 frames a second.
    EXPECT_NEAR(panels[0]["t"].get<double>() - wins[0]["t"].get<double>(), 2.0, 0.02);
    // The store may be written several times in a run, so one line that sets Tutorial to true is
    // enough, wherever it comes.
    bool tutorialStored = false;
    for (auto& s : run.Events("store"))
        tutorialStored |= s["key"] == "Tutorial" && s["value"] == "true";
    EXPECT_TRUE(tutorialStored);
    EXPECT_EQ(run.Events("diamond_collected").size(), 1u);
    // The victory jingle plays on the music source at the win.
    auto jingles = Jingles(run);
    ASSERT_EQ(jingles.size(), 1u);
    EXPECT_EQ(jingles[0]["clip"], "Victory");
    // Equal frames tie the jingle to the win itself and not to the panel that opens later.
    EXPECT_EQ(jingles[0]["frame"], wins[0]["frame"]);
}

TEST_F(HeadlessRun, ASecondFingerDoesNotSteerAndACancelledTouchEndsTheHold) {
    struct Case {
        const char* script;
        size_t kills;
    } cases[] = {{"two_fingers_wall.txt", 1}, {"cancel_touch_wall.txt", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult run = Play("--frames 400 --level " + Level("test_wall.json") + " --script " + Script(c.script));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.Events("kill").size(), c.kills);
        EXPECT_EQ(run.Events("input_finger_down").size(), c.kills ? 2u : 1u);
    }
}

TEST_F(HeadlessRun, NextOnTheWinPanelClickedByNameLoadsTheFirstLevel) {
    RunResult run =
        Play("--frames 330 --level " + Level("test_wall.json") + " --script " + Script("win_then_next.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.Events("win_panel").size(), 1u);
    auto scenes = run.Events("scene_loaded");
    // The first load is the level given on the command line, the second is where Next leads.
    ASSERT_EQ(scenes.size(), 2u);
    // The win marked the tutorial done, so the way on is regular level 1.
    EXPECT_EQ(scenes[1]["index"], 3);
    EXPECT_GT(scenes[1]["frame"].get<int>(), run.Events("win_panel")[0]["frame"].get<int>());
}

TEST_F(HeadlessRun, StandingInTheConeIsShotDownOnTheEleventhHit) {
    RunResult run =
        Play("--frames 1000 --level " + Level("test_wall.json") + " --script " + Script("lose_wall.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto shots = run.Events("shot");
    // Stops the test here if there are too few shots, since shots[10] is read below.
    ASSERT_GE(shots.size(), 11u);
    auto damage = run.Events("damage");
    // Ten hits take the health down to 0 without killing. The eleventh shot finds it at 0 and
    // causes the death, and it writes no damage line of its own: hence 10 damage lines, and a
    // death on the frame of shots[10].
    ASSERT_EQ(damage.size(), 10u);
    EXPECT_EQ(damage.back()["health"], 0);
    auto deaths = run.Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["frame"], shots[10]["frame"]);
    EXPECT_EQ(run.Events("revive_panel").size(), 1u);
    EXPECT_TRUE(run.Events("win").empty());
    // The loss plays the failed jingle.
    auto jingles = Jingles(run);
    ASSERT_EQ(jingles.size(), 1u);
    EXPECT_EQ(jingles[0]["clip"], "Failed");
    EXPECT_EQ(jingles[0]["frame"], deaths[0]["frame"]);
    // Shots come a second of pursuit apart.
    for (size_t i = 1; i < 10; ++i)
        EXPECT_NEAR(shots[i]["t"].get<double>() - shots[i - 1]["t"].get<double>(), 1.0, 0.05);
}

TEST_F(HeadlessRun, WithoutADisplayTheGameSaysSoAndPointsToHeadless) {
    fs::path trace = dir / "trace.jsonl";
    // The three variables are removed from the child's environment only, so the test gives the
    // same result on a desktop and on a machine without a screen. The command is built by hand
    // because Play would add --headless. No --trace is passed either, so the trace read back is
    // empty and the checks rest on the exit code and the output.
    RunResult run = qs::test::RunGame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                          std::string(QS_GAME_BINARY) + " --mute --frames 30 --data-dir " +
                                          (dir / "data").string() + " --level " + Level("test_wall.json"),
                                      trace, dir / "out.txt");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("no display to open a window on"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
}

// The window test runs the same script and expects the same.
TEST_F(HeadlessRun, RetryIsPressedAtItsScreenPointAsInTheWindow) {
    RunResult run = Play("--frames 1000 --level " + Level("test_wall.json") + " --script " +
                         Script("retry_by_point.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.Events("revive_panel").size(), 1u);
    auto presses = run.Events("input_press");
    // The second press is the one on the button, and its frame is compared with the scene load
    // below.
    ASSERT_EQ(presses.size(), 2u);
    auto scenes = run.Events("scene_loaded");
    ASSERT_GE(scenes.size(), 2u) << "\"No, thanks\" at 270 265 did not give up";
    // Giving up goes to the main menu.
    EXPECT_EQ(scenes[1]["index"], 1);
    // The menu must load on the very next frame: a press on frame 500 means a load on frame 501. A
    // later load could come from something other than the press.
    EXPECT_EQ(scenes[1]["frame"].get<int>(), presses[1]["frame"].get<int>() + 1);
}

// The window test runs the same script and expects the same.
TEST_F(HeadlessRun, NoThanksOnTheWinPanelIsPressedAtItsScreenPointAsInTheWindow) {
    RunResult run = Play("--frames 700 --level " + Level("test_wall.json") + " --script " +
                         Script("win_then_no_thanks_by_point.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.Events("win_panel").size(), 1u);
    auto presses = run.Events("input_press");
    ASSERT_EQ(presses.size(), 2u);
    auto scenes = run.Events("scene_loaded");
    ASSERT_GE(scenes.size(), 2u) << "\"No, thanks\" at 270 230 did not go to the menu";
    EXPECT_EQ(scenes[1]["index"], 1);
    // As with giving up after a loss, the load follows the press by exactly one frame, which ties
    // it to this press.
    EXPECT_EQ(scenes[1]["frame"].get<int>(), presses[1]["frame"].get<int>() + 1);
}

// The pause is a player action a script reaches by name: while the panel is open the level's clock
// stands still, Back closes it (and does not leave the level), and the chase then ends in the same
// kill as without the pause, only later by the frames the pauses held.
TEST_F(HeadlessRun, APauseHoldsTheLevelAndTheChaseGoesOnAfterIt) {
    RunResult straight =
        Play("--frames 400 --level " + Level("test_wall.json") + " --script " + Script("win_wall.txt"), "straight.jsonl");
    RunResult paused =
        Play("--frames 560 --level " + Level("test_wall.json") + " --script " + Script("pause_wall.txt"));
    ASSERT_EQ(paused.exitCode, 0) << paused.output;
    auto pauses = paused.Events("pause");
    ASSERT_EQ(pauses.size(), 4u);
    const bool opens[] = {true, false, true, false};
    for (size_t i = 0; i < pauses.size(); ++i)
        EXPECT_EQ(pauses[i]["open"], opens[i]) << i;
    // The first pause: open for the 120 frames of its wait, its clock standing still.
    const int held = pauses[1]["frame"].get<int>() - pauses[0]["frame"].get<int>();
    EXPECT_EQ(held, 121);
    EXPECT_EQ(pauses[1]["t"], pauses[0]["t"]);
    ASSERT_EQ(straight.Events("kill").size(), 1u);
    ASSERT_EQ(paused.Events("kill").size(), 1u);
    const json kill = paused.Events("kill")[0];
    EXPECT_EQ(kill["t"], straight.Events("kill")[0]["t"]) << "the same kill, at the same game time";
    const int heldAgain = pauses[3]["frame"].get<int>() - pauses[2]["frame"].get<int>();
    EXPECT_EQ(kill["frame"].get<int>(), straight.Events("kill")[0]["frame"].get<int>() + held + heldAgain);
    EXPECT_EQ(paused.Events("win")[0]["coins"], 200);
    // The switches are the menu's sound settings.
    int musicWrites = 0;
    for (auto& s : paused.Events("store"))
        musicWrites += s["key"] == "Music";
    EXPECT_EQ(musicWrites, 2);
}

TEST_F(HeadlessRun, TheTutorialIsClearedAndTheNextStartGoesToLevelOne) {
    RunResult first = Play("--frames 700 --scene 2 --script " + Script("tutorial_clear.txt"));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(first.Events("kill").size(), 2u);
    ASSERT_EQ(first.Events("win").size(), 1u);
    int coins = first.Events("win")[0]["coins"];

    // Progress survives the restart: from the boot scene, the menu's Play now leads to the first
    // regular level.
    // No ads: a later launch's app-open ad would cover Play for most of the run.
    RunResult second =
        Play("--frames 600 --scene 0 --no-ads --script " + Script("boot_to_level.txt"), "second.jsonl");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    auto scenes = second.Events("scene_loaded");
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[1]["index"], 1);
    EXPECT_EQ(scenes[2]["index"], 3);
    EXPECT_TRUE(second.HasLog("debug", "store: opened"));
    EXPECT_GT(coins, 0);
}

TEST_F(HeadlessRun, BackLeavesTheLevelForTheMenuAndTheMenuAsksBeforeQuitting) {
    RunResult run = Play("--frames 2000 --scene 0 --script " + Script("back_to_menu.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto scenes = run.Events("scene_loaded");
    // Boot, menu, tutorial and menu again. The last two are checked, since they show that Back
    // left the level.
    ASSERT_EQ(scenes.size(), 4u);
    EXPECT_EQ(scenes[2]["index"], 2);
    EXPECT_EQ(scenes[3]["index"], 1);
    // QUIT ended the run long before its frames were up.
    auto end = run.Events("run_end");
    ASSERT_EQ(end.size(), 1u);
    // The run was allowed 2000 frames, so ending below 1500 means that it was ended from inside
    // and did not run out.
    EXPECT_LT(end[0]["frames"].get<int>(), 1500);
}

TEST_F(HeadlessRun, BackClosesTheOpenMenuPanelBeforeAskingToQuit) {
    RunResult run = Play("--frames 3000 --scene 0 --no-ads --script " + Script("back_closes_panels.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto scenes = run.Events("scene_loaded");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["index"], 1);
    // QUIT ended the run long before its frames were up.
    auto end = run.Events("run_end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_LT(end[0]["frames"].get<int>(), 2000);
}

// A named click acts only where a tap at the button's centre would; otherwise it waits, then fails.
TEST_F(HeadlessRun, ANamedClickActsOnlyWhereATapAtItsCentreWould) {
    // The frame of the first menu-button press that reported this button.
    auto clicked = [](const RunResult& run, const std::string& button) {
        for (auto& e : run.Events("analytics"))
            if (e.value("eventId", "") == button)
                return e["frame"].get<int>();
        return -1;
    };
    struct Case {
        const char* what;
        std::string script;
        std::string args;
        int exitCode;
        std::function<void(const RunResult&)> check;
    };
    const Case cases[] = {
        // Before the menu's first frame every panel is still up, the shop's price not yet set.
        {"a shop never opened has nothing to buy", "click BuyButton\n", "--scene 1 --no-ads", 3,
         [](const RunResult& run) {
             EXPECT_TRUE(run.HasLog("error", "script: line 1: no active, interactable button on an object named "
                                             "\"BuyButton\" after waiting 600 frames (it is inactive"))
                 << run.output;
             for (auto& s : run.Events("store"))
                 EXPECT_NE(s["key"], "TotalPlayerPlayerUnlock") << "a character was bought";
         }},
        // The ad closes itself once it has run; only then can the wheel's close button be reached.
        {"a rewarded ad covers the wheel's close button",
         "click Accept\nclick AdCloseButton\nclick SpinButton\nclick FreeSpinButton\nclick SpinAdButton\n"
         "wait 30\nclick CloseButton\n",
         "--scene 0 --device-memory 2000 --ads-fill 1 --ads-latency 0.1", 0,
         [&clicked](const RunResult& run) {
             int closed = -1;
             for (auto& e : run.Events("ad_closed"))
                 if (e["format"] == "rewarded")
                     closed = e["frame"].get<int>();
             ASSERT_GT(closed, 0) << "no rewarded ad was shown";
             EXPECT_GT(clicked(run, "CloseButton"), closed) << "the close button was clicked under the ad";
         }},
        {"the menu's first frames: the click waits until the menu is as it is shown",
         "click ShopButton\nclick CloseButton\n", "--scene 1 --no-ads", 0,
         [&clicked](const RunResult& run) { EXPECT_GT(clicked(run, "CloseButton"), 0) << run.output; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        fs::path script = dir / "script.txt";
        std::ofstream(script) << c.script;
        RunResult run = Play("--frames 2500 " + c.args + " --script " + script.string());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        c.check(run);
    }
}

TEST_F(HeadlessRun, ASeedReplaysExactly) {
    // Turns a trace into comparable text. Log lines are left out because they can carry paths, and
    // the two runs write to different trace files.
    auto strip = [](const RunResult& run) {
        std::vector<std::string> lines;
        for (auto& line : run.trace)
            if (line["event"] != "log")
                lines.push_back(line.dump());
        return lines;
    };
    RunResult a = Play("--frames 600 --seed 7 --scene 3", "a.jsonl");
    // The first run may have stored progress. With the folder emptied, both runs start from the
    // same state and the seed is the only thing that decides how they go.
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    RunResult b = Play("--frames 600 --seed 7 --scene 3", "b.jsonl");
    ASSERT_EQ(a.exitCode, 0);
    // Compares every remaining line in order, so one event more, less or on another frame fails
    // the test.
    EXPECT_EQ(strip(a), strip(b));
}

TEST_F(HeadlessRun, BadInputIsReportedWithWhatAndWhere) {
    {
        // The second line gives press a single number where two are needed. The stream is a
        // temporary that closes at the end of the statement, so the game sees the whole file.
        std::ofstream(dir / "bad.txt") << "wait 2\npress 10\n";
        RunResult run = Play("--frames 10 --script " + (dir / "bad.txt").string());
        // Exit code 2 is what the game gives for input it refuses, here and in the command-line
        // tests below.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find("line 2: expected two numbers"), std::string::npos) << run.output;
    }
    {
        // The level parses as JSON, but its player position has two numbers instead of three. The
        // error must give the path to that field, not just the file.
        std::ofstream(dir / "bad.json") << R"({"ground":{"size":[18,30]},"player":{"position":[0,0]}})";
        RunResult run = Play("--frames 10 --level " + (dir / "bad.json").string());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find("bad.json.player.position: expected an array of 3 numbers"),
                  std::string::npos)
            << run.output;
    }
    {
        // A store file that is not a store is moved aside; the game starts fresh and keeps the bytes.
        std::ofstream(dir / "data" / "prefs.sqlite") << "not a database at all";
        // Unlike the two cases above, a damaged store does not stop the run: the exit code is 0
        // and the problem goes to the error log.
        RunResult run = Play("--frames 30 --scene 2");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.HasLog("error", "is not a usable store"));
        int moved = 0;
        // A position of 0 means that the name starts with the prefix; whatever follows it is not
        // checked. Exactly one such file may exist.
        for (auto& entry : fs::directory_iterator(dir / "data"))
            moved += entry.path().filename().string().find("prefs.sqlite.broken-") == 0;
        EXPECT_EQ(moved, 1);
    }
}

// The example of docs/script.md, read from the doc itself: its first press comes before the scene is
// built, so it waits for the scene instead of being lost.
TEST_F(HeadlessRun, TheScriptDocsExamplePlaysEveryCommand) {
    std::ifstream doc(fs::path(QS_SOURCE_DIR) / "docs/script.md");
    std::string line, example;
    bool inside = false;
    while (std::getline(doc, line)) {
        // Only a line of exactly three backquotes opens or closes a block. The fences themselves
        // are skipped, and the lines of all such blocks are joined into one script.
        if (line == "```") {
            inside = !inside;
            continue;
        }
        if (inside)
            example += line + "\n";
    }
    // Guards against a doc whose example moved or changed its fences: an empty script would
    // otherwise run and fail less clearly further down.
    ASSERT_NE(example.find("press world"), std::string::npos);
    std::ofstream(dir / "example.txt") << example;
    RunResult run = Play("--frames 500 --level " + Level("test_wall.json") + " --script " +
                         (dir / "example.txt").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Both presses and both releases must reach the game, including the press given before the
    // scene is built.
    EXPECT_EQ(run.Events("input_press").size(), 2u);
    EXPECT_EQ(run.Events("input_release").size(), 2u);
    EXPECT_EQ(run.Events("win").size(), 1u);
    EXPECT_FALSE(run.HasLog("error", "script:"));
    // Frames count from 1; only what start-up writes before the first frame has frame 0.
    int last = 0;
    bool started = false;
    // Frame numbers may repeat but not fall: 0, 0, 1, 1, 2 passes, while 0, 1, 0 fails. Once a
    // frame above 0 has been seen, a line with frame 0 is an error.
    for (auto& l : run.trace) {
        int frame = l["frame"];
        EXPECT_GE(frame, last) << l.dump();
        started |= frame > 0;
        EXPECT_TRUE(frame > 0 || !started) << l.dump();
        last = frame;
    }
}

// One script and how its run must end. The name labels the case in a failure message.
struct WaitCase {
    const char* name;
    const char* script;
    int exitCode;
    const char* error; // expected on the error log, or nullptr for none
};

TEST_F(HeadlessRun, ACommandWaitsUntilItCanActOrTheRunFailsNamingItsLine) {
    const WaitCase cases[] = {
        // TRY IT only appears with the win panel, 2 s after the win: the click waits for it.
        {"click waits for its button", "press world 0 1 6\nrelease\nclick PlayerUnlockButton\nwait 5\n", 0,
         nullptr},
        {"no such button", "wait 2\nclick NoSuchButton\nwait 5\n", 3,
         "script: line 2: no active, interactable button on an object named \"NoSuchButton\" after waiting"},
    };
    // All cases use the same script file and data folder; the script is rewritten before each run.
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / "wait.txt") << c.script;
        RunResult run = Play("--frames 1000 --level " + Level("test_wall.json") + " --script " +
                             (dir / "wait.txt").string());
        // A script that fails while it plays gives 3, apart from the 2 for a script that cannot be
        // read.
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        if (c.error) {
            EXPECT_TRUE(run.HasLog("error", c.error)) << run.output;
            auto end = run.Events("run_end");
            ASSERT_EQ(end.size(), 1u);
            // The run stops when the script fails instead of playing on without it.
            EXPECT_LT(end[0]["frames"].get<int>(), 1000);
        } else {
            auto scenes = run.Events("scene_loaded");
            // The level itself and the scene the button leads to, so the click did act once the
            // button appeared.
            ASSERT_EQ(scenes.size(), 2u);
            EXPECT_EQ(scenes[1]["index"], 3);
        }
    }
}

// Command-line mistakes get one short line saying what was expected, and the run does not start.
TEST_F(HeadlessRun, CommandLineMistakesAreRefusedWithAShortClearError) {
    fs::create_directories(dir / "a-directory");
    struct Case {
        std::string args, error;
    } cases[] = {
        {"--frames abc", "--frames: expected a whole number from 0 to 2147483647, not \"abc\""},
        {"--frames 10 --seed -1",
         "--seed: expected a whole number from 0 to 18446744073709551615, not \"-1\""},
        {"--frames 10 --seed 18446744073709551616", "not \"18446744073709551616\""},
        {"--frames 10 --screenshot " + (dir / "shot.png").string(),
         "--screenshot: the headless run draws nothing"},
        {"--frames 10 --script " + (dir / "a-directory").string(), "is a directory, not a script"},
        {"--frames 10 --script /dev/zero", "script: /dev/zero: larger than 4 MiB, not a script"},
        {"--frames 10 --screen 1080", "--screen: expected WxH, e.g. 1080x2400, not \"1080\""},
        {"--frames 10 --screen 50x960", "--screen width: expected a whole number from 90 to 8192, not \"50\""},
        {"--frames 10 --safe-area 10,20,30", "--safe-area: expected TOP,BOTTOM,LEFT,RIGHT in pixels"},
        {"--frames 10 --safe-area 10,20,x,0",
         "--safe-area left: expected a whole number from 0 to 4096, not \"x\""},
        {"--frames 10 --dpi 0", "--dpi: expected a whole number from 50 to 1000, not \"0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string cmd =
            std::string(QS_GAME_BINARY) + " --headless --data-dir " + (dir / "data").string() + " " + c.args;
        RunResult run = qs::test::RunGame(cmd, dir / "none.jsonl", dir / "out.txt");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find(c.error), std::string::npos) << run.output;
        EXPECT_LT(run.output.size(), 300u) << run.output;
    }
    // The highest seed is a seed like any other.
    RunResult top = Play("--frames 5 --seed 18446744073709551615");
    EXPECT_EQ(top.exitCode, 0) << top.output;
}

// A trace, screenshot or other output aimed at the store, its journals or an input is refused before
// anything is written, so the progress won before stays.
TEST_F(HeadlessRun, AnOutputThatWouldDestroyTheStoreOrAnInputIsRefused) {
    RunResult win =
        Play("--frames 400 --level " + Level("test_wall.json") + " --script " + Script("win_wall.txt"));
    ASSERT_EQ(win.exitCode, 0) << win.output;
    fs::path store = dir / "data" / "prefs.sqlite";
    ASSERT_TRUE(fs::exists(store));
    std::ofstream(dir / "walk.txt") << "wait 2\n";
    fs::create_hard_link(store, dir / "linked");
    struct Case {
        fs::path output;
        const char* what;
    } cases[] = {
        {store, "is the progress store"},
        {dir / "data" / "." / "prefs.sqlite-wal", "is the progress store's wal file"},
        {store.string() + "-shm", "is the progress store's shm file"},
        {store.string() + "-journal", "is the progress store's journal file"},
        {dir / "linked", "is the progress store"},
        {dir / "walk.txt", "is the --script file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output.string());
        std::string cmd = std::string(QS_GAME_BINARY) + " --headless --frames 5 --data-dir " +
                          (dir / "data").string() + " --script " + (dir / "walk.txt").string() + " --trace " +
                          c.output.string();
        RunResult run = qs::test::RunGame(cmd, dir / "none.jsonl", dir / "out.txt");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find(c.what), std::string::npos) << run.output;
    }
    EXPECT_EQ(qs::test::ReadFile(dir / "walk.txt"), "wait 2\n");
    // The coins and the tutorial are still there on the next boot.
    // No ads: a later launch's app-open ad would cover Play for most of the run.
    RunResult next = Play("--frames 600 --scene 0 --no-ads --script " + Script("boot_to_level.txt"), "next.jsonl");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(next.HasLog("debug", "store: opened"));
    auto scenes = next.Events("scene_loaded");
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[2]["index"], 3);
}

} // namespace
