/*
 * Passes the information calls to the current ConsentService and defers only the completion of an
 * update. The status is refreshed inside Update itself, so ConsentStatus gives the new value as
 * soon as Update returns, before the completion has run.
 */
#include "sdk/consent/ConsentInformation.h"

#include "engine/core/MainThreadDispatcher.h"
#include "sdk/consent/ConsentService.h"

namespace qs {

void ConsentInformation::Update(const ConsentRequestParameters& request,
                                std::function<void(std::optional<FormError>)> completion,
                                const Object* owner) {
    // The error is fixed here and carried in the closure. An owner that goes away loses the
    // completion, but the refreshed status stays.
    std::optional<FormError> error = ConsentService::Current().Update(request);
    std::weak_ptr<LifeBlock> life;
    if (owner)
        life = owner->lifeBlock();
    MainThreadDispatcher::Post([completion = std::move(completion), error, life, owned = owner != nullptr] {
        if (owned) {
            auto block = life.lock();
            if (!block || !block->alive)
                return;
        }
        if (completion)
            completion(error);
    });
}

bool ConsentInformation::IsConsentFormAvailable() {
    return ConsentService::Current().formAvailable();
}

qs::ConsentStatus ConsentInformation::ConsentStatus() {
    return ConsentService::Current().status();
}

} // namespace qs
