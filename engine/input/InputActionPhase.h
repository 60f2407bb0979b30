#pragma once

namespace qs {

// Disabled until enabled; Waiting at rest; Started and Performed while actuated; Canceled only while
// the canceled callbacks run.
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

} // namespace qs
