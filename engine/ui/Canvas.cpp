/*
 * Both conversions read the canvas's current settings, so a changed reference resolution or match
 * value applies at the next call.
 */
#include "engine/ui/Canvas.h"

#include "engine/render/CameraMath.h"

namespace qs {

float Canvas::ScaleFor(glm::vec2 screenSize) const {
    return CameraMath::CanvasScale(screenSize, data());
}

glm::vec2 Canvas::SizeFor(glm::vec2 screenSize) const {
    return CameraMath::CanvasSize(screenSize, data());
}

} // namespace qs
