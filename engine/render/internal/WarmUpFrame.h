#pragma once
// Small worlds that together take every path of the world's drawing once: lit, unlit and patterned
// meshes casting shadows, see-through meshes, an area, a decal, ribbons, a trail, a particle and a
// sprite, and the same meshes in fog. Drawing them makes the driver build each program for each state
// the world is drawn with, which a software rasteriser does on the first draw that needs it and which
// costs milliseconds a time; one small world a frame keeps each of those frames short.

#include "engine/render/RenderFrame.h"

#include <vector>

namespace qs {

class WarmUpFrame {
public:
    WarmUpFrame();

    // The sample world of this step, or null past the last one.
    const RenderFrame* step(size_t index) const;
    size_t steps() const { return m_steps.size(); }

private:
    std::vector<RenderFrame> m_steps;
};

} // namespace qs
