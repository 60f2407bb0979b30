#include "engine/view/ImpulseSource.h"

#include "engine/view/ViewSystem.h"

namespace qs {

void ImpulseSource::GenerateImpulse() {
    ++m_count;
    // Without a view system (some headless tests) there is no camera to shake; the count still shows the
    // call.
    if (auto* view = gameObject().engine().GetSystem<ViewSystem>())
        view->shake().Add(amplitude, duration);
}

} // namespace qs
