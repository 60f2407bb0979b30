#include "engine/ui/Canvas.h"

#include "engine/render/CameraMath.h"
#include "engine/ui/UiSystem.h"

namespace qs {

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
