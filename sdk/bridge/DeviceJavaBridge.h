#pragma once
// A Java bridge that models the Android classes the memory gate reads: the
// build version, the runtime with its heap figures, the engine's player class
// with the current activity, the activity manager and its memory information.
// Where the figures come from is the subclass's affair. Any other class,
// method or field is a failed lookup, as on a device without it.

#include "sdk/bridge/JavaBridge.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace qs {

// What the device reports, in bytes.
struct DeviceMemoryFacts {
    int64_t maxMemory = 0;   // the largest heap the process may grow to
    int64_t totalMemory = 0; // the heap currently reserved
    int64_t freeMemory = 0;  // the free part of the reserved heap
    int64_t totalMem = 0;    // the device's RAM
    int64_t availMem = 0;    // the RAM the device reports as available
};

class DeviceJavaBridge : public JavaBridge {
public:
    // The engine's Java player class and its static field holding the current activity.
    static constexpr std::string_view kPlayerClass = "org.quietstep.engine.QuietstepPlayer";
    static constexpr std::string_view kCurrentActivityField = "currentActivity";

    JavaHandle FindClass(std::string_view className) override;
    std::optional<int32_t> GetStaticIntField(JavaHandle cls, std::string_view field) override;
    JavaHandle GetStaticObjectField(JavaHandle cls, std::string_view field) override;
    JavaHandle CallStaticObjectMethod(JavaHandle cls, std::string_view method) override;
    JavaHandle CallObjectMethod(JavaHandle object, std::string_view method,
                                std::string_view argument) override;
    JavaHandle NewObject(std::string_view className) override;
    bool CallVoidMethod(JavaHandle object, std::string_view method, JavaHandle argument) override;
    std::optional<int64_t> CallLongMethod(JavaHandle object, std::string_view method) override;
    std::optional<int64_t> GetLongField(JavaHandle object, std::string_view field) override;

    // Every bridge call made so far, failed ones included.
    int callCount() const { return m_calls; }

protected:
    virtual int32_t SdkInt() = 0;
    // Read once per memory-information refill; the heap calls answer from the latest refill (read
    // afresh only before the first), so one measurement sees the device at one moment.
    virtual DeviceMemoryFacts ReadMemory() = 0;
    // Lets a test make a named class, method or field fail.
    virtual bool Fails(std::string_view name) { return false; }

private:
    enum class Kind {
        BuildVersionClass,
        RuntimeClass,
        PlayerClass,
        MemoryInfoClass,
        Runtime,
        Activity,
        ActivityManager,
        MemoryInfo
    };
    JavaHandle Make(Kind kind);
    const Kind* KindOf(JavaHandle handle) const;
    bool Is(JavaHandle handle, Kind kind) const;

    std::unordered_map<int64_t, Kind> m_objects;
    // Filled by getMemoryInfo, per memory-information object.
    std::unordered_map<int64_t, DeviceMemoryFacts> m_memoryInfo;
    std::optional<DeviceMemoryFacts> m_lastRefill;
    int64_t m_nextId = 1;
    int m_calls = 0;
};

} // namespace qs
