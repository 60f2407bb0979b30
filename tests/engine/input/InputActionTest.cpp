/*
 * Checks when actions change value and phase and which callbacks they fire. The fixture hooks one
 * recorder to the started, performed and canceled events of every action, and tests compare the
 * recorded list with the exact sequence they expect. Device setters only queue a change;
 * system.Update() applies the queue, updates the enabled actions and fires the callbacks. Enabling
 * and disabling can fire callbacks too, outside any Update. The last test covers the event's
 * handler list by itself.
 */
#include "engine/input/InputActionAsset.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qs {
namespace {

// Press and Held share the left button, and Aim and Drag share the mouse position. Within each
// pair one has initialStateCheck and the other does not, so a test can set a single control and
// compare both behaviours.
constexpr const char* kPointer = R"({
    "asset": "Pointer",
    "maps": [ { "name": "Main", "id": "#main",
        "actions": [
            { "name": "Press", "id": "#press", "kind": "Button", "control": "Button" },
            { "name": "Aim", "id": "#aim", "kind": "Value", "control": "Vector2", "initialStateCheck": true },
            { "name": "Drag", "id": "#drag", "kind": "Value", "control": "Vector2" },
            { "name": "Held", "id": "#held", "kind": "Button", "control": "Button", "initialStateCheck": true }
        ],
        "bindings": [
            { "id": "#b1", "path": "<Mouse>/leftButton", "action": "Press" },
            { "id": "#b2", "path": "<Touchscreen>/Press", "action": "Press" },
            { "id": "#b3", "path": "<Mouse>/position", "action": "Aim" },
            { "id": "#b4", "path": "<Touchscreen>/position", "action": "Aim" },
            { "id": "#b5", "path": "<Mouse>/position", "action": "Drag" },
            { "id": "#b6", "path": "<Mouse>/leftButton", "action": "Held" }
        ] } ]
})";

// The defaulted comparison is exact, floats included. That works because the expected values are
// the same literals the tests feed into the devices.
struct Fired {
    std::string action;
    InputActionPhase phase;
    glm::vec2 value;
    bool operator==(const Fired&) const = default;
};

// Lets gtest print readable entries when lists differ. The phase appears as its number.
std::ostream& operator<<(std::ostream& out, const Fired& f) {
    return out << f.action << ":" << static_cast<int>(f.phase) << "(" << f.value.x << "," << f.value.y << ")";
}

class InputActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        asset = InputActionAsset::FromJson(kPointer, system);
        ASSERT_NE(asset, nullptr);
        press = asset->FindAction("Press", true);
        aim = asset->FindAction("Aim", true);
        drag = asset->FindAction("Drag", true);
        held = asset->FindAction("Held", true);
        // Every action is hooked, not just the one under test, so an unexpected callback from
        // another action also makes a comparison fail.
        for (InputAction* action : *asset) {
            auto record = [this](const InputAction::CallbackContext& context) {
                // Read as a vec2, a button carries its value in x, so a press is recorded as {1,
                // 0} and a release as {0, 0}.
                fired.push_back({context.action().name(), context.phase(), context.ReadValue<glm::vec2>()});
            };
            action->started().Add(record);
            action->performed().Add(record);
            action->canceled().Add(record);
        }
    }

    // Hands over the record and leaves it empty, so each check sees only what fired since the last
    // Take.
    std::vector<Fired> Take() { return std::exchange(fired, {}); }

    InputSystem system;
    std::unique_ptr<InputActionAsset> asset;
    InputAction* press = nullptr;
    InputAction* aim = nullptr;
    InputAction* drag = nullptr;
    InputAction* held = nullptr;
    std::vector<Fired> fired;
};

using Phase = InputActionPhase;

