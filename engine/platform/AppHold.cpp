/*
 * Keeps a set of reason bits per engine and turns changes in it into a hold. Raise and Lower both
 * go through Change, which updates the bits, then the engine, the audio and the trace; the queries
 * read the same bits.
 */
#include "engine/platform/AppHold.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"

namespace qs {

namespace {
EngineLocal<unsigned> s_reasons;

const char* ReasonName(HoldReason reason) {
    switch (reason) {
    case HoldReason::FullScreenAd:
        return "fullscreen_ad";
    case HoldReason::Background:
        return "background";
    case HoldReason::PauseMenu:
        return "pause_menu";
    }
    return "unknown";
}

void Change(HoldReason reason, bool raise) {
    unsigned& reasons = *s_reasons;
    const unsigned bit = static_cast<unsigned>(reason);
    const unsigned before = reasons;
    // A set, not a count: raising a reason twice needs only one Lower. With bits 1 and 2 set,
    // lowering 1 leaves 2, so SetHeld still gets true.
    reasons = raise ? reasons | bit : reasons & ~bit;
    if (reasons == before)
        return;
    Engine::current().SetHeld(reasons != 0);
    // Must follow the update of the bits, because SyncAudio reads them through held().
    AppHold::SyncAudio();
    if (Trace::enabled())
        Trace::Emit("app_hold", {{"reason", ReasonName(reason)}, {"held", raise}});
}
} // namespace

void AppHold::Raise(HoldReason reason) {
    Change(reason, true);
}

void AppHold::Lower(HoldReason reason) {
    Change(reason, false);
}

bool AppHold::held() {
    return *s_reasons != 0;
}

bool AppHold::heldFor(HoldReason reason) {
    return (*s_reasons & static_cast<unsigned>(reason)) != 0;
}

bool AppHold::heldOnlyFor(HoldReason reason) {
    return *s_reasons == static_cast<unsigned>(reason);
}

void AppHold::SyncAudio() {
    AudioSource::backend().PauseAll(held() || !Application::isFocused());
}

} // namespace qs
