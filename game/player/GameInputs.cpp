/*
 * Loads an embedded JSON description into an action asset and passes the phases of its two actions
 * on to registered listeners. The asset owns the map and the actions; this class keeps plain
 * pointers to them, valid until Dispose. A listener is stored in a list and also serves as the key
 * of its six handlers, so adding and removing must change both together.
 */
#include "game/player/GameInputs.h"

#include <algorithm>
#include <stdexcept>

namespace qs {
namespace {

// The map and action names must match those the constructor looks up. Each action has one mouse
// and one touchscreen binding, so both devices reach the same handlers.
constexpr std::string_view kDescription = R"json({
    "asset": "GameInputs",
    "maps": [
        {
            "name": "MainInputs",
            "id": "#map-main-inputs",
            "actions": [
                { "name": "Click", "id": "#action-click", "kind": "Button", "control": "Button",
                  "initialStateCheck": false },
                { "name": "ClickPos", "id": "#action-click-pos", "kind": "Value", "control": "Vector2",
                  "initialStateCheck": true }
            ],
            "bindings": [
                { "id": "#binding-click-mouse", "path": "<Mouse>/leftButton", "action": "Click" },
                { "id": "#binding-click-touch", "path": "<Touchscreen>/Press", "action": "Click" },
                { "id": "#binding-click-pos-mouse", "path": "<Mouse>/position", "action": "ClickPos" },
                { "id": "#binding-click-pos-touch", "path": "<Touchscreen>/position", "action": "ClickPos" }
            ]
        }
    ],
    "controlSchemes": []
})json";

} // namespace

GameInputs::GameInputs() : GameInputs(InputSystem::current()) {}

GameInputs::GameInputs(InputSystem& system) {
    m_asset = InputActionAsset::FromJson(kDescription, system);
    if (!m_asset)
        throw std::invalid_argument("input: the GameInputs description does not load");
    // Passing true makes a missing name throw here, so the views can use these pointers without a
    // null check.
    m_MainInputs = m_asset->FindActionMap("MainInputs", true);
    m_MainInputs_Click = m_MainInputs->FindAction("Click", true);
    m_MainInputs_ClickPos = m_MainInputs->FindAction("ClickPos", true);
}

GameInputs::~GameInputs() {
    Dispose();
}

std::string_view GameInputs::Description() {
    return kDescription;
}

// May run twice, as the destructor calls it again after an explicit call: clearing an empty list
// and resetting an empty pointer do nothing.
void GameInputs::Dispose() {
    m_MainInputs = nullptr;
    m_MainInputs_Click = nullptr;
    m_MainInputs_ClickPos = nullptr;
    m_MainInputsActionsCallbackInterfaces.clear();
    m_asset.reset();
}

void GameInputs::MainInputsActions::AddCallbacks(IMainInputsActions* instance) {
    auto& interfaces = m_Wrapper->m_MainInputsActionsCallbackInterfaces;
    // A second registration would add the six handlers again and deliver each phase twice.
    if (!instance || std::find(interfaces.begin(), interfaces.end(), instance) != interfaces.end())
        return;
    interfaces.push_back(instance);
    auto onClick = [instance](const InputAction::CallbackContext& context) { instance->OnClick(context); };
    auto onClickPos = [instance](const InputAction::CallbackContext& context) {
        instance->OnClickPos(context);
    };
    // All three phases of an action go to the same method. The instance passed as key is what
    // UnregisterCallbacks later removes these handlers by.
    Click()->started().Add(onClick, instance);
    Click()->performed().Add(onClick, instance);
    Click()->canceled().Add(onClick, instance);
    ClickPos()->started().Add(onClickPos, instance);
    ClickPos()->performed().Add(onClickPos, instance);
    ClickPos()->canceled().Add(onClickPos, instance);
}

void GameInputs::MainInputsActions::UnregisterCallbacks(IMainInputsActions* instance) {
    Click()->started().RemoveByKey(instance);
    Click()->performed().RemoveByKey(instance);
    Click()->canceled().RemoveByKey(instance);
    ClickPos()->started().RemoveByKey(instance);
    ClickPos()->performed().RemoveByKey(instance);
    ClickPos()->canceled().RemoveByKey(instance);
}

void GameInputs::MainInputsActions::RemoveCallbacks(IMainInputsActions* instance) {
    auto& interfaces = m_Wrapper->m_MainInputsActionsCallbackInterfaces;
    auto it = std::find(interfaces.begin(), interfaces.end(), instance);
    if (it == interfaces.end())
        return;
    interfaces.erase(it);
    UnregisterCallbacks(instance);
}

void GameInputs::MainInputsActions::SetCallbacks(IMainInputsActions* instance) {
    auto& interfaces = m_Wrapper->m_MainInputsActionsCallbackInterfaces;
    // Handlers are removed first, while the list still names their instances; a null instance then
    // stops in AddCallbacks, leaving nothing registered.
    for (IMainInputsActions* registered : interfaces)
        UnregisterCallbacks(registered);
    interfaces.clear();
    AddCallbacks(instance);
}

} // namespace qs
