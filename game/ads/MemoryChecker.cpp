#include "game/ads/MemoryChecker.h"

#include "engine/core/Log.h"
#include "sdk/bridge/DeviceJavaBridge.h"

#include <algorithm>

namespace qs {

namespace {
JavaBridge& Bridge(JavaBridge* chosen) {
    return chosen ? *chosen : JavaBridge::Current();
}
} // namespace

bool MemoryChecker::checkMemory() {
    CalculateMemoryState();
    return memoryState == MemoryState::Critical;
}

void MemoryChecker::CalculateMemoryState() {
    calculateForAndroid();
}

bool MemoryChecker::isSDKMatched(int _sdkVer) {
    return std::find(advisorSDKs.begin(), advisorSDKs.end(), _sdkVer) != advisorSDKs.end();
}

void MemoryChecker::ReportUnreadable(const char* what) {
    if (s_reported)
        return;
    s_reported = true;
    Log::Error("memory: cannot read {} through the Java bridge; ads stay allowed", what);
}

void MemoryChecker::calculateForAndroid() {
    JavaBridge& bridge = Bridge(s_bridge);
    if (!memoryInfo) {
        JavaHandle version = bridge.FindClass("android.os.Build$VERSION");
        std::optional<int32_t> level = version ? bridge.GetStaticIntField(version, "SDK_INT") : std::nullopt;
        if (!level) {
            ReportUnreadable("the API level (android.os.Build$VERSION.SDK_INT)");
            memoryState = MemoryState::OK;
            return;
        }
        sdkVer = *level;
        if (isSDKMatched(sdkVer)) {
            clsRuntime = bridge.FindClass("java.lang.Runtime");
            objRuntime = clsRuntime ? bridge.CallStaticObjectMethod(clsRuntime, "getRuntime") : JavaHandle{};
            javaPlayerClass = bridge.FindClass(DeviceJavaBridge::kPlayerClass);
            currentActivity =
                javaPlayerClass
                    ? bridge.GetStaticObjectField(javaPlayerClass, DeviceJavaBridge::kCurrentActivityField)
                    : JavaHandle{};
            systemService = currentActivity
                                ? bridge.CallObjectMethod(currentActivity, "getSystemService", "activity")
                                : JavaHandle{};
            if (!objRuntime || !systemService) {
                // The set-up is tried again on the next request; memoryInfo is its marker.
                ReportUnreadable(!objRuntime ? "the runtime (java.lang.Runtime.getRuntime)"
                                             : "the activity manager (getSystemService \"activity\")");
                memoryState = MemoryState::OK;
                return;
            }
            memoryInfo = bridge.NewObject("android.app.ActivityManager$MemoryInfo");
            if (!memoryInfo) {
                ReportUnreadable("the memory information (android.app.ActivityManager$MemoryInfo)");
                memoryState = MemoryState::OK;
                return;
            }
        }
    }
    if (!isSDKMatched(sdkVer)) {
        memoryState = MemoryState::OK;
        return;
    }

    bool filled = bridge.CallVoidMethod(systemService, "getMemoryInfo", memoryInfo);
    auto heapMax = bridge.CallLongMethod(objRuntime, "maxMemory");
    auto heapTotal = bridge.CallLongMethod(objRuntime, "totalMemory");
    auto heapFree = bridge.CallLongMethod(objRuntime, "freeMemory");
    auto ramTotal = filled ? bridge.GetLongField(memoryInfo, "totalMem") : std::nullopt;
    auto ramAvail = filled ? bridge.GetLongField(memoryInfo, "availMem") : std::nullopt;
    if (!heapMax || !heapTotal || !heapFree) {
        ReportUnreadable("the heap figures (maxMemory, totalMemory, freeMemory)");
        memoryState = MemoryState::OK;
        return;
    }
    if (!filled || !ramTotal || !ramAvail) {
        ReportUnreadable("the device memory (getMemoryInfo, totalMem, availMem)");
        memoryState = MemoryState::OK;
        return;
    }
    maxHeap = *heapMax;
    totalMemory = *heapTotal;
    freeMemory = *heapFree;
    usedMemory = totalMemory - freeMemory;
    maxRam = *ramTotal;
    avlRam = *ramAvail;
    avlRamMb = avlRam / 1048576;
    usedRamInBytes = maxRam - avlRam;
    if (maxHeap <= 0 || maxRam <= 0) {
        // A size of 0 would divide by zero below and says nothing about the device.
        ReportUnreadable(maxHeap <= 0 ? "the heap size (maxMemory is 0)" : "the device RAM (totalMem is 0)");
        availableHeapPercentage = 0;
        availableRamInPercentage = 0;
        memoryState = MemoryState::OK;
        return;
    }
    // The free share as (max - used) / max rather than 1 - used / max: the same value, but a heap
    // exactly 20 % free compares equal to the threshold instead of falling a rounding step below it.
    availableHeapPercentage = static_cast<double>(maxHeap - usedMemory) / static_cast<double>(maxHeap);
    availableRamInPercentage = static_cast<double>(maxRam - usedRamInBytes) / static_cast<double>(maxRam);

    if (availableHeapPercentage < criticalHeap || avlRamMb < criticalRamMB || maxHeap - usedMemory > avlRam)
        memoryState = MemoryState::Critical;
    else if (availableHeapPercentage < nearCriticalHeap || avlRamMb < nearCriticalRamMB)
        memoryState = MemoryState::ApproachingLimit;
    else
        memoryState = MemoryState::OK;
}

void MemoryChecker::Reset() {
    memoryState = MemoryState::OK;
    clsRuntime = objRuntime = javaPlayerClass = currentActivity = systemService = memoryInfo = {};
    sdkVer = -1;
    maxHeap = totalMemory = freeMemory = usedMemory = 0;
    availableHeapPercentage = 0;
    maxRam = avlRam = avlRamMb = usedRamInBytes = 0;
    availableRamInPercentage = 0;
    s_reported = false;
}

void MemoryChecker::SetBridge(JavaBridge* bridge) {
    s_bridge = bridge;
    Reset();
}

MemoryChecker::Reading MemoryChecker::LastReading() {
    return {memoryState,
            sdkVer,
            maxHeap,
            totalMemory,
            freeMemory,
            usedMemory,
            availableHeapPercentage,
            maxRam,
            avlRam,
            avlRamMb,
            usedRamInBytes,
            availableRamInPercentage};
}

} // namespace qs
