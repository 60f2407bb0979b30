#include "engine/core/Services.h"
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

TEST(InputSystemTest, FindsControlsByPath) {
    InputSystem system;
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
    EXPECT_EQ(system.mouse().leftButton().path(), "<Mouse>/leftButton");
    EXPECT_EQ(system.devices(), (std::vector<InputDevice*>{&system.mouse(), &system.touchscreen()}));
}

TEST(InputSystemTest, AppliesQueuedChangesInOrderAtUpdate) {
    InputSystem system;
    system.touchscreen().SetTouch(true, {10, 20});
    system.touchscreen().SetPosition({15, 25});
    system.mouse().SetButton(MouseButton::Right, true);
    EXPECT_EQ(system.touchscreen().press().value().x, 0.f);
    system.Update();
    EXPECT_EQ(system.touchscreen().position().value(), glm::vec2(15, 25));
    EXPECT_EQ(system.touchscreen().press().ReadFloat(), 1.f);
    EXPECT_EQ(system.mouse().rightButton().ReadFloat(), 1.f);
    EXPECT_EQ(system.mouse().leftButton().ReadFloat(), 0.f);
    EXPECT_GT(system.mouse().rightButton().changeStamp(), system.touchscreen().position().changeStamp());
    EXPECT_EQ(system.mouse().position().changeStamp(), 0u);
}

TEST(InputSystemTest, ScreenPositionsCountFromTheBottom) {
    EXPECT_EQ(Mouse::ScreenFromWindow(10, 0, 720), glm::vec2(10, 720));
    EXPECT_EQ(Mouse::ScreenFromWindow(10, 700, 720), glm::vec2(10, 20));
}

TEST(InputSystemTest, CurrentAlwaysExists) {
    InputSystem& fallback = InputSystem::current();
    {
        InputSystem mine;
        Services::Current().Borrow<InputSystem>(mine);
        EXPECT_EQ(&InputSystem::current(), &mine);
    }
    // A system that goes away stops being current.
    EXPECT_EQ(&InputSystem::current(), &fallback);
    Services::Current().Provide<InputSystem>(nullptr);
    EXPECT_EQ(&InputSystem::current(), &fallback);
}

} // namespace
} // namespace qs
