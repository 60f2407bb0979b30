#pragma once
// One `frame_state` trace line at the end of every frame, for comparing a replay with its
// recording frame by frame: the frame's delta, how many objects there are, and a checksum of every
// object's place (active or not, world position and rotation, to the bit). Two runs whose lines
// agree saw the same world in every frame.

#include "engine/core/EngineSystem.h"

#include <cstddef>
#include <cstdint>

namespace qs {

class Engine;

class FrameStateTrace : public EngineSystem {
public:
    explicit FrameStateTrace(Engine& engine) : m_engine(engine) {}
    void EndFrame() override;
    // The checksum the line carries (FNV-1a, 64 bits).
    // Both leave cosmetic objects out: only what the play reads is compared.
    static uint64_t Checksum(const Engine& engine);
    static size_t PlayObjects(const Engine& engine);

private:
    Engine& m_engine;
};

} // namespace qs
