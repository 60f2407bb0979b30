/*
 * Tells whether the device has a network by walking the system's list of interfaces.
 * DeviceReachability wraps that probe in a lock and a one-second cache shared by the whole
 * process.
 */
#include "engine/platform/DeviceNetwork.h"

#include <chrono>
#include <mutex>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace qs {

NetworkReachability ProbeDeviceReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        // An interface may be listed without an address, so the pointer is checked before its
        // family is read.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        bool running = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        int family = a->ifa_addr->sa_family;
        up = running && (family == AF_INET || family == AF_INET6);
    }
    // The list belongs to the caller once getifaddrs succeeds, and the walk may have stopped
    // early, so the head is freed.
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

NetworkReachability DeviceReachability() {
    using Clock = std::chrono::steady_clock;
    static std::mutex mutex;
    static Clock::time_point asked;
    static NetworkReachability last = NetworkReachability::NotReachable;
    static bool known = false;
    // Held during the probe too, so callers arriving together wait and share one answer.
    std::lock_guard lock(mutex);
    auto now = Clock::now();
    // The watcher asks every frame; the system is asked once a second.
    if (!known || now - asked >= std::chrono::seconds(1)) {
        last = ProbeDeviceReachability();
        asked = now;
        known = true;
    }
    return last;
}

} // namespace qs
