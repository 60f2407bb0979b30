// The remote settings' answer: any body gives an object or is refused with a reason, never throws.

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
    // One error line is tolerated for each input; a second one aborts inside the log call.
    qs::fuzz::ErrorBudget budget(1);
    std::string_view body(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto document = qs::ParseRemoteConfigPayload(body, error);
    // Valid JSON of another kind, such as an array or a number, must be refused by the parser.
    if (document && !document->is_object()) {
        std::fprintf(stderr, "a payload that is not an object was taken\n");
        std::abort();
    }
    // The reason is required only on refusal; its text is not checked.
    if (!document && error.empty()) {
        std::fprintf(stderr, "a refused payload gives no reason\n");
        std::abort();
    }
    return 0;
}