TEST_F(InputActionTest, ButtonReadsOneOnEveryHeldFrameAndFiresOnEdgesOnly) {
    press->Enable();
    system.mouse().SetButton(MouseButton::Left, true);
    system.Update();
    EXPECT_EQ(Take(),
              (std::vector<Fired>{{"Press", Phase::Started, {1, 0}}, {"Press", Phase::Performed, {1, 0}}}));
    // Nothing is queued in these frames. The action must keep its value of 1 from frame to frame
    // and fire nothing, since no edge occurs.
    for (int frame = 0; frame < 5; ++frame) {
        system.Update();
        EXPECT_EQ(press->ReadValue<float>(), 1.f) << "frame " << frame;
    }
    EXPECT_EQ(press->phase(), Phase::Performed);
    EXPECT_TRUE(Take().empty());
    system.mouse().SetButton(MouseButton::Left, false);
    system.Update();
    EXPECT_EQ(Take(), (std::vector<Fired>{{"Press", Phase::Canceled, {0, 0}}}));
    EXPECT_EQ(press->ReadValue<float>(), 0.f);
    EXPECT_EQ(press->phase(), Phase::Waiting);
}

// Traced: touch 1 and mouse 1 give 1, so there is one press with two callbacks and not four. With
// the touch up, the maximum of 0 and 1 is still 1 and nothing fires. Only when the mouse goes up
// as well does the value fall to 0 and cancel.
TEST_F(InputActionTest, ButtonTakesTheMaximumOverMouseAndTouch) {
    press->Enable();
    // A touch that also arrives as an emulated mouse press counts once.
    system.touchscreen().SetTouch(true, {10, 20});
    system.mouse().SetButton(MouseButton::Left, true);
    system.Update();
    EXPECT_EQ(Take().size(), 2u);
    system.touchscreen().SetTouch(false, {10, 20});
    system.Update();
    EXPECT_EQ(press->ReadValue<float>(), 1.f);
    EXPECT_TRUE(Take().empty());
    system.mouse().SetButton(MouseButton::Left, false);
    system.Update();
    EXPECT_EQ(Take(), (std::vector<Fired>{{"Press", Phase::Canceled, {0, 0}}}));
}

// Both changes sit in the queue when Update runs. They are applied one after the other, so the
// action goes from 0 to 1 and back to 0 within one call. Keeping only the last state of each
// control would lose the tap.
TEST_F(InputActionTest, TapWithinOneFrameStillFiresEveryPhase) {
    press->Enable();
    system.mouse().SetButton(MouseButton::Left, true);
    system.mouse().SetButton(MouseButton::Left, false);
    system.Update();
    EXPECT_EQ(Take(), (std::vector<Fired>{{"Press", Phase::Started, {1, 0}},
                                          {"Press", Phase::Performed, {1, 0}},
                                          {"Press", Phase::Canceled, {0, 0}}}));
    EXPECT_EQ(press->ReadValue<float>(), 0.f);
    // A reader that polls once a frame still learns of the tap.
    EXPECT_TRUE(press->WasPressedThisFrame());
    EXPECT_TRUE(press->WasReleasedThisFrame());
    // An Update without changes starts a new frame and so clears both flags.
    system.Update();
    EXPECT_FALSE(press->WasPressedThisFrame());
    EXPECT_FALSE(press->WasReleasedThisFrame());

    // Held across frames: pressed in the first, released in the last, neither in between.
    system.mouse().SetButton(MouseButton::Left, true);
    system.Update();
    EXPECT_TRUE(press->WasPressedThisFrame());
    EXPECT_FALSE(press->WasReleasedThisFrame());
    system.Update();
    EXPECT_FALSE(press->WasPressedThisFrame());
    system.mouse().SetButton(MouseButton::Left, false);
    system.Update();
    EXPECT_FALSE(press->WasPressedThisFrame());
    EXPECT_TRUE(press->WasReleasedThisFrame());

    // A disabled action reports nothing, not even a tap it saw before.
    system.mouse().SetButton(MouseButton::Left, true);
    system.mouse().SetButton(MouseButton::Left, false);
    system.Update();
    // Disabled after the Update that saw the tap and before the next one, so it is Disable itself
    // that must clear the flags.
    press->Disable();
    EXPECT_FALSE(press->WasPressedThisFrame());
    EXPECT_FALSE(press->WasReleasedThisFrame());
}

