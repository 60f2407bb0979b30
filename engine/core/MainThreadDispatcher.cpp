/*
 * Forwards each call to the queue of the engine current at that moment, so Post and Drain meet
 * only while the same engine is current.
 */
#include "engine/core/MainThreadDispatcher.h"

#include "engine/core/Services.h"

namespace qs {

void MainThreadDispatcher::Post(std::function<void()> work) {
    Services::Current().dispatcher().Post(std::move(work));
}

void MainThreadDispatcher::Post(const Object& owner, std::function<void()> work) {
    Services::Current().dispatcher().Post(owner, std::move(work));
}

int MainThreadDispatcher::Drain() {
    return Services::Current().dispatcher().Drain();
}

int MainThreadDispatcher::pending() {
    return Services::Current().dispatcher().pending();
}

} // namespace qs
