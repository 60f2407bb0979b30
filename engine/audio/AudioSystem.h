#pragma once
// Steps the process's audio backend once a frame on real time, so sounds keep their pace when the game is
// paused.

#include "engine/core/EngineSystem.h"

namespace qs {

class AudioSystem : public EngineSystem {
public:
    void EndFrame() override;
};

} // namespace qs
