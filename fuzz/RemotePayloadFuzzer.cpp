// The remote settings' answer: any body gives an object or is refused with a reason, never throws,
// and a number too large to read is listed only under a key the object has.

#include "fuzz/FuzzLog.h"
#include "sdk/remoteconfig/RemoteConfigPayload.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qs::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qs::fuzz::ErrorBudget budget(1);
    std::string_view body(reinterpret_cast<const char*>(data), size);
    std::string error;
    qs::RemoteConfigOutOfRange outOfRange;
    auto document = qs::ParseRemoteConfigPayload(body, error, &outOfRange);
    for (const auto& [key, text] : outOfRange) {
        if (!document || !document->contains(key) || text.empty()) {
            std::fprintf(stderr, "a number too large to read names a key the answer does not have\n");
            std::abort();
        }
    }
    if (document && !document->is_object()) {
        std::fprintf(stderr, "a payload that is not an object was taken\n");
        std::abort();
    }
    if (!document && error.empty()) {
        std::fprintf(stderr, "a refused payload gives no reason\n");
        std::abort();
    }
    return 0;
}
