/*
 * Checks a wrapper that builds one input asset with the map MainInputs and its actions Click and
 * ClickPos, bound to both mouse and touchscreen. The fixture registers its own InputSystem as a
 * service, so a test can set device state, call Update, and then read action values or the
 * callbacks gathered by Recorder. The first tests look at the structure and at the forwarding to
 * the asset; the later ones follow presses, moves, a pointer at rest, callback registration and
 * disposal.
 */
#include "game/player/GameInputs.h"

#include "engine/core/Services.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qs {
namespace {

// Presses, moves and releases one pointer, as the mouse or as a finger.
struct Pointer {
    const char* name;
    // Sets the pressed state and the position in one step, while move changes the position alone.
    // That lets a test hold a press without sending it again.
    std::function<void(InputSystem&, bool, glm::vec2)> set;
    std::function<void(InputSystem&, glm::vec2)> move;
};

// The mouse takes two calls where the touchscreen takes one. No Update comes between the two, so
// both pointers give a test the same single step.
const Pointer kPointers[] = {
    {"mouse",
     [](InputSystem& system, bool pressed, glm::vec2 at) {
         system.mouse().SetPosition(at.x, at.y);
         system.mouse().SetButton(MouseButton::Left, pressed);
     },
     [](InputSystem& system, glm::vec2 at) { system.mouse().SetPosition(at.x, at.y); }},
    {"touch",
     [](InputSystem& system, bool pressed, glm::vec2 at) { system.touchscreen().SetTouch(pressed, at); },
     [](InputSystem& system, glm::vec2 at) { system.touchscreen().SetPosition(at); }},
};

// Keeps the phase of each click and the value of each position, in order of arrival. It stores
// these values and not the context, which is only passed by reference.
class Recorder : public GameInputs::IMainInputsActions {
public:
    void OnClick(const InputAction::CallbackContext& context) override { clicks.push_back(context.phase()); }
    void OnClickPos(const InputAction::CallbackContext& context) override {
        positions.push_back(context.ReadValue<glm::vec2>());
    }

    std::vector<InputActionPhase> clicks;
    std::vector<glm::vec2> positions;
};

class GameInputsTest : public ::testing::Test {
protected:
    void SetUp() override { Services::Current().Borrow<InputSystem>(system); }
    // The registered system is a member of this fixture, so the registry is cleared before that
    // member is destroyed.
    void TearDown() override { Services::Current().Provide<InputSystem>(nullptr); }

