#pragma once
// Puts the consent form in front of the player and reports the answer. The
// consent SDK owns the flow; the presenter only draws and listens.

#include "sdk/consent/ConsentTypes.h"

namespace qs {

class ConsentFormPresenter {
public:
    virtual ~ConsentFormPresenter() = default;
    // Shows the form; `answered` runs once, on the main thread, when the player consents, refuses or closes
    // it.
    virtual void Present(std::function<void(ConsentAnswer)> answered) = 0;
};

} // namespace qs
