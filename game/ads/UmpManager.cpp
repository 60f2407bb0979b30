/*
 * Runs the consent pass as a chain of callbacks: the information update leads to a form load, the
 * load to showing the form, and its dismissal back to a load. Each handler either starts the next
 * step or calls EndPass, and passOver() turns true only through EndPass.
 */
#include "game/ads/UmpManager.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "sdk/consent/ConsentInformation.h"

namespace qs {

void UmpManager::Start() {
    ConsentDebugSettings debugSettings;
    debugSettings.DebugGeography = DebugGeography::EEA;
    debugSettings.TestDeviceHashedIds = {"", TestDeviceHashedId};
    ConsentRequestParameters request;
    request.TagForUnderAgeOfConsent = false;
    request.ConsentDebugSettings = debugSettings;
    ConsentInformation::Update(
        request, [this](std::optional<FormError> error) { OnConsentInfoUpdated(error); }, this);
}

void UmpManager::OnConsentInfoUpdated(std::optional<FormError> error) {
    if (error) {
        Log::Error("{}", error->ToString());
        EndPass();
        return;
    }
    if (ConsentInformation::IsConsentFormAvailable())
        LoadForm();
    else
        EndPass();
}

void UmpManager::LoadForm() {
    ConsentForm::Load([this](std::shared_ptr<ConsentForm> form,
                             std::optional<FormError> error) { OnLoadConsentForm(std::move(form), error); },
                      this);
}

void UmpManager::OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm, std::optional<FormError> error) {
    if (error) {
        Log::Error("{}", error->ToString());
        EndPass();
        return;
    }
    // The member holds a reference after this callback returns, so the form on screen does not go
    // away with the parameter.
    _consentForm = std::move(consentForm);
    if (ConsentInformation::ConsentStatus() == ConsentStatus::Required)
        _consentForm->Show([this](std::optional<FormError> e) { OnShowForm(e); }, this);
    else
        EndPass();
}

void UmpManager::OnShowForm(std::optional<FormError> error) {
    if (error) {
        Log::Error("{}", error->ToString());
        EndPass();
        return;
    }
    // A dismissal does not end the pass itself: the new load leads back to OnLoadConsentForm,
    // which reads the status afresh and ends the pass unless consent is still required.
    LoadForm();
}

void UmpManager::EndPass() {
    m_passOver = true;
    if (Trace::enabled())
        Trace::Emit("consent", {{"status", static_cast<int>(ConsentInformation::ConsentStatus())}});
}

} // namespace qs
