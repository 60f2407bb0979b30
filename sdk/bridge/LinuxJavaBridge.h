#pragma once
// The desktop's answers to the memory gate's Java calls. The device's RAM and
// what is available come from /proc/meminfo. The "heap" is the process: what
// it has resident is the reserved heap (all of it in use), and the most it may
// grow to is its own limit (address space, data segment or cgroup, whichever is
// lowest), and never more than it has plus what the machine has available.

#include "sdk/bridge/DeviceJavaBridge.h"

#include <filesystem>

namespace qs {

class LinuxJavaBridge : public DeviceJavaBridge {
public:
    // The API level the desktop reports; inside the range the gate measures on.
    static constexpr int32_t kSdkInt = 34;

    // The files are settable so tests can point them at their own copies.
    std::filesystem::path meminfoPath = "/proc/meminfo";
    std::filesystem::path statusPath = "/proc/self/status";
    std::filesystem::path cgroupLimitPath = "/sys/fs/cgroup/memory.max";

protected:
    int32_t SdkInt() override { return kSdkInt; }
    DeviceMemoryFacts ReadMemory() override;
};

} // namespace qs
