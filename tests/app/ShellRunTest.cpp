// A whole first session, in the real game loop as the app runs it headless: the privacy
// question, the menu, the tutorial behind the tap-to-continue screen, won, and back to
// the menu through the loader. What the analytics services were sent is read back from
// events.jsonl in the data directory.

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/Camera.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qs {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Plays the session one step at a time, each step waiting until its button can be pressed.
struct FirstSession {
    // The steps only move forward, at most one per frame, and Done is what makes the run's stop
    // code end it.
    enum class Step { Accept, Play, Tap, Hunt, LeaveWin, BackOnMenu, Done };
    Step step = Step::Accept;
    // True from the frame that pushes the mouse button down until the next call of Hunt, which
    // lets it go.
    bool pressed = false;
    std::string menuLevelBefore;
    std::string menuLevelAfter;

    // Returns false while the button is missing or inactive, so the caller keeps its step and
    // tries again on the next frame.
    static bool Click(const char* name) {
        Engine& engine = Engine::current();
        GameObject* object = engine.Find(name);
        if (!object || !object->activeInHierarchy())
            return false;
        return engine.GetSystem<UiSystem>()->ClickByName(name);
    }
    static int Scene() { return Engine::current().scenes().GetActiveScene().buildIndex; }
    // A missing object or text gives an empty string, which fails the test's comparison instead of
    // crashing the run.
    static std::string TextOf(const char* name) {
        GameObject* o = Engine::current().Find(name);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "";
    }
    // The menu can be the active scene while this panel still covers it, so the menu steps check
    // both the scene and the panel.
    static bool Loading() {
        GameObject* panel = Engine::current().Find("LoadingPanel");
        return panel && panel->activeInHierarchy();
    }

    // Points the player at the first guard still standing, a press and a release a frame apart.
    void Hunt(int frame) {
        Mouse& mouse = InputSystem::current().mouse();
        // The release comes before the frame check below, or the button would stay down until the
        // next multiple of 20.
        if (pressed) {
            mouse.SetButton(MouseButton::Left, false);
            pressed = false;
            return;
        }
        // A press at frame 40 is released at 41, and the next comes at 60, aimed afresh at where
        // the guard stands by then. The frames between leave the player time to act on it.
        if (frame % 20 != 0)
            return;
        Camera* camera = Camera::main();
        if (!camera)
            return;
        for (GameObject* guard : Engine::current().FindObjectsWithTag("Enemy")) {
            if (!guard->activeInHierarchy())
                continue;
            // The pointer is moved before the button goes down, so the press already has the
            // guard's screen point.
            Vector3 screen = camera->WorldToScreenPoint(guard->transform().position());
            mouse.SetPosition(screen.x, screen.y);
            mouse.SetButton(MouseButton::Left, true);
            pressed = true;
            return;
        }
    }

    void BeforeFrame(int frame) {
        switch (step) {
        case Step::Accept:
            if (Click("Accept"))
                step = Step::Play;
            break;
        case Step::Play:
            if (Scene() == 1 && !Loading()) {
                // Read before the click, which leads away from the menu. If the click is refused,
                // the text is read again on the next frame.
                menuLevelBefore = TextOf("CurrentLevelText");
                if (Click("Play"))
                    step = Step::Tap;
            }
            break;
        case Step::Tap:
            if (Click("TapToContinue"))
                step = Step::Hunt;
            break;
        case Step::Hunt:
            if (Scene() == 2)
                Hunt(frame);
            // Tried on every frame of the hunt, after any mouse input. The click succeeds only
            // once the button is active, and that is how the session learns the level is won.
            if (Click("NoThanksButton"))
                step = Step::LeaveWin;
            break;
        case Step::LeaveWin:
            if (Scene() == 1 && !Loading()) {
                menuLevelAfter = TextOf("CurrentLevelText");
                step = Step::Done;
            }
            break;
        default:
            break;
        }
    }
};

// A file that can't be opened gives an empty list, while a malformed line makes the parser throw
// and so fails the test.
std::vector<json> ReadLines(const fs::path& path) {
    std::vector<json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(json::parse(line));
    return lines;
}

// "Service:what" for each analytics line.
std::vector<std::string> Names(const std::vector<json>& lines) {
    // A line with service Firebase, name level_start and parameter ID "Level 1" becomes
    // "Firebase:level_start ID=Level 1". One without a name uses its kind, as in
    // "GameAnalytics:progression Start Level 1". The lines are const, so a key read here without a
    // contains check must exist: operator[] can't add it.
    std::vector<std::string> out;
    for (auto& l : lines) {
        std::string what = l.contains("name") ? l["name"].get<std::string>() : l["kind"].get<std::string>();
        if (l.contains("parameters"))
            what += " ID=" + l["parameters"]["ID"].get<std::string>();
        if (l.contains("progression"))
            what += " " + l["status"].get<std::string>() + " " + l["progression"].get<std::string>();
        out.push_back(l["service"].get<std::string>() + ":" + what);
    }
    return out;
}

// Whether `wanted` appears in `all` in this order, other lines between allowed.
bool InOrder(const std::vector<std::string>& all, const std::vector<std::string>& wanted) {
    // Index of the next wanted line, and so the number matched so far. Wanting A, B in A, X, B
    // ends at 2 and passes; in B, A it stops at 1 and fails. A line repeated in the wanted list
    // needs as many separate matches.
    size_t i = 0;
    for (auto& line : all)
        if (i < wanted.size() && line == wanted[i])
            ++i;
    return i == wanted.size();
}

class ShellRun : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // Named after the test, so tests running side by side don't delete each other's files.
        dir = fs::path(QS_TEST_TMPDIR) /
              ("shell_run_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Data left by an interrupted run would mean this is no longer a first session.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    FirstSession Run(bool firebase) {
        FirstSession session;
        AppOptions options;
        // A device with memory to spare, so the ads never follow how busy this machine is.
        options.deviceMemoryMiB = 2000;
        options.headless = true;
        options.frames = 3600;
        options.dataDir = (dir / "data").string();
        options.firebase = firebase;
        options.network = "online";
        FrameHooks hooks;
        // Both hooks hold the session by reference, so it has to outlive the call to RunGame.
        hooks.beforeFrame = [&session](int frame) { session.BeforeFrame(frame); };
        // Zero lets the run go on. The -1 tells a finished session from a run that merely used up
        // its frames, which returns 0.
        hooks.stopCode = [&session] { return session.step == FirstSession::Step::Done ? -1 : 0; };
        // An ASSERT can't be used here, because it returns from the function without a value.
        EXPECT_EQ(RunGame(options, hooks), -1)
            << "the session stopped at step " << static_cast<int>(session.step);
        return session;
    }
};

