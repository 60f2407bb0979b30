/*
 * Checks how an action asset is parsed from JSON, searched, and filtered by mask and device. The
 * fixture parses one good two-map description into a new asset for each test, bound to the
 * fixture's own InputSystem. Lookup tests query that asset directly, while the filtering test
 * queues device changes, calls system.Update() to apply them and only then reads the action. The
 * parse test at the end does without the fixture and feeds faulty descriptions to FromJson,
 * expecting a null asset and a logged error that names the fault.
 */
#include "engine/input/InputActionAsset.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace qs {
namespace {

// The order of entries matters: tests compare it and count bindings across both maps, so #b-1 to
// #b-3 have indices 0 to 2 and #b-4 has 3. A binding put in before #b-4 shifts the numbers that
// FindBinding is checked against. Press is bound on both mouse and touchscreen so that a filter
// can shut out one and leave the other.
constexpr const char* kTwoMaps = R"({
    "asset": "Test",
    "maps": [
        { "name": "Pointer", "id": "#map-pointer",
          "actions": [
              { "name": "Press", "id": "#act-press", "kind": "Button", "control": "Button" },
              { "name": "Where", "id": "#act-where", "kind": "Value", "control": "Vector2", "initialStateCheck": true }
          ],
          "bindings": [
              { "id": "#b-1", "path": "<Mouse>/leftButton", "action": "Press" },
              { "id": "#b-2", "path": "<Touchscreen>/Press", "action": "Press" },
              { "id": "#b-3", "path": "<Mouse>/position", "action": "Where" }
          ] },
        { "name": "Menu", "id": "#map-menu",
          "actions": [ { "name": "Back", "id": "#act-back", "kind": "Button", "control": "Button" } ],
          "bindings": [ { "id": "#b-4", "path": "<Mouse>/rightButton", "action": "Back" } ] }
    ]
})";

class InputActionAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        asset = InputActionAsset::FromJson(kTwoMaps, system);
        // A fatal failure in SetUp keeps the test body from running, so the tests may dereference
        // asset without checking it.
        ASSERT_NE(asset, nullptr);
    }

    // Declared before asset because members are destroyed in reverse order: the asset has to go
    // while the system it was built with still exists.
    InputSystem system;
    std::unique_ptr<InputActionAsset> asset;
};

TEST_F(InputActionAssetTest, ReadsMapsActionsAndBindingsInOrder) {
    EXPECT_EQ(asset->name(), "Test");
    ASSERT_EQ(asset->actionMaps().size(), 2u);
    const InputActionMap& pointer = *asset->actionMaps()[0];
    EXPECT_EQ(pointer.name(), "Pointer");
    EXPECT_EQ(pointer.id(), "#map-pointer");
    ASSERT_EQ(pointer.actions().size(), 2u);
    const InputAction& press = *pointer.actions()[0];
    const InputAction& where = *pointer.actions()[1];
    EXPECT_EQ(press.id(), "#act-press");
    EXPECT_EQ(press.type(), InputActionType::Button);
    EXPECT_EQ(press.expectedControlType(), InputControlType::Button);
    EXPECT_FALSE(press.initialStateCheck());
    EXPECT_EQ(where.type(), InputActionType::Value);
    EXPECT_EQ(where.expectedControlType(), InputControlType::Vector2);
    EXPECT_TRUE(where.initialStateCheck());
    EXPECT_EQ(press.bindings().size(), 2u);
    // The description has no controlSchemes key, so this also shows that the key may be left out
    // and gives an empty list.
    EXPECT_TRUE(asset->controlSchemes().empty());

    // Bindings come out map by map in file order: the three of Pointer, then the one of Menu.
    std::vector<std::string> paths;
    for (const InputBinding& binding : asset->bindings())
        paths.push_back(binding.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"<Mouse>/leftButton", "<Touchscreen>/Press",
                                               "<Mouse>/position", "<Mouse>/rightButton"}));

    // Iterating the asset itself yields its actions, again map by map.
    std::vector<std::string> names;
    for (InputAction* action : *asset)
        names.push_back(action->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Press", "Where", "Back"}));
}

// A query may be an action's name, its id, or a map and an action joined by a slash, where either
// the map's name or its id will do. Names match without regard to case, so "pointer/press" finds
// Press.
TEST_F(InputActionAssetTest, LooksUpMapsAndActionsByNameIdOrPath) {
    struct Case {
        const char* query;
        const char* expectedAction;
    };
    const Case cases[] = {
        {"Press", "Press"},         {"#act-where", "Where"},
        {"Menu/Back", "Back"},      {"#map-pointer/Where", "Where"},
        {"pointer/press", "Press"}, {"Back", "Back"},
    };
    for (const Case& c : cases) {
        InputAction* action = asset->FindAction(c.query, true);
        ASSERT_NE(action, nullptr) << c.query;
        EXPECT_EQ(action->name(), c.expectedAction) << c.query;
    }
    // Compares pointers, so the lookup must return the very map the asset holds and not an equal
    // one.
    EXPECT_EQ(asset->FindActionMap("#map-menu"), asset->actionMaps()[1].get());
    EXPECT_EQ(asset->FindActionMap("MENU"), asset->actionMaps()[1].get());
    EXPECT_EQ(asset->FindActionMap("Pointer")->FindAction("#act-press")->name(), "Press");
}

