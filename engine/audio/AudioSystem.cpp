/*
 * Advances whichever backend AudioSource currently returns, looked up afresh on every EndFrame
 * call.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

namespace qs {

void AudioSystem::EndFrame() {
    AudioSource::backend().Update(Time::unscaledDeltaTime());
}

} // namespace qs