// Leaving zero fires Started and Performed, moving between two nonzero values fires Performed
// alone, an unchanged value fires nothing, and returning to zero fires Canceled. The position (0,
// 0) therefore counts as not actuated for a Value action.
TEST_F(InputActionTest, ValueFollowsItsControlAndFiresOnChanges) {
    drag->Enable();
    const struct {
        glm::vec2 to;
        std::vector<Fired> expected;
    } steps[] = {
        {{100, 50}, {{"Drag", Phase::Started, {100, 50}}, {"Drag", Phase::Performed, {100, 50}}}},
        {{120, 60}, {{"Drag", Phase::Performed, {120, 60}}}},
        {{120, 60}, {}},
        {{0, 0}, {{"Drag", Phase::Canceled, {0, 0}}}},
        {{1, 2}, {{"Drag", Phase::Started, {1, 2}}, {"Drag", Phase::Performed, {1, 2}}}},
    };
    for (const auto& step : steps) {
        system.mouse().SetPosition(step.to.x, step.to.y);
        system.Update();
        EXPECT_EQ(drag->ReadValue<glm::vec2>(), step.to);
        EXPECT_EQ(Take(), step.expected) << step.to.x << "," << step.to.y;
    }
    // Reading a Vector2 action as a float gives the vector's length, here the square root of 5,
    // about 2.236.
    EXPECT_FLOAT_EQ(drag->ReadValue<float>(), glm::length(glm::vec2{1, 2}));
}

// The latest change wins, not the largest value: the touch at (40, 30) replaces the mouse at (300,
// 200) although it is much nearer to zero. The mouse takes over again as soon as it moves.
TEST_F(InputActionTest, ValueWithSeveralControlsFollowsTheOneThatChangedLast) {
    aim->Enable();
    system.mouse().SetPosition(300, 200);
    system.Update();
    system.touchscreen().SetTouch(true, {40, 30});
    system.Update();
    EXPECT_EQ(aim->ReadValue<glm::vec2>(), glm::vec2(40, 30));
    system.mouse().SetPosition(310, 205);
    system.Update();
    EXPECT_EQ(aim->ReadValue<glm::vec2>(), glm::vec2(310, 205));
}

TEST_F(InputActionTest, ChangesWaitForUpdate) {
    drag->Enable();
    system.mouse().SetPosition(5, 6);
    EXPECT_EQ(system.pendingChanges(), 1u);
    EXPECT_EQ(drag->ReadValue<glm::vec2>(), glm::vec2(0, 0));
    EXPECT_TRUE(Take().empty());
    system.Update();
    EXPECT_EQ(system.pendingChanges(), 0u);
    EXPECT_EQ(drag->ReadValue<glm::vec2>(), glm::vec2(5, 6));
}

TEST_F(InputActionTest, InitialStateCheckTakesUpTheStateAtEnable) {
    system.mouse().SetPosition(300, 200);
    system.mouse().SetButton(MouseButton::Left, true);
    // Applies the changes while every action is still disabled. The state is then already on the
    // devices at Enable, and no queued change is left to deliver it later.
    system.Update();
    asset->Enable();
    // Readable at once, before any movement or Update.
    EXPECT_EQ(aim->ReadValue<glm::vec2>(), glm::vec2(300, 200));
    EXPECT_EQ(held->ReadValue<float>(), 1.f);
    // Without the check, an action only sees changes made after it is enabled.
    EXPECT_EQ(drag->ReadValue<glm::vec2>(), glm::vec2(0, 0));
    EXPECT_EQ(press->ReadValue<float>(), 0.f);
    // Enable itself fires these, in the order the actions have in the asset. Press and Drag are
    // missing because they lack the check.
    EXPECT_EQ(Take(), (std::vector<Fired>{{"Aim", Phase::Started, {300, 200}},
                                          {"Aim", Phase::Performed, {300, 200}},
                                          {"Held", Phase::Started, {1, 0}},
                                          {"Held", Phase::Performed, {1, 0}}}));
    // The button is still down, but this Update brings no change, so Press must not catch up with
    // it. Drag gets its first value only from the real move to (301, 200).
    system.Update();
    EXPECT_EQ(press->ReadValue<float>(), 0.f);
    system.mouse().SetPosition(301, 200);
    system.Update();
    EXPECT_EQ(drag->ReadValue<glm::vec2>(), glm::vec2(301, 200));
}

