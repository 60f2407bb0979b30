#include "content/OutsideServices.h"

#include "engine/core/Engine.h"
#include "game/ads/AdsHandler.h"
#include "game/ads/ConsentFormView.h"
#include "game/ads/UmpManager.h"
#include "game/analytics/RemoteCheck.h"
#include "game/shell/GameInitializer.h"

namespace qs {

void BuildOutsideServices(Engine& engine) {
    // One set per run: a second boot (a test that boots twice) finds the first.
    if (engine.Find("OutsideServices"))
        return;
    GameObject& services = engine.CreateGameObject("OutsideServices");
    engine.DontDestroyOnLoad(services);
    services.AddComponent<RemoteCheck>();
    auto& ads = services.AddComponent<AdsHandler>();
    Ref<UmpManager> consent(&services.AddComponent<UmpManager>());
    Ref<ConsentFormView> form(&ConsentFormView::Create(engine));
    // Ads wait for the privacy question's answer (this launch or an earlier one) and for the end of
    // the consent pass, whatever its outcome; a consent form on screen holds them back too.
    ads.ConsentPending = [consent, form] {
        return !GameInitializer::PrivacyAnswered() || (consent && !consent->passOver()) ||
               (form && form->showing());
    };
}

} // namespace qs
