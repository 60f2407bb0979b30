#pragma once
// The part of a UI rectangle a radial fill can show. Drawing only that box of a wheel of wedges shades
// each of its pixels about once instead of once per wedge.

#include "engine/render/RenderFrame.h"

#include <glm/vec4.hpp>

namespace qs {

class RadialSpan {
public:
    // In the rectangle's own 0..1 units, lower corner then upper: the box around the wedge from
    // fillStart to fillAmount, clockwise from the top, `pixel` canvas units (one pixel) times two wider
    // all round. Rectangles without a radial fill, and full turns, show whole.
    static glm::vec4 Shown(const DrawRect2D& rect, float pixel);
};

} // namespace qs
