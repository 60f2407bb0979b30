#pragma once
// Decides, each time an ad is about to be requested, whether the device is
// critically short of memory. It measures the game's Java heap and the device's
// available RAM through the Java bridge, and only on the API levels listed in
// advisorSDKs; anywhere else the device always counts as fine. "Approaching the
// limit" still counts as enough memory.
//
// A bridge call that fails, or a heap or RAM size that reads 0, leaves ads
// allowed: one error line says what could not be read, and the game goes on.

#include "engine/core/EngineLocal.h"
#include "sdk/bridge/JavaBridge.h"

#include <array>
#include <cstdint>

namespace qs {

enum class MemoryState { OK = 0, ApproachingLimit = 1, Critical = 2 };

class MemoryChecker {
public:
    // Measures afresh on every read.
    static bool NotEnoughMemory() { return checkMemory(); }
    static bool checkMemory();
    static void CalculateMemoryState();
    static bool isSDKMatched(int _sdkVer);
    static void calculateForAndroid();

    // The bridge the measurements go through (nullptr: the engine's JavaBridge service). A change of
    // bridge starts the set-up afresh.
    static void SetBridge(JavaBridge* bridge);

    // The figures of the latest measurement, for tests and the debug panel.
    struct Reading {
        MemoryState memoryState;
        int sdkVer;
        int64_t maxHeap, totalMemory, freeMemory, usedMemory;
        double availableHeapPercentage;
        int64_t maxRam, avlRam, avlRamMb, usedRamInBytes;
        double availableRamInPercentage;
    };
    static Reading LastReading();

private:
    static void ReportUnreadable(const char* what);

    // The gate's fields, one set per engine (a fresh engine measures from scratch).
    struct State {
        MemoryState memoryState = MemoryState::OK;
        std::array<int, 13> advisorSDKs = {34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22};
        int currentSdk = 32;
        double criticalHeap = 0.2;
        int64_t criticalRamMB = 400;
        double nearCriticalHeap = 0.3;
        int64_t nearCriticalRamMB = 500;
        JavaHandle clsRuntime;
        JavaHandle objRuntime;
        JavaHandle javaPlayerClass;
        JavaHandle currentActivity;
        JavaHandle systemService;
        JavaHandle memoryInfo;
        int sdkVer = -1;
        int64_t maxHeap = 0;
        int64_t totalMemory = 0;
        int64_t freeMemory = 0;
        int64_t usedMemory = 0;
        double availableHeapPercentage = 0;
        int64_t maxRam = 0;
        int64_t avlRam = 0;
        int64_t avlRamMb = 0;
        int64_t usedRamInBytes = 0;
        double availableRamInPercentage = 0;
        // One error line per run and bridge for a value that could not be read.
        bool reported = false;
        // The bridge the handles belong to; another bridge starts the set-up afresh.
        JavaBridge* bridge = nullptr;
    };
    static inline EngineLocal<State> s_state;
    // A bridge set by SetBridge (tests); otherwise the engine's JavaBridge service.
    static inline JavaBridge* s_bridge = nullptr;
};

} // namespace qs