TEST_F(InputActionAssetTest, MissingNamesGiveNullOrAClearException) {
    struct Case {
        const char* query;
        bool map;
    };
    // "Menu/Press" names a real map and a real action, but Press belongs to Pointer: a query with
    // a map part must not fall back to searching the other maps.
    const Case cases[] = {
        {"Jump", false}, {"Menu/Press", false}, {"Nowhere/Press", false}, {"Gameplay", true}};
    for (const Case& c : cases) {
        if (c.map) {
            EXPECT_EQ(asset->FindActionMap(c.query), nullptr);
        } else {
            EXPECT_EQ(asset->FindAction(c.query), nullptr) << c.query;
        }
        // The same query is run again with true as second argument, which turns the null result
        // into an exception.
        try {
            // The casts to void give both branches one type, since the two lookups return pointers
            // to unrelated classes.
            c.map ? (void)asset->FindActionMap(c.query, true) : (void)asset->FindAction(c.query, true);
            ADD_FAILURE() << "no exception for " << c.query;
        } catch (const std::invalid_argument& error) {
            // The message must quote the whole query as it was passed, for example 'Menu/Press'
            // and not just 'Press'.
            EXPECT_NE(std::string(error.what()).find(std::string("'") + c.query + "'"), std::string::npos)
                << error.what();
            EXPECT_NE(std::string(error.what()).find("input: "), std::string::npos);
        }
    }
    // A map searches its own actions only, so Menu throws for Press although the asset as a whole
    // has it.
    EXPECT_THROW(asset->FindActionMap("Menu")->FindAction("Press", true), std::invalid_argument);
}

TEST_F(InputActionAssetTest, ContainsOnlyItsOwnActions) {
    // Built from the same text, so names and ids are equal in both assets. Contains can tell the
    // two Back actions apart only by which object they are.
    auto other = InputActionAsset::FromJson(kTwoMaps, system);
    EXPECT_TRUE(asset->Contains(asset->FindAction("Back")));
    EXPECT_FALSE(asset->Contains(other->FindAction("Back")));
    EXPECT_FALSE(asset->Contains(nullptr));
}

// The index counts over the whole asset and not within a map: #b-4 is first in Menu but comes
// after Pointer's three bindings, which gives 3.
TEST_F(InputActionAssetTest, FindBindingGivesIndexAndAction) {
    InputAction* action = nullptr;
    EXPECT_EQ(asset->FindBinding(InputBinding::MaskByPath("<Mouse>/position"), action), 2);
    EXPECT_EQ(action, asset->FindAction("Where"));
    // A mask with only the id filled in matches on the id alone.
    EXPECT_EQ(asset->FindBinding(InputBinding{"#b-4", {}, {}}, action), 3);
    EXPECT_EQ(action, asset->FindAction("Back"));
    EXPECT_EQ(asset->FindBinding(InputBinding::MaskByPath("<Touchscreen>/position"), action), -1);
    // The previous call left Back in action, so a miss has to reset the output to null and not
    // leave it as it was.
    EXPECT_EQ(action, nullptr);
    // A mask with no field set finds nothing here; it does not act as a wildcard that matches the
    // first binding.
    EXPECT_EQ(asset->FindBinding(InputBinding{}, action), -1);
}

TEST_F(InputActionAssetTest, BindingMaskAndDevicesFilterControls) {
    InputAction* press = asset->FindAction("Press");
    asset->Enable();
    // The mask leaves Press just its touchscreen binding. The left button pressed below is bound
    // to Press too, yet the action still reads 0 until the touch arrives.
    asset->SetBindingMask(InputBinding::MaskByPath("<Touchscreen>/Press"));
    EXPECT_TRUE(asset->bindingMask().has_value());
    system.mouse().SetButton(MouseButton::Left, true);
    system.Update();
    EXPECT_EQ(press->ReadValue<float>(), 0.f);
    system.touchscreen().SetTouch(true, {5.f, 5.f});
    system.Update();
    EXPECT_EQ(press->ReadValue<float>(), 1.f);

    // With the mask lifted, the device list alone does the filtering from here on, and it admits
    // only the mouse.
    asset->SetBindingMask(std::nullopt);
    asset->SetDevices(std::vector<InputDevice*>{&system.mouse()});
    // Both controls are released first, so that the touch pressed next is a real change. Without
    // this the touch would already be down and the zero read below would prove little.
    system.mouse().SetButton(MouseButton::Left, false);
    system.touchscreen().SetTouch(false, {5.f, 5.f});
    system.Update();
    system.touchscreen().SetTouch(true, {5.f, 5.f});
    system.Update();
    EXPECT_EQ(press->ReadValue<float>(), 0.f);
    system.mouse().SetButton(MouseButton::Left, true);
    system.Update();
    EXPECT_EQ(press->ReadValue<float>(), 1.f);
}

