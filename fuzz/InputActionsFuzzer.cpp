// The input-action description reader: any text either loads or is refused with one error line.

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "fuzz/FuzzLog.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qs::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qs::fuzz::ErrorBudget budget(1);
    qs::InputSystem system;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto asset = qs::InputActionAsset::FromJson(text, system);
    if (asset) {
        // A loaded description must also survive being switched on, updated and off again.
        asset->Enable();
        system.Update();
        asset->Disable();
    }
    return 0;
}
