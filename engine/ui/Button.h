#pragma once
// A clickable button.

#include "engine/core/Engine.h"

namespace qs {

class Button : public Behaviour<Button> {
    QS_COMPONENT(Button)
public:
    bool interactable = true;
    SimpleEvent onClick;
    // Fired when the pointer goes down on the button, before any click.
    SimpleEvent onPointerDown;

    // A click from the pointer or a script: fires onClick once when interactable and active.
    bool Click();
};

} // namespace qs
