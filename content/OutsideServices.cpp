#include "content/OutsideServices.h"

#include "engine/core/Engine.h"
#include "game/ads/AdsHandler.h"
#include "game/ads/ConsentFormView.h"
#include "game/ads/UmpManager.h"
#include "game/analytics/RemoteCheck.h"

namespace qs {

void BuildOutsideServices(Engine& engine) {
    // One set per run: a second boot (a test that boots twice) finds the first.
    if (engine.Find("OutsideServices"))
        return;
    GameObject& services = engine.CreateGameObject("OutsideServices");
    engine.DontDestroyOnLoad(services);
    services.AddComponent<RemoteCheck>();
    services.AddComponent<AdsHandler>();
    services.AddComponent<UmpManager>();
    ConsentFormView::Create(engine);
}

} // namespace qs
