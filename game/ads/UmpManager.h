#pragma once
// Asks the player for consent to advertising when it starts: refreshes the
// consent information, and if a form is available and consent is required,
// loads and shows it. After each dismissal the form is loaded again, and shown
// again for as long as consent stays required. Any error is written to the error
// log and ends the pass; the game goes on regardless. The ad networks wait for the
// pass to be over (whatever its outcome) before they start.

#include "engine/core/Component.h"
#include "sdk/consent/ConsentForm.h"

#include <memory>
#include <string>

namespace qs {

class UmpManager : public Behaviour<UmpManager> {
    QS_COMPONENT(UmpManager)
public:
    // The last form that loaded; the one shown.
    std::shared_ptr<ConsentForm> _consentForm;
    // The developer's test device (32 upper-case hex digits), placed in the European Economic Area.
    std::string TestDeviceHashedId = "A4C2E6F81B3D5079E2C4A6B8D0F13579";

    void Start() override;
    // The pass has ended: no form is on screen or still to come in this run.
    bool passOver() const { return m_passOver; }

private:
    void EndPass();

    void OnConsentInfoUpdated(std::optional<FormError> error);
    void LoadForm();
    void OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm, std::optional<FormError> error);
    void OnShowForm(std::optional<FormError> error);

    bool m_passOver = false;
};

} // namespace qs
