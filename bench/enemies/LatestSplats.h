#pragma once
// The benchmarks' housekeeping for a player who is hit without end.
#include "engine/core/Engine.h"

#include <string_view>

namespace qs {

// A player that never dies would lie in an ever deeper pool of blood: the benchmarks keep the splats of
// one life (a hit takes 10 of 100 health), removing older ones between frames, as a level played again
// would; with several players, one life's worth each. Copies are listed in the order they were made.
inline void KeepLatestSplats(Engine& engine, int players = 1) {
    constexpr int kSplatsOfOneLife = 12;
    const int kept = kSplatsOfOneLife * players;
    int splats = 0;
    const auto& objects = engine.objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        GameObject* o = it->get();
        if (!o || !o->alive() || o->name() != "BloodSplat(Clone)")
            continue;
        if (++splats > kept)
            engine.Destroy(*o);
    }
}

} // namespace qs
