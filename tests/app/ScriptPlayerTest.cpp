/*
 * Feeds script text straight to ScriptPlayer::Parse and checks the commands or the error message
 * that come out, without running the game. Parse returns an optional list: commands in script
 * order on success, or nothing, with the reason in the caller's string. One test moves such a list
 * into a player and asks it for the time of each frame. The rest are mostly tables pairing one
 * input with one exact result, so rewording a message in the parser means changing it here too.
 */
#include "app/ScriptPlayer.h"

#include <gtest/gtest.h>

namespace qs::test {
namespace {

TEST(ScriptPlayer, ParsesEveryCommandAndSkipsCommentsAndBlankLines) {
    std::string error;
    auto commands = ScriptPlayer::Parse("# walk\n\npress 10 20\nmove world 1 0 -2  # aim\nhold 30\nrelease\n"
                                        "click Next Button\nwait 0\nback\n",
                                        error);
    ASSERT_TRUE(commands) << error;
    ASSERT_EQ(commands->size(), 7u);
    using Kind = ScriptCommand::Kind;
    EXPECT_EQ((*commands)[0].kind, Kind::Press);
    // A screen point has only x and y and leaves z at 0; a `world` point fills all three.
    EXPECT_EQ((*commands)[0].point, Vector3(10, 20, 0));
    EXPECT_TRUE((*commands)[1].world);
    EXPECT_EQ((*commands)[1].point, Vector3(1, 0, -2));
    EXPECT_EQ((*commands)[2].frames, 30);
    EXPECT_EQ((*commands)[3].kind, Kind::Release);
    // The name runs to the end of the line, spaces included, so it needs no quotes.
    EXPECT_EQ((*commands)[4].name, "Next Button");
    // `wait 0` is the sixth command but stands on the eighth line: comments and blank lines still
    // count, so a reported line matches the script as written.
    EXPECT_EQ((*commands)[5].line, 8);
    EXPECT_EQ((*commands)[6].kind, Kind::Back);
}

TEST(ScriptPlayer, FrameTimesGiveEachFrameItsDeltaAndALineSharesAFrame) {
    std::string error;
    auto commands = ScriptPlayer::Parse("dt 0.02*3 0.5  # frames 1-4\nwait 3\npress 1 2; release  # frame 4\n"
                                        "dt 0\nback\nnow 2026-05-02T10:00:00Z\n",
                                        error);
    ASSERT_TRUE(commands) << error;
    ASSERT_EQ(commands->size(), 7u);
    // The flag sits on the earlier command of a pair and says that the next one belongs to the
    // same frame. The last command on the line therefore has it unset.
    EXPECT_TRUE((*commands)[2].sameFrame);
    EXPECT_FALSE((*commands)[3].sameFrame);
    EXPECT_EQ((*commands)[3].line, 3);
    // The list is moved from here, so checks on the commands themselves have to come before this.
    ScriptPlayer player(std::move(*commands));
    ASSERT_TRUE(player.givesFrameTimes());
    // The `now` line comes last in the script and still sets the clock the run starts with.
    EXPECT_EQ(player.startClock(), "2026-05-02T10:00:00Z");
    // Given times start at frame 1, so frame 0 has none. `0.02*3` covers frames 1 to 3 and `0.5`
    // frame 4; the later `dt 0` carries on at frame 5 instead of starting over. That 0 is a given
    // time, unlike the empty value at frame 6, past the last one.
    const std::optional<float> expected[] = {std::nullopt, 0.02f, 0.02f, 0.02f, 0.5f, 0.f, std::nullopt};
    for (int frame = 0; frame < 7; ++frame)
        EXPECT_EQ(player.FrameSeconds(frame), expected[frame]) << "frame " << frame;
    // A script without times leaves every frame to the platform.
    auto plain = ScriptPlayer::Parse("press 1 2\nrelease\n", error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(ScriptPlayer(std::move(*plain)).givesFrameTimes());
}

TEST(ScriptPlayer, BadLinesNameTheLineAndWhatIsWrong) {
    // The frame limit is on the sum over all dt lines: 60000000 + 40000001 is 100000001, one too
    // many, though neither line exceeds it alone. The error names the line that crosses the limit.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"jump 1 2", "line 1: unknown command \"jump\""},
        {"wait 1\npress 10", "line 2: expected two numbers (screen x y)"},
        {"press x 10", "line 1: \"x\" is not a number"},
        {"move world 1 2", "line 1: expected three numbers after world"},
        {"wait -3", "line 1: expected a frame count of 0 or more"},
        {"wait", "line 1: expected a frame count of 0 or more"},
        {"release now", "line 1: unexpected \"now\" at the end"},
        {"click", "line 1: expected the name of a button's object"},
        {"back twice", "line 1: unexpected \"twice\" at the end"},
        {"dt", "line 1: expected frame times in seconds after dt"},
        {"dt 0.016 -0.01", "line 1: \"-0.01\" is not a frame time from 0 to 1 s (SECONDS or SECONDS*FRAMES)"},
        {"dt 2", "line 1: \"2\" is not a frame time from 0 to 1 s (SECONDS or SECONDS*FRAMES)"},
        {"dt nan", "line 1: \"nan\" is not a frame time from 0 to 1 s (SECONDS or SECONDS*FRAMES)"},
        {"dt 0.016*0", "line 1: \"0.016*0\": expected a frame count of 1 or more after '*'"},
        {"dt 0.016*x", "line 1: \"0.016*x\": expected a frame count of 1 or more after '*'"},
        {"dt 0.016*60000000\ndt 0.016*40000001", "line 2: the dt lines give more than 100000000 frames"},
        {"press 1 2; wait 3", "line 1: only press, move, release and back can share a frame with ';'"},
        {"press 1 2;", "line 1: an empty command between ';'"},
        {"release; jump", "line 1: unknown command \"jump\""},
        {"now", "line 1: expected the device clock's start, e.g. 2026-03-14T09:30:00Z"},
        {"now soon",
         "line 1: not a date and time, not \"soon\" (expected a date-time such as 2026-03-14T09:30:00)"},
        {"finger", "line 1: expected a finger number or cancel after finger"},
        {"finger thumb down 1 2", "line 1: expected a finger number or cancel after finger"},
        {"finger 1 hover 1 2", "line 1: expected down X Y, move X Y or up after finger 1"},
        {"finger 1 down 5", "line 1: expected two numbers (screen x y)"},
        {"finger 1 up 5 5", "line 1: unexpected \"5\" at the end"},
        {"finger cancel 2", "line 1: unexpected \"2\" at the end"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by the one before cannot pass for this one's.
        std::string error;
        EXPECT_FALSE(ScriptPlayer::Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(ScriptPlayer, EveryCommandParsesFromItsDocumentedFormAndOnlyPointerOnesShareALine) {
    using Kind = ScriptCommand::Kind;
    // `sharesFrame` tells whether the command may follow another after ';'. `hold` has no kind of
    // its own and parses as a Wait, and the finger commands need a line to themselves although
    // they are pointer input.
    struct Case {
        const char* command;
        Kind kind;
        bool sharesFrame;
    } cases[] = {
        {"press 183 673", Kind::Press, true},
        {"press world 4 0 0", Kind::Press, true},
        {"move 356 476", Kind::Move, true},
        {"release", Kind::Release, true},
        {"wait 30", Kind::Wait, false},
        {"hold 120", Kind::Wait, false},
        {"click Next Button", Kind::Click, false},
        {"ads admob rewarded dup-reward", Kind::Ads, false},
        {"back", Kind::Back, true},
        {"dt 0.0166667*30 0.0171", Kind::FrameTimes, false},
        {"now 2026-05-02T10:00:00Z", Kind::Clock, false},
        {"finger 1 down 183 673", Kind::Finger, false},
        {"finger 2 move world 4 0 0", Kind::Finger, false},
        {"finger 2 up", Kind::Finger, false},
        {"finger cancel", Kind::Finger, false},
        {"screen 1080 2400", Kind::ScreenSize, false},
    };
    for (const Case& c : cases) {
        std::string error;
        auto alone = ScriptPlayer::Parse(c.command, error);
        // Stops the test here, since `front()` below needs a list with something in it.
        ASSERT_TRUE(alone) << c.command << ": " << error;
        ASSERT_EQ(alone->size(), 1u) << c.command;
        EXPECT_EQ(alone->front().kind, c.kind) << c.command;
        error.clear();
        // `release` may itself share a frame, so the result depends on the second command alone:
        // `release; back` parses, `release; wait 30` does not.
        const std::string line = std::string("release; ") + c.command;
        EXPECT_EQ(ScriptPlayer::Parse(line, error).has_value(), c.sharesFrame) << line << ": " << error;
    }
}

TEST(ScriptPlayer, EveryNumberIsReadWholeAndFinite) {
    // 1e60 fits a double but not a float, whose largest value is about 3.4e38, and 99999999999 is
    // beyond a 32-bit int. For screen points the message depends on the position: a bad first
    // number is quoted, as in `press inf 5`, while a bad second one counts as missing, as in `move
    // 10 inf`.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"press inf 5", "line 1: \"inf\" is not a number"},
        {"press nan 5", "line 1: \"nan\" is not a number"},
        {"press 1e60 5", "line 1: \"1e60\" is not a number"},
        {"press 0x10 5", "line 1: \"0x10\" is not a number"},
        {"move 10 y", "line 1: expected two numbers (screen x y)"},
        {"screen 10 960", "line 1: expected the screen's width and height in pixels, 90 to 8192 each"},
        {"screen 1080 2400.5", "line 1: expected the screen's width and height in pixels, 90 to 8192 each"},
        {"move 10 inf", "line 1: expected two numbers (screen x y)"},
        {"press world 1 nan 2", "line 1: expected three numbers after world"},
        {"hold 2.5", "line 1: expected a frame count of 0 or more"},
        {"wait 99999999999", "line 1: expected a frame count of 0 or more"},
        {"dt 0.016*1.5", "line 1: \"0.016*1.5\": expected a frame count of 1 or more after '*'"},
        {"dt +-0.01", "line 1: \"+-0.01\" is not a frame time from 0 to 1 s (SECONDS or SECONDS*FRAMES)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptPlayer::Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    // A leading '+' reads as the number itself, as it always has for points.
    std::string error;
    // Only a single sign is accepted; `+-0.01` in the table above is refused.
    auto signed_ = ScriptPlayer::Parse("press +10 20\nwait +2", error);
    ASSERT_TRUE(signed_) << error;
    EXPECT_EQ((*signed_)[0].point, Vector3(10, 20, 0));
    EXPECT_EQ((*signed_)[1].frames, 2);
}

} // namespace
} // namespace qs::test
