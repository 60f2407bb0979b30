#pragma once
// Where a UI rectangle needs its shape worked out per pixel, and where it is plain colour. A large
// box or circle is the same colour everywhere but near its edge (the anti-aliased border, rounded
// corners, the outline): that inside part is filled with a shader that only writes the colour, and
// the shape's distance field runs on the four bands around it. Every pixel is still drawn once.

#include "engine/render/RenderFrame.h"

#include <glm/vec4.hpp>

#include <array>

namespace qs {

class RectSpans {
public:
    // Spans in the rectangle's own 0..1 units, lower corner then upper.
    struct Split {
        glm::vec4 inside{0.f};
        std::array<glm::vec4, 4> edges{};
    };
    // The split of a box or circle without a fill when its plain inside covers at least 64 x 64
    // pixels (`pixel` canvas units each); false for everything else, drawn whole.
    static bool Find(const DrawRect2D& rect, float pixel, Split& out);

    // Whether the rectangle paints every pixel of a game screen `screenSize` canvas units large
    // with an opaque colour, so nothing drawn before it can show.
    static bool CoversOpaque(const DrawRect2D& rect, float screenWidth, float screenHeight);
};

} // namespace qs
