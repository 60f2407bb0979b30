/*
 * Sorts the device into OK, ApproachingLimit or Critical from heap and RAM figures read through a
 * Java bridge. The first measurement on a listed API level looks up the Java objects and keeps
 * their handles in the per-engine State; later ones reuse them and read just the figures. Each
 * failure path sets the state to OK before it returns, so checkMemory answers false. LastReading
 * copies what the latest measurement stored and measures nothing itself.
 */
#include "game/ads/MemoryChecker.h"

#include "engine/core/Log.h"
#include "sdk/bridge/DeviceJavaBridge.h"

#include <algorithm>

namespace qs {

namespace {
// A chosen bridge wins; otherwise the current service is looked up on every call, which lets
// calculateForAndroid notice when it has changed.
JavaBridge& Bridge(JavaBridge* chosen) {
    return chosen ? *chosen : JavaBridge::Current();
}
} // namespace

void MemoryChecker::SetBridge(JavaBridge* bridge) {
    // Resetting the whole State drops handles that came from the previous bridge, and also clears
    // the figures and the reported flag, so the new bridge may log an error line of its own.
    s_bridge = bridge;
    *s_state = State{};
}

bool MemoryChecker::checkMemory() {
    State& s = *s_state;
    CalculateMemoryState();
    return s.memoryState == MemoryState::Critical;
}

void MemoryChecker::CalculateMemoryState() {
    calculateForAndroid();
}

bool MemoryChecker::isSDKMatched(int _sdkVer) {
    State& s = *s_state;
    return std::find(s.advisorSDKs.begin(), s.advisorSDKs.end(), _sdkVer) != s.advisorSDKs.end();
}

void MemoryChecker::ReportUnreadable(const char* what) {
    State& s = *s_state;
    // The flag is shared by all causes: once one failure has been logged, a later failure of
    // another kind stays silent until the State is reset.
    if (s.reported)
        return;
    s.reported = true;
    Log::Error("memory: cannot read {} through the Java bridge; ads stay allowed", what);
}

void MemoryChecker::calculateForAndroid() {
    State& s = *s_state;
    JavaBridge& bridge = Bridge(s_bridge);
    // Handles mean something only to the bridge that made them, so a different bridge discards
    // them all. The pointer is stored after the reset because the reset sets it to null.
    if (s.bridge != &bridge) {
        *s_state = State{};
        s.bridge = &bridge;
    }
    // The memoryInfo object is created last, so a non-null handle proves that the runtime and the
    // activity manager were found too. On an unlisted API level it stays null, and the level is
    // read again on each call.
    if (!s.memoryInfo) {
        JavaHandle version = bridge.FindClass("android.os.Build$VERSION");
        std::optional<int32_t> level = version ? bridge.GetStaticIntField(version, "SDK_INT") : std::nullopt;
        if (!level) {
            ReportUnreadable("the API level (android.os.Build$VERSION.SDK_INT)");
            s.memoryState = MemoryState::OK;
            return;
        }
        s.sdkVer = *level;
        if (isSDKMatched(s.sdkVer)) {
            s.clsRuntime = bridge.FindClass("java.lang.Runtime");
            s.objRuntime =
                s.clsRuntime ? bridge.CallStaticObjectMethod(s.clsRuntime, "getRuntime") : JavaHandle{};
            s.javaPlayerClass = bridge.FindClass(DeviceJavaBridge::kPlayerClass);
            s.currentActivity =
                s.javaPlayerClass
                    ? bridge.GetStaticObjectField(s.javaPlayerClass, DeviceJavaBridge::kCurrentActivityField)
                    : JavaHandle{};
            s.systemService = s.currentActivity
                                  ? bridge.CallObjectMethod(s.currentActivity, "getSystemService", "activity")
                                  : JavaHandle{};
            if (!s.objRuntime || !s.systemService) {
                // The set-up is tried again on the next request; s.memoryInfo is its marker.
                ReportUnreadable(!s.objRuntime ? "the runtime (java.lang.Runtime.getRuntime)"
                                               : "the activity manager (getSystemService \"activity\")");
                s.memoryState = MemoryState::OK;
                return;
            }
            s.memoryInfo = bridge.NewObject("android.app.ActivityManager$MemoryInfo");
            if (!s.memoryInfo) {
                ReportUnreadable("the memory information (android.app.ActivityManager$MemoryInfo)");
                s.memoryState = MemoryState::OK;
                return;
            }
        }
    }
    // An unlisted level, such as 21 or 35 against the list of 22 to 34, gets here without any
    // handles, so it has to leave before the calls below use them.
    if (!isSDKMatched(s.sdkVer)) {
        s.memoryState = MemoryState::OK;
        return;
    }

    // The call fills the existing memoryInfo object in place. Its fields are read only if the call
    // succeeded, since otherwise they could still hold an earlier measurement.
    bool filled = bridge.CallVoidMethod(s.systemService, "getMemoryInfo", s.memoryInfo);
    auto heapMax = bridge.CallLongMethod(s.objRuntime, "maxMemory");
    auto heapTotal = bridge.CallLongMethod(s.objRuntime, "totalMemory");
    auto heapFree = bridge.CallLongMethod(s.objRuntime, "freeMemory");
    auto ramTotal = filled ? bridge.GetLongField(s.memoryInfo, "totalMem") : std::nullopt;
    auto ramAvail = filled ? bridge.GetLongField(s.memoryInfo, "availMem") : std::nullopt;
    if (!heapMax || !heapTotal || !heapFree) {
        ReportUnreadable("the heap figures (maxMemory, s.totalMemory, s.freeMemory)");
        s.memoryState = MemoryState::OK;
        return;
    }
    if (!filled || !ramTotal || !ramAvail) {
        ReportUnreadable("the device memory (getMemoryInfo, totalMem, availMem)");
        s.memoryState = MemoryState::OK;
        return;
    }
    // The figures are stored only after every read has succeeded, so a failed read leaves the
    // previous figures in State and changes just memoryState.
    s.maxHeap = *heapMax;
    s.totalMemory = *heapTotal;
    s.freeMemory = *heapFree;
    // The total is what the heap has claimed so far, not its limit: with a maximum of 512 MB, a
    // total of 300 and 100 free, 200 are in use and the free share is (512 - 200) / 512, about
    // 0.61.
    s.usedMemory = s.totalMemory - s.freeMemory;
    s.maxRam = *ramTotal;
    s.avlRam = *ramAvail;
    // Whole-number division drops the fraction: 419430399 bytes, one short of 400 MB, gives 399
    // and so counts as below the 400 limit.
    s.avlRamMb = s.avlRam / 1048576;
    s.usedRamInBytes = s.maxRam - s.avlRam;
    if (s.maxHeap <= 0 || s.maxRam <= 0) {
        // A size of 0 would divide by zero below and says nothing about the device.
        ReportUnreadable(s.maxHeap <= 0 ? "the heap size (maxMemory is 0)"
                                        : "the device RAM (totalMem is 0)");
        s.availableHeapPercentage = 0;
        s.availableRamInPercentage = 0;
        s.memoryState = MemoryState::OK;
        return;
    }
    // The free share as (max - used) / max rather than 1 - used / max: the same value, but a heap
    // exactly 20 % free compares equal to the threshold instead of falling a rounding step below it.
    s.availableHeapPercentage =
        static_cast<double>(s.maxHeap - s.usedMemory) / static_cast<double>(s.maxHeap);
    s.availableRamInPercentage =
        static_cast<double>(s.maxRam - s.usedRamInBytes) / static_cast<double>(s.maxRam);

    // Critical is tested first because its ranges lie inside those of ApproachingLimit. The third
    // test asks whether the heap could still grow by more than the RAM available: 512 MB maximum
    // with 100 used leaves 412, so 410 MB of RAM is Critical although it passes the 400 limit. The
    // comparisons are strict, so exactly 400 MB does not trip the RAM test.
    if (s.availableHeapPercentage < s.criticalHeap || s.avlRamMb < s.criticalRamMB ||
        s.maxHeap - s.usedMemory > s.avlRam)
        s.memoryState = MemoryState::Critical;
    else if (s.availableHeapPercentage < s.nearCriticalHeap || s.avlRamMb < s.nearCriticalRamMB)
        s.memoryState = MemoryState::ApproachingLimit;
    else
        s.memoryState = MemoryState::OK;
}

MemoryChecker::Reading MemoryChecker::LastReading() {
    // Before any measurement this returns the defaults: state OK, sdkVer -1 and zero for the sizes
    // and shares.
    State& s = *s_state;
    return {s.memoryState,
            s.sdkVer,
            s.maxHeap,
            s.totalMemory,
            s.freeMemory,
            s.usedMemory,
            s.availableHeapPercentage,
            s.maxRam,
            s.avlRam,
            s.avlRamMb,
            s.usedRamInBytes,
            s.availableRamInPercentage};
}

} // namespace qs
