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
    EXPECT_EQ((*commands)[0].point, Vector3(10, 20, 0));
    EXPECT_TRUE((*commands)[1].world);
    EXPECT_EQ((*commands)[1].point, Vector3(1, 0, -2));
    EXPECT_EQ((*commands)[2].frames, 30);
    EXPECT_EQ((*commands)[3].kind, Kind::Release);
    EXPECT_EQ((*commands)[4].name, "Next Button");
    EXPECT_EQ((*commands)[5].line, 8);
    EXPECT_EQ((*commands)[6].kind, Kind::Back);
}

TEST(ScriptPlayer, BadLinesNameTheLineAndWhatIsWrong) {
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
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptPlayer::Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

} // namespace
} // namespace qs::test
