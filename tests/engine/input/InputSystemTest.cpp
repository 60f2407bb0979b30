/*
 * Checks how input controls are found by path, how queued device changes reach them, and which
 * InputSystem is current. Device setters only queue a change; Update applies the queue, and
 * control values are read after it. The finger tests play tables of touch steps through the same
 * route, with an update after each step, and compare the final press and position.
 */
#include "engine/core/Services.h"
#include "engine/input/InputSystem.h"
#include "tests/engine/input/FingerStep.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

TEST(InputSystemTest, FindsControlsByPath) {
    InputSystem system;
    // Expected controls are compared by address, so a match means the very control the device
    // owns. Device and control names match in any letter case, but the angle brackets, the slash
    // and both names are required; anything else gives null.
    const struct {
        const char* path;
        InputControl* expected;
    } cases[] = {
        {"<Mouse>/position", &system.mouse().position()},
        {"<Mouse>/leftButton", &system.mouse().leftButton()},
        {"<mouse>/LEFTBUTTON", &system.mouse().leftButton()},
        {"<Touchscreen>/Press", &system.touchscreen().press()},
        {"<Touchscreen>/position", &system.touchscreen().position()},
        {"<Mouse>/scroll", nullptr},
        {"<Keyboard>/space", nullptr},
        {"Mouse/position", nullptr},
        {"<Mouse>position", nullptr},
        {"<>/position", nullptr},
        {"<Mouse>/", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(system.FindControl(c.path), c.expected) << c.path;
    // The path keeps the control's own spelling, whatever case a lookup used.
    EXPECT_EQ(system.mouse().leftButton().path(), "<Mouse>/leftButton");
    EXPECT_EQ(system.devices(), (std::vector<InputDevice*>{&system.mouse(), &system.touchscreen()}));
}

TEST(InputSystemTest, AppliesQueuedChangesInOrderAtUpdate) {
    InputSystem system;
    system.touchscreen().SetTouch(true, {10, 20});
    system.touchscreen().SetPosition({15, 25});
    system.mouse().SetButton(MouseButton::Right, true);
    // Nothing is applied before Update, so the press still reads 0.
    EXPECT_EQ(system.touchscreen().press().value().x, 0.f);
    system.Update();
    // Both position changes were queued, and the later one, (15, 25), wins.
    EXPECT_EQ(system.touchscreen().position().value(), glm::vec2(15, 25));
    EXPECT_EQ(system.touchscreen().press().ReadFloat(), 1.f);
    EXPECT_EQ(system.mouse().rightButton().ReadFloat(), 1.f);
    EXPECT_EQ(system.mouse().leftButton().ReadFloat(), 0.f);
    // Stamps grow in the order changes are applied: the button was queued after the touch
    // position, so its stamp is higher. A control that never changed keeps 0.
    EXPECT_GT(system.mouse().rightButton().changeStamp(), system.touchscreen().position().changeStamp());
    EXPECT_EQ(system.mouse().position().changeStamp(), 0u);
}

TEST(InputSystemTest, ScreenPositionsCountFromTheBottom) {
    EXPECT_EQ(Mouse::ScreenFromWindow(10, 0, 720), glm::vec2(10, 720));
    // Window y counts down from the top, so 700 in a window 720 high becomes 720 - 700 = 20.
    EXPECT_EQ(Mouse::ScreenFromWindow(10, 700, 720), glm::vec2(10, 20));
}

TEST(InputSystemTest, CurrentAlwaysExists) {
    InputSystem& fallback = InputSystem::current();
    {
        InputSystem mine;
        // Borrow leaves ownership with this scope: mine lives on the stack and is destroyed at the
        // closing brace.
        Services::Current().Borrow<InputSystem>(mine);
        EXPECT_EQ(&InputSystem::current(), &mine);
    }
    // A system that goes away stops being current.
    EXPECT_EQ(&InputSystem::current(), &fallback);
    // Clearing the service by hand must lead back to the same fallback object, not to a new one.
    Services::Current().Provide<InputSystem>(nullptr);
    EXPECT_EQ(&InputSystem::current(), &fallback);
}


namespace fingers {

// One finger's step, applied with an input update of its own.
using Step = test::FingerStep;

TEST(TouchscreenFingers, OnlyThePrimaryFingerMovesAndPressesTheTouch) {
    struct Case {
        const char* name;
        // A Cancel step ends all fingers, so its finger number of 0 is not used.
        std::vector<Step> steps;
        bool pressed;
        glm::vec2 position;
    } cases[] = {
        {"one finger down and moved", {{Step::Down, 4, {1, 1}}, {Step::Move, 4, {2, 3}}}, true, {2, 3}},
        {"a second finger down and moved leaves the first's touch",
         {{Step::Down, 1, {1, 1}}, {Step::Down, 2, {9, 9}}, {Step::Move, 2, {8, 8}}, {Step::Move, 1, {2, 2}}},
         true, {2, 2}},
        {"the second finger's lift keeps the first held",
         {{Step::Down, 1, {1, 1}}, {Step::Down, 2, {9, 9}}, {Step::Up, 2, {9, 9}}}, true, {1, 1}},
        {"the first finger's lift ends the touch while the second stays down",
         {{Step::Down, 1, {1, 1}}, {Step::Down, 2, {9, 9}}, {Step::Up, 1, {3, 3}}, {Step::Move, 2, {7, 7}}},
         false, {3, 3}},
        {"once the first is up a new finger takes the touch",
         {{Step::Down, 1, {1, 1}}, {Step::Down, 2, {9, 9}}, {Step::Up, 1, {1, 1}}, {Step::Down, 3, {5, 6}}},
         true, {5, 6}},
        {"a cancel ends the hold where the finger was",
         {{Step::Down, 1, {1, 1}}, {Step::Move, 1, {4, 4}}, {Step::Cancel, 0}}, false, {4, 4}},
        {"a cancelled finger is forgotten: its later moves and lift do nothing",
         {{Step::Down, 1, {1, 1}}, {Step::Cancel, 0}, {Step::Move, 1, {6, 6}}, {Step::Up, 1, {6, 6}}}, false,
         {1, 1}},
        {"an unknown finger's lift does nothing", {{Step::Down, 1, {1, 1}}, {Step::Up, 7, {5, 5}}}, true, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new system for each case, so no finger held in one case carries over to the next.
        InputSystem system;
        Touchscreen& touch = system.touchscreen();
        for (const Step& step : c.steps) {
            step.ApplyTo(touch);
            // Updating after each step applies it before the next is played. For the first
            // finger's lift at (3, 3), the press ends and the position becomes (3, 3), then the
            // second finger's move to (7, 7) changes nothing.
            system.Update();
        }
        EXPECT_EQ(touch.press().ReadFloat(), c.pressed ? 1.f : 0.f);
        // Checked for released touches too, since the position stays where the touch ended.
        EXPECT_EQ(touch.position().value(), c.position);
    }
}

} // namespace fingers

} // namespace
} // namespace qs