// Wraps the given actions and bindings in a single map "M", which is why the expected messages
// speak of maps[0]. The extra text goes in right after the maps array, so it must start with its
// own comma.
std::string Description(const std::string& action, const std::string& binding,
                        const std::string& extra = "") {
    return R"({ "asset": "Bad", "maps": [ { "name": "M", "id": "#m", "actions": [ )" + action +
           R"( ], "bindings": [ )" + binding + " ] } ]" + extra + " }";
}

TEST(InputActionAssetParse, BadDescriptionsLogWhereAndWhatAndGiveNull) {
    // A valid action and a valid binding that fit each other. Most cases swap out one of them, so
    // that the error can come only from the replaced part.
    const std::string goodAction = R"({ "name": "A", "id": "#a", "kind": "Button", "control": "Button" })";
    const std::string goodBinding = R"({ "id": "#b", "path": "<Mouse>/leftButton", "action": "A" })";
    struct Case {
        std::string text;
        std::string expected;
    };
    // Each expected text is a fragment of the message, often starting with the path to the faulty
    // value. 1e309 is valid JSON but beyond the largest double, about 1.8e308. The second "A"
    // action has the id #a2, so the repeated name is the fault found, while the binding with id #a
    // shows that actions and bindings share one set of ids.
    const Case cases[] = {
        {R"({ "asset": "Bad", "maps": [ )", "not valid JSON at byte"},
        {"", "not valid JSON at byte"},
        {R"({ "asset": "Bad", "maps": [], "x": 1e309 })", "has a number out of range"},
        {"[]", "at the description: expected an object"},
        {R"({ "asset": "Bad" })", "at maps: missing"},
        {R"({ "asset": "Bad", "maps": {} })", "at maps: expected an array"},
        {R"({ "asset": 3, "maps": [] })", "at asset: expected a string"},
        {R"({ "asset": "Bad", "maps": [], "colour": 1 })", "unknown key \"colour\""},
        {Description(R"({ "name": "A", "id": "#a", "kind": "Pass", "control": "Button" })", goodBinding),
         "maps[0].actions[0].kind: expected \"Button\" or \"Value\", got \"Pass\""},
        {Description(R"({ "name": "A", "id": "#a", "kind": "Value", "control": "Quat" })", goodBinding),
         "maps[0].actions[0].control"},
        {Description(R"({ "name": "A", "id": "#a", "kind": "Button", "control": "Vector2" })", goodBinding),
         "a Button action expects a Button control"},
        {Description(
             R"({ "name": "A", "id": "#a", "kind": "Button", "control": "Button", "initialStateCheck": 1 })",
             goodBinding),
         "initialStateCheck: expected true or false"},
        {Description(R"({ "name": "A", "id": "a", "kind": "Button", "control": "Button" })", goodBinding),
         "maps[0].actions[0].id: \"a\" is not an id"},
        {Description(R"({ "name": "A/B", "id": "#a", "kind": "Button", "control": "Button" })", goodBinding),
         "maps[0].actions[0].name"},
        {Description(goodAction + "," +
                         R"({ "name": "A", "id": "#a2", "kind": "Button", "control": "Button" })",
                     goodBinding),
         "action \"A\" appears twice"},
        {Description(goodAction, R"({ "id": "#a", "path": "<Mouse>/leftButton", "action": "A" })"),
         "maps[0].bindings[0].id: id \"#a\" is used twice"},
        {Description(goodAction, R"({ "id": "#b", "path": "<Mouse>/wheel", "action": "A" })"),
         "maps[0].bindings[0].path: unknown control path \"<Mouse>/wheel\""},
        {Description(goodAction, R"({ "id": "#b", "path": "<Gamepad>/buttonSouth", "action": "A" })"),
         "unknown control path"},
        {Description(goodAction, R"({ "id": "#b", "path": "Mouse/leftButton", "action": "A" })"),
         "unknown control path"},
        {Description(goodAction, R"({ "id": "#b", "path": "<Mouse>/position", "action": "A" })"),
         "is a Vector2 control but action \"A\" expects Button"},
        {Description(goodAction, R"({ "id": "#b", "path": "<Mouse>/leftButton", "action": "Fire" })"),
         "maps[0].bindings[0].action: no action \"Fire\" in action map \"M\""},
        {Description(goodAction, R"({ "id": "#b", "path": "<Mouse>/leftButton" })"),
         "maps[0].bindings[0].action: missing"},
        {Description(goodAction, goodBinding, R"(, "controlSchemes": 4)"),
         "controlSchemes: expected an array"},
    };
    InputSystem system;
    for (const Case& c : cases) {
        // A new capture for each case, so that a message logged by an earlier case cannot satisfy
        // this one.
        LogCapture log;
        EXPECT_EQ(InputActionAsset::FromJson(c.text, system), nullptr) << c.text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "input: ")) << c.text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.expected))
            << c.text << "\nlogged: " << (log.lines().empty() ? "" : log.lines()[0].second);
    }
    // The control run: the two good parts together must parse without logging anything, which ties
    // the failures above to the parts that were changed.
    LogCapture log;
    EXPECT_NE(InputActionAsset::FromJson(Description(goodAction, goodBinding), system), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
} // namespace qs
