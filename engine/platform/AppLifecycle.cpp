#include "engine/platform/AppLifecycle.h"

#include "engine/platform/AppHold.h"
#include "engine/storage/Prefs.h"

namespace qs {

void AppLifecycle::EnterBackground() {
    if (inBackground())
        return;
    // The listeners go first, so whatever they store is in the file before a kill can come.
    OnPause.Invoke(true);
    AppHold::Raise(HoldReason::Background);
    Prefs::Store().Checkpoint();
}

void AppLifecycle::EnterForeground() {
    if (!inBackground())
        return;
    AppHold::Lower(HoldReason::Background);
    // Told after the hold is lowered, so what they bring up (an app-open ad) holds the game anew.
    OnPause.Invoke(false);
}

bool AppLifecycle::inBackground() {
    return AppHold::heldFor(HoldReason::Background);
}

} // namespace qs
