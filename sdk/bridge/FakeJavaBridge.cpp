/*
 * Converts MiB figures to the byte counts that the bridge reports.
 */
#include "sdk/bridge/FakeJavaBridge.h"

namespace qs {

namespace {
int64_t Bytes(double mib) {
    // Drops any fraction of a byte: 1.5 MiB becomes 1572864.
    return static_cast<int64_t>(mib * 1048576.0);
}
} // namespace

void FakeJavaBridge::SetHeapMiB(double maxHeap, double used) {
    memory.maxMemory = Bytes(maxHeap);
    memory.totalMemory = Bytes(used);
    // With nothing free, total minus free equals used.
    memory.freeMemory = 0;
}

void FakeJavaBridge::SetRamMiB(double total, double available) {
    memory.totalMem = Bytes(total);
    memory.availMem = Bytes(available);
}

} // namespace qs
