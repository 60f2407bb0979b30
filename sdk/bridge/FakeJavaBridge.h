#pragma once
// A Java bridge for tests: the API level and the memory figures are plain
// fields, and any class, method or field can be made to fail by name.

#include "sdk/bridge/DeviceJavaBridge.h"

#include <set>
#include <string>

namespace qs {

class FakeJavaBridge : public DeviceJavaBridge {
public:
    int32_t sdkInt = 30;
    DeviceMemoryFacts memory;
    std::set<std::string, std::less<>> failing;

    // Sets the figures the way the gate's rules speak of them, in MiB.
    void SetHeapMiB(double maxHeap, double used);
    void SetRamMiB(double total, double available);

protected:
    int32_t SdkInt() override { return sdkInt; }
    DeviceMemoryFacts ReadMemory() override { return memory; }
    bool Fails(std::string_view name) override { return failing.find(name) != failing.end(); }
};

} // namespace qs
