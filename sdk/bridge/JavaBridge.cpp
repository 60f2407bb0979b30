/*
 * Looks up the current engine's bridge service and makes the LinuxJavaBridge that serves as its
 * default.
 */
#include "sdk/bridge/JavaBridge.h"

#include "engine/core/Services.h"
#include "sdk/bridge/LinuxJavaBridge.h"

namespace qs {

JavaBridge& JavaBridge::Current() {
    return Services::Current().Get<JavaBridge>();
}

std::unique_ptr<JavaBridge> JavaBridge::MakeNull() {
    return std::make_unique<LinuxJavaBridge>();
}

} // namespace qs
