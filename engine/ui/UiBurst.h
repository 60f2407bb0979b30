#pragma once
// A one-shot burst of confetti, drawn from the centre of its object's rectangle each time the object
// is shown: pieces thrown up and out, falling under gravity and fading. It makes no objects and
// draws nothing once it has run; where each piece goes comes from the seed alone, never from the
// game's random source, so a celebration cannot change what a replay does.

#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"

#include <vector>

namespace qs {

class UiBurst : public Behaviour<UiBurst> {
    QS_COMPONENT(UiBurst)
public:
    int pieces = 56;
    float seconds = 2.2f;
    float delaySeconds = 0.f;
    // Canvas units per second of the fastest throw, and of gravity's pull per second.
    float speed = 1100.f;
    float gravity = 1300.f;
    // Canvas units of a piece's longer side.
    float pieceSize = 30.f;
    unsigned seed = 1;
    std::vector<glm::vec4> colors{{1.f, 0.78f, 0.2f, 1.f}, {0.27f, 0.75f, 0.42f, 1.f}, {0.25f, 0.55f, 0.95f, 1.f},
                                  {0.9f, 0.3f, 0.27f, 1.f}, {0.6f, 0.38f, 0.92f, 1.f}};

    // Appends the pieces at this real time (Time::unscaledTime) around `rect`'s centre; `toFrame`
    // converts canvas units to the frame's. Appends nothing before the start or after the end.
    void Append(const Rect& rect, float toFrame, float now, std::vector<DrawUi>& out) const;
    bool RunningAt(float now) const;

    void OnEnable() override;

private:
    float m_shownAt = -1e9f;
};

} // namespace qs
