#include "sdk/bridge/JavaBridge.h"

#include "sdk/bridge/LinuxJavaBridge.h"

namespace qs {

namespace {
JavaBridge* g_current = nullptr;
} // namespace

JavaBridge& JavaBridge::Current() {
    static LinuxJavaBridge desktop;
    return g_current ? *g_current : desktop;
}

void JavaBridge::SetCurrent(JavaBridge* bridge) {
    g_current = bridge;
}

} // namespace qs
