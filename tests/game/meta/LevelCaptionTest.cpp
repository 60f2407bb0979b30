/*
 * Checks that the prefix is put only before text made up wholly of digits; a sign, space, letter
 * or percent mark leaves it unchanged, and empty text stays empty.
 */
#include "game/meta/LevelCaption.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

TEST(LevelCaption, OnlyABareNumberGetsThePrefix) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {{"3", "LEVEL 3"}, {"30", "LEVEL 30"}, {"Tutorial", "Tutorial"}, {"", ""}, {"-3", "-3"},
                 {"3a", "3a"},     {" 3", " 3"},       {"100 %", "100 %"}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelCaption::CaptionFor(c.text, "LEVEL "), c.shown) << c.text;
}

} // namespace
} // namespace qs
