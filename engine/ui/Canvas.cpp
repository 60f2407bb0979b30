/*
 * Joins the canvas's own settings with the live screen and leaves the arithmetic to CameraMath, so
 * scale and size both come from the same data.
 */
#include "engine/ui/Canvas.h"

#include "engine/render/CameraMath.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"

namespace qs {

CanvasData Canvas::data() const {
    CanvasData d{referenceResolution, matchWidthOrHeight, scaling};
    // Only Expand reads the safe area; any other scaling leaves fitArea at its default.
    if (scaling == CanvasScaling::Expand) {
        Rect safe = Screen::SafeRect();
        d.fitArea = {safe.width, safe.height};
    }
    return d;
}

float Canvas::ScaleFor(glm::vec2 screenSize) const {
    return CameraMath::CanvasScale(screenSize, data());
}

glm::vec2 Canvas::SizeFor(glm::vec2 screenSize) const {
    return CameraMath::CanvasSize(screenSize, data());
}

void Canvas::OnAttach() {
    if (auto* ui = gameObject().engine().GetSystem<UiSystem>())
        ui->AddCanvas(*this);
}

} // namespace qs