    InputSystem system;
};

TEST_F(GameInputsTest, BuildsTheMainInputsMap) {
    GameInputs inputs;
    ASSERT_NE(inputs.asset(), nullptr);
    EXPECT_EQ(inputs.asset()->name(), "GameInputs");
    // The wrapper is given no system by the test, so this address shows that it found the one
    // registered in SetUp. A GameInputs must therefore be created after that call.
    EXPECT_EQ(&inputs.asset()->system(), &system);
    // MainInputs() returns a small handle that converts to the map pointer; Get gives the same
    // pointer explicitly.
    InputActionMap* map = inputs.MainInputs();
    EXPECT_EQ(map, inputs.asset()->FindActionMap("MainInputs"));
    EXPECT_EQ(inputs.MainInputs().Get(), map);
    ASSERT_EQ(map->actions().size(), 2u);

    InputAction* click = inputs.MainInputs().Click();
    InputAction* clickPos = inputs.MainInputs().ClickPos();
    EXPECT_EQ(click, map->actions()[0].get());
    EXPECT_EQ(clickPos, map->actions()[1].get());
    EXPECT_EQ(click->name(), "Click");
    EXPECT_EQ(click->type(), InputActionType::Button);
    EXPECT_EQ(click->expectedControlType(), InputControlType::Button);
    EXPECT_FALSE(click->initialStateCheck());
    EXPECT_EQ(clickPos->name(), "ClickPos");
    EXPECT_EQ(clickPos->type(), InputActionType::Value);
    EXPECT_EQ(clickPos->expectedControlType(), InputControlType::Vector2);
    // Only the position checks the initial state, which gives it a value as soon as it is enabled,
    // even if the pointer does not move.
    EXPECT_TRUE(clickPos->initialStateCheck());

    std::vector<std::pair<std::string, std::string>> bindings;
    for (const InputBinding& binding : inputs.bindings())
        bindings.emplace_back(binding.path, binding.action);
    // The order counts as well as the content: the next test expects the touch position at index
    // 3.
    EXPECT_EQ(bindings,
              (std::vector<std::pair<std::string, std::string>>{{"<Mouse>/leftButton", "Click"},
                                                                {"<Touchscreen>/Press", "Click"},
                                                                {"<Mouse>/position", "ClickPos"},
                                                                {"<Touchscreen>/position", "ClickPos"}}));
    std::set<std::string> ids{map->id(), click->id(), clickPos->id()};
    for (const InputBinding& binding : inputs.bindings())
        ids.insert(binding.id);
    // One map, two actions and four bindings make 1 + 2 + 4 = 7 ids, so a smaller set would mean
    // that two of them share one.
    EXPECT_EQ(ids.size(), 7u);
    EXPECT_TRUE(inputs.controlSchemes().empty());
    EXPECT_TRUE(nlohmann::json::parse(GameInputs::Description()).is_object());
}

TEST_F(GameInputsTest, PassesThroughToTheAsset) {
    GameInputs inputs;
    GameInputs other;
    // The same object seen through its base type, as code that works with any action collection
    // would use it.
    InputActionCollection& collection = inputs;
    std::vector<InputAction*> all(inputs.begin(), inputs.end());
    EXPECT_EQ(all, (std::vector<InputAction*>{inputs.MainInputs().Click(), inputs.MainInputs().ClickPos()}));
    EXPECT_TRUE(inputs.Contains(inputs.MainInputs().ClickPos()));
    // Each wrapper has its own asset, so the action of the same name from the other wrapper does
    // not belong to this one.
    EXPECT_FALSE(inputs.Contains(other.MainInputs().ClickPos()));
    EXPECT_EQ(inputs.FindAction("MainInputs/Click"), inputs.MainInputs().Click());
    EXPECT_EQ(inputs.FindAction("Jump"), nullptr);
    // With true as the second argument, an unknown name throws instead of giving null.
    EXPECT_THROW(collection.FindAction("Jump", true), std::invalid_argument);

    InputAction* action = nullptr;
    // The search gives two results: the index among all bindings as the return value, and the
    // owning action through the second parameter.
    EXPECT_EQ(collection.FindBinding(InputBinding::MaskByPath("<Touchscreen>/position"), action), 3);
    EXPECT_EQ(action, inputs.MainInputs().ClickPos());

    collection.SetDevices(std::vector<InputDevice*>{&system.touchscreen()});
    collection.SetBindingMask(InputBinding::MaskByPath("<Touchscreen>/Press"));
    EXPECT_EQ(inputs.devices()->size(), 1u);
    EXPECT_EQ(inputs.bindingMask()->path, "<Touchscreen>/Press");
    EXPECT_EQ(inputs.asset()->bindingMask(), inputs.bindingMask());

    // The enabled state is visible from both ends: enabling the whole collection shows on the map,
    // and enabling the map alone makes the asset report enabled.
    collection.Enable();
    EXPECT_TRUE(inputs.MainInputs().enabled());
    inputs.Disable();
    EXPECT_FALSE(inputs.MainInputs().enabled());
    inputs.MainInputs().Enable();
    EXPECT_TRUE(inputs.asset()->enabled());
    inputs.MainInputs().Disable();
    EXPECT_FALSE(inputs.asset()->enabled());
}

TEST_F(GameInputsTest, ClickReadsOneOnEveryHeldFrameAndClickPosFollows) {
    for (const Pointer& pointer : kPointers) {
        SCOPED_TRACE(pointer.name);
        GameInputs inputs;
        inputs.Enable();
        auto main = inputs.MainInputs();
        glm::vec2 at{100, 200};
        pointer.set(system, true, at);
        // After the press only the position changes, and on some frames nothing does: the press must
        // still read on every one of them.
        for (int frame = 0; frame < 10; ++frame) {
            // True for frames 1, 4 and 7, so the pointer ends at (130, 185). The other frames
            // bring no input at all.
            if (frame % 3 == 1) {
                at += glm::vec2{10, -5};
                pointer.move(system, at);
            }
            system.Update();
            EXPECT_EQ(main.Click()->ReadValue<float>(), 1.f) << "frame " << frame;
            EXPECT_EQ(main.ClickPos()->ReadValue<glm::vec2>(), at) << "frame " << frame;
        }
        // The release and a jump to a new place arrive in the same update, and both have to be
        // read from it.
        pointer.set(system, false, {300, 200});
        system.Update();
        EXPECT_EQ(main.Click()->ReadValue<float>(), 0.f);
        EXPECT_EQ(main.ClickPos()->ReadValue<glm::vec2>(), glm::vec2(300, 200));
        inputs.Disable();
        // The pointer is still at (300, 200), but a disabled action reads as zero.
        EXPECT_EQ(main.ClickPos()->ReadValue<glm::vec2>(), glm::vec2(0, 0));
    }
}

TEST_F(GameInputsTest, EnablingWithThePointerAtRestGivesClickPosAtOnce) {
    for (const Pointer& pointer : kPointers) {
        SCOPED_TRACE(pointer.name);
        GameInputs inputs;
        pointer.set(system, false, {321, 123});
        system.Update();
        // The system already knows the position here; the action reads zero because it is not
        // enabled yet. After Enable the value is there without another Update.
        EXPECT_EQ(inputs.MainInputs().ClickPos()->ReadValue<glm::vec2>(), glm::vec2(0, 0));
        inputs.Enable();
        EXPECT_EQ(inputs.MainInputs().ClickPos()->ReadValue<glm::vec2>(), glm::vec2(321, 123));
        EXPECT_EQ(inputs.MainInputs().Click()->ReadValue<float>(), 0.f);
    }
}

TEST_F(GameInputsTest, CallbacksRegisterOnceAndAreReplacedOrRemoved) {
    GameInputs inputs;
    auto main = inputs.MainInputs();
    Recorder first;
    Recorder second;
    Recorder stranger;
    // Press and release each get their own Update, so that the release does not overwrite the
    // press before it is seen.
    auto tap = [&] {
        system.mouse().SetPosition(50, 60);
        system.mouse().SetButton(MouseButton::Left, true);
        system.Update();
        system.mouse().SetButton(MouseButton::Left, false);
        system.Update();
    };
    const std::vector<InputActionPhase> oneTap{InputActionPhase::Started, InputActionPhase::Performed,
                                               InputActionPhase::Canceled};
    inputs.Enable();

    // The same object added twice is called once, a null pointer is ignored, and removing an
    // object that was never added changes nothing.
    main.AddCallbacks(&first);
    main.AddCallbacks(&first);
    main.AddCallbacks(nullptr);
    main.RemoveCallbacks(&stranger);
    tap();
    EXPECT_EQ(first.clicks, oneTap);
    // The move gives two equal entries, as a value action reports both started and performed. The
    // release leaves the position alone and adds none.
    EXPECT_EQ(first.positions, (std::vector<glm::vec2>{{50, 60}, {50, 60}}));

    main.AddCallbacks(&second);
    // Unlike AddCallbacks, this replaces everything registered so far, both first and second. The
    // second recorder is never active during a tap, so its list must be empty without being
    // cleared.
    main.SetCallbacks(&stranger);
    first.clicks.clear();
    tap();
    EXPECT_TRUE(first.clicks.empty());
    EXPECT_TRUE(second.clicks.empty());
    EXPECT_EQ(stranger.clicks, oneTap);

    main.RemoveCallbacks(&stranger);
    main.AddCallbacks(&first);
    // Setting null removes the registered callbacks and puts nothing in their place.
    main.SetCallbacks(nullptr);
    stranger.clicks.clear();
    first.clicks.clear();
    tap();
    EXPECT_TRUE(first.clicks.empty());
    EXPECT_TRUE(stranger.clicks.empty());
    // Sizes cannot be negative, so a sum of zero means that both lists are empty and no handler is
    // left behind.
    EXPECT_EQ(main.Click()->started().size() + main.ClickPos()->canceled().size(), 0u);
}

TEST_F(GameInputsTest, DisposeDestroysTheAsset) {
    GameInputs inputs;
    inputs.Enable();
    inputs.Dispose();
    EXPECT_EQ(inputs.asset(), nullptr);
    // Input after disposal reaches no action.
    system.mouse().SetButton(MouseButton::Left, true);
    // The system outlives the asset, so this update would touch destroyed actions if they were
    // still registered with it.
    system.Update();
    // Disposing a second time has to be accepted and do nothing.
    inputs.Dispose();
}

} // namespace
} // namespace qs
