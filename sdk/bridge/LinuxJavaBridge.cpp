/*
 * Turns Linux proc, rlimit and cgroup figures into the memory facts that the base bridge asks for.
 * ReadMemory takes three values through ReadKiB and caps the growth figure with ProcessLimit.
 * Nothing is cached, so each call reads the files again.
 */
#include "sdk/bridge/LinuxJavaBridge.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <string>

namespace qs {

namespace {

// The value in kB of "Key:   1234 kB" in a /proc file, in bytes; 0 when absent.
int64_t ReadKiB(const std::filesystem::path& path, std::string_view key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The colon must follow the key directly, so a longer name that merely starts with the key
        // does not match. The size test comes first because it makes line[key.size()] a valid
        // index.
        if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != ':')
            continue;
        size_t at = line.find_first_of("0123456789", key.size());
        if (at == std::string::npos)
            return 0;
        int64_t kib = 0;
        std::from_chars(line.data() + at, line.data() + line.size(), kib);
        return kib * 1024;
    }
    return 0;
}

int64_t ProcessLimit(const std::filesystem::path& cgroupPath) {
    int64_t limit = std::numeric_limits<int64_t>::max();
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit r{};
        if (getrlimit(resource, &r) == 0 && r.rlim_cur != RLIM_INFINITY)
            limit = std::min<int64_t>(limit, static_cast<int64_t>(r.rlim_cur));
    }
    std::ifstream in(cgroupPath);
    std::string text;
    if (in >> text && text != "max") {
        int64_t bytes = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), bytes);
        if (ec == std::errc() && bytes > 0)
            limit = std::min(limit, bytes);
    }
    return limit;
}

} // namespace

DeviceMemoryFacts LinuxJavaBridge::ReadMemory() {
    DeviceMemoryFacts facts;
    facts.totalMem = ReadKiB(meminfoPath, "MemTotal");
    facts.availMem = ReadKiB(meminfoPath, "MemAvailable");
    int64_t resident = ReadKiB(statusPath, "VmRSS");
    facts.totalMemory = resident;
    facts.freeMemory = 0;
    int64_t canGrowTo = resident + facts.availMem;
    // With 200 MiB resident, 1000 MiB available and a 512 MiB cgroup limit this gives 512 MiB.
    // With no limit set, ProcessLimit returns the int64 maximum and the sum, 1200 MiB, wins.
    facts.maxMemory = std::min(ProcessLimit(cgroupLimitPath), canGrowTo);
    return facts;
}

} // namespace qs
