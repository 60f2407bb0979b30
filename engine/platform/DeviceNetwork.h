#pragma once
// What the device says about its network, as a phone reports an active connection.

#include "engine/platform/Application.h"

namespace qs {

// On Linux: reachable over the local network when an interface other than loopback is up and
// running with an IPv4 or IPv6 address. Asked of the system at most once a second; the answer in
// between is the last one.
NetworkReachability DeviceReachability();

// The same question, asked at once (for tests and the first call).
NetworkReachability ProbeDeviceReachability();

} // namespace qs
