#pragma once
// The game's one action map, "MainInputs": "Click" (the pointer is pressed, reads 1 or 0) and
// "ClickPos" (the pointer position in screen pixels from the bottom-left corner), for the mouse and
// the touchscreen alike. Built from a description embedded in the program; the collection operations
// forward to that asset unchanged.

#include "engine/input/InputActionAsset.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qs {

class GameInputs : public InputActionCollection {
public:
    class IMainInputsActions {
    public:
        virtual ~IMainInputsActions() = default;
        virtual void OnClick(const InputAction::CallbackContext& context) = 0;
        virtual void OnClickPos(const InputAction::CallbackContext& context) = 0;
    };

    // A view of the map "MainInputs"; cheap to copy.
    class MainInputsActions {
    public:
        explicit MainInputsActions(GameInputs* wrapper) : m_Wrapper(wrapper) {}

        InputAction* Click() const { return m_Wrapper->m_MainInputs_Click; }
        InputAction* ClickPos() const { return m_Wrapper->m_MainInputs_ClickPos; }
        InputActionMap* Get() const { return m_Wrapper->m_MainInputs; }
        operator InputActionMap*() const { return Get(); }

        void Enable() { Get()->Enable(); }
        void Disable() { Get()->Disable(); }
        bool enabled() const { return Get()->enabled(); }

        // Ignores nullptr and instances already added; the instance must outlive its registration.
        void AddCallbacks(IMainInputsActions* instance);
        // Ignores instances that were never added.
        void RemoveCallbacks(IMainInputsActions* instance);
        // Replaces every registered instance by `instance`; nullptr leaves none.
        void SetCallbacks(IMainInputsActions* instance);

    private:
        void UnregisterCallbacks(IMainInputsActions* instance);

        GameInputs* m_Wrapper;
    };

    // Builds against InputSystem::current(). Throws std::invalid_argument if the map or an action is missing.
    GameInputs();
    explicit GameInputs(InputSystem& system);
    ~GameInputs() override;
    GameInputs(const GameInputs&) = delete;
    GameInputs& operator=(const GameInputs&) = delete;

    // The embedded description.
    static std::string_view Description();

    // Destroys the asset; only Dispose and destruction may follow.
    void Dispose();

    InputActionAsset* asset() const { return m_asset.get(); }

    const std::optional<InputBinding>& bindingMask() const override { return m_asset->bindingMask(); }
    void SetBindingMask(std::optional<InputBinding> mask) override {
        m_asset->SetBindingMask(std::move(mask));
    }
    const std::optional<std::vector<InputDevice*>>& devices() const override { return m_asset->devices(); }
    void SetDevices(std::optional<std::vector<InputDevice*>> devices) override {
        m_asset->SetDevices(std::move(devices));
    }
    const std::vector<std::string>& controlSchemes() const override { return m_asset->controlSchemes(); }
    bool Contains(const InputAction* action) const override { return m_asset->Contains(action); }
    std::vector<InputAction*>::const_iterator begin() const override { return m_asset->begin(); }
    std::vector<InputAction*>::const_iterator end() const override { return m_asset->end(); }
    void Enable() override { m_asset->Enable(); }
    void Disable() override { m_asset->Disable(); }
    std::vector<InputBinding> bindings() const override { return m_asset->bindings(); }
    InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const override {
        return m_asset->FindAction(actionNameOrId, throwIfNotFound);
    }
    int FindBinding(const InputBinding& bindingMask, InputAction*& action) const override {
        return m_asset->FindBinding(bindingMask, action);
    }

    MainInputsActions MainInputs() { return MainInputsActions(this); }

private:
    std::unique_ptr<InputActionAsset> m_asset;
    InputActionMap* m_MainInputs = nullptr;
    std::vector<IMainInputsActions*> m_MainInputsActionsCallbackInterfaces;
    InputAction* m_MainInputs_Click = nullptr;
    InputAction* m_MainInputs_ClickPos = nullptr;
};

} // namespace qs
