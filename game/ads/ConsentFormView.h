#pragma once
// The consent form on screen: a full-screen overlay above the game with the
// request text and three buttons, "ConsentButton", "DoNotConsentButton" and
// "ConsentCloseButton" (a script clicks them by name, headless or in a window).
// It survives scene changes and is the consent SDK's presenter while it lives.

#include "engine/core/Component.h"
#include "sdk/consent/ConsentFormPresenter.h"

namespace qs {

class Engine;

class ConsentFormView : public Behaviour<ConsentFormView>, public ConsentFormPresenter {
    QS_COMPONENT(ConsentFormView)
public:
    // Draws above every other canvas, the loading screen included.
    static constexpr int kSortOrder = 1000;

    // Builds the overlay (hidden) on a persistent canvas and makes it the SDK's presenter.
    static ConsentFormView& Create(Engine& engine);

    void Present(std::function<void(ConsentAnswer)> answered) override;
    bool showing() const;

protected:
    void OnDestroy() override;

private:
    void Answer(ConsentAnswer answer);

    Ref<GameObject> m_panel;
    std::function<void(ConsentAnswer)> m_answered;
};

} // namespace qs
