#pragma once
// No window: frames of exactly 1/60 s (or the deltas a replay gives), so a run replays exactly,
// with a null renderer.

#include "engine/platform/Platform.h"

namespace qs {

class HeadlessPlatform final : public Platform {
public:
    int Run(Engine& engine, const PlatformRunOptions& options, const FrameHooks& hooks) override;
};

} // namespace qs
