/*
 * Works out where the game screen sits in a drawable and carries points into it: Fit sets the
 * offsets that ToScreen subtracts, and Contains tests the result against the same size.
 */
#include "engine/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace qs {

Letterbox Letterbox::Fit(glm::ivec2 drawableSize, float aspect) {
    Letterbox box;
    box.drawableSize = glm::max(drawableSize, glm::ivec2(0));
    // The negated test also catches a NaN aspect. These cases take the whole drawable without
    // bars, before any division.
    if (box.drawableSize.x == 0 || box.drawableSize.y == 0 || !(aspect > 0.f)) {
        box.width = box.drawableSize.x;
        box.height = box.drawableSize.y;
        return box;
    }
    float w = static_cast<float>(box.drawableSize.x);
    float h = static_cast<float>(box.drawableSize.y);
    if (w / h > aspect) {
        // A 1000 by 960 drawable at 9 / 16 keeps its height, narrows to 540 and gets x = 230.
        box.height = box.drawableSize.y;
        box.width = std::min(box.drawableSize.x, static_cast<int>(std::lround(h * aspect)));
    } else {
        box.width = box.drawableSize.x;
        box.height = std::min(box.drawableSize.y, static_cast<int>(std::lround(w / aspect)));
    }
    box.x = (box.drawableSize.x - box.width) / 2;
    box.y = (box.drawableSize.y - box.height) / 2;
    return box;
}

glm::vec2 Letterbox::ToScreen(glm::vec2 drawablePoint) const {
    float fromBottom = static_cast<float>(drawableSize.y) - drawablePoint.y;
    return {drawablePoint.x - static_cast<float>(x), fromBottom - static_cast<float>(y)};
}

bool Letterbox::Contains(glm::vec2 screenPoint) const {
    return screenPoint.x >= 0.f && screenPoint.y >= 0.f && screenPoint.x < static_cast<float>(width) &&
           screenPoint.y < static_cast<float>(height);
}

} // namespace qs