// Both positions change in the same Update. The touch was queued second, so its change is the
// later one and wins. A touch that is up still moves its position control.
TEST_F(InputActionTest, InitialStateCheckTakesTheControlThatChangedLast) {
    system.mouse().SetPosition(300, 200);
    system.touchscreen().SetTouch(false, {12, 34});
    system.Update();
    aim->Enable();
    EXPECT_EQ(aim->ReadValue<glm::vec2>(), glm::vec2(12, 34));
}

TEST_F(InputActionTest, DisabledActionsReadZeroAndFireNothing) {
    system.mouse().SetPosition(300, 200);
    system.mouse().SetButton(MouseButton::Left, true);
    system.Update();
    EXPECT_FALSE(asset->enabled());
    EXPECT_EQ(press->phase(), Phase::Disabled);
    EXPECT_EQ(aim->ReadValue<glm::vec2>(), glm::vec2(0, 0));
    EXPECT_EQ(held->ReadValue<float>(), 0.f);
    EXPECT_TRUE(Take().empty());

    asset->Enable();
    EXPECT_TRUE(asset->enabled());
    // Drops the callbacks that Enable fired for Aim and Held, so that the next check sees those of
    // Disable alone.
    Take();
    asset->Disable();
    // Disabling an actuated action cancels it.
    EXPECT_EQ(Take(),
              (std::vector<Fired>{{"Aim", Phase::Canceled, {0, 0}}, {"Held", Phase::Canceled, {0, 0}}}));
    EXPECT_EQ(aim->ReadValue<glm::vec2>(), glm::vec2(0, 0));
    system.mouse().SetPosition(10, 10);
    system.mouse().SetButton(MouseButton::Left, false);
    system.Update();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(asset->FindActionMap("Main")->enabled());
}

// Disabling from inside a callback takes effect at once: the Performed that would follow Started
// is dropped, and the mouse move queued behind the press reaches neither Aim nor Drag.
TEST_F(InputActionTest, CallbacksMayDisableTheAssetWhileInputRuns) {
    asset->Enable();
    // Added after the recorder from SetUp, so Started is already recorded when this handler
    // disables the asset and Canceled is fired.
    press->started().Add([this](const InputAction::CallbackContext&) { asset->Disable(); });
    system.mouse().SetButton(MouseButton::Left, true);
    system.mouse().SetPosition(5, 5);
    system.Update();
    // Started and then canceled by the disable; performed never comes.
    EXPECT_EQ(Take(),
              (std::vector<Fired>{{"Press", Phase::Started, {1, 0}}, {"Press", Phase::Canceled, {0, 0}}}));
    EXPECT_FALSE(asset->enabled());
}

TEST(InputActionEventTest, HandlersAreRemovedByHandleOrByKey) {
    InputActionEvent event;
    std::vector<int> calls;
    // Only the address serves as the key; the value is not used.
    int owner = 0;
    int first = event.Add([&](const InputActionCallbackContext&) { calls.push_back(1); });
    event.Add([&](const InputActionCallbackContext&) { calls.push_back(2); }, &owner);
    event.Add([&](const InputActionCallbackContext&) { calls.push_back(3); }, &owner);
    // Two handlers share this key, but one call removes just one of them, the one added last.
    // Handler 2 therefore remains, as the Invoke below shows.
    EXPECT_TRUE(event.RemoveByKey(&owner));
    EXPECT_TRUE(event.Remove(first));
    // A handle that was already removed is reported with false and leaves the other handlers
    // alone.
    EXPECT_FALSE(event.Remove(first));
    EXPECT_EQ(event.size(), 1u);
    InputSystem system;
    InputActionAsset asset("A", system);
    InputAction& action = asset.AddActionMap("M", "#m").AddAction({"X", "#x"});
    event.Invoke(InputActionCallbackContext(action, InputActionPhase::Performed, {}, nullptr));
    // The braces make a list holding the single value 2, not a vector of two zeros.
    EXPECT_EQ(calls, std::vector<int>{2});
    EXPECT_TRUE(event.RemoveByKey(&owner));
    EXPECT_FALSE(event.RemoveByKey(&owner));
}

} // namespace
} // namespace qs