TEST_F(ShellRun, AFirstSessionFromBootToTheWonTutorialAndBackToTheMenu) {
    FirstSession session = Run(true);
    EXPECT_EQ(session.menuLevelBefore, "Tutorial");
    EXPECT_EQ(session.menuLevelAfter, "1");
    auto events = Names(ReadLines(dir / "data" / "events.jsonl"));
    EXPECT_TRUE(
        InOrder(events, {"GameAnalytics:initialize", "Firebase:first_open",
                         "GameAnalytics:progression Start Level 1", "Firebase:level_start ID=Level 1",
                         "GameAnalytics:progression Complete Level 1", "Firebase:level_complete ID=Level 1"}))
        << ::testing::PrintToString(events);
    // InOrder would accept other lines ahead of the first wanted one, so the very first event is
    // checked by itself.
    EXPECT_EQ(events.front(), "GameAnalytics:initialize");
}

TEST_F(ShellRun, WithoutTheFirebaseDependencyNoFirebaseEventIsSent) {
    FirstSession session = Run(false);
    EXPECT_EQ(session.menuLevelAfter, "1");
    auto events = Names(ReadLines(dir / "data" / "events.jsonl"));
    EXPECT_TRUE(InOrder(events, {"GameAnalytics:initialize", "GameAnalytics:progression Start Level 1",
                                 "GameAnalytics:progression Complete Level 1"}))
        << ::testing::PrintToString(events);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and not the whole text.
    for (auto& e : events)
        EXPECT_EQ(e.rfind("Firebase:", 0), std::string::npos) << e;
}

} // namespace
} // namespace qs
