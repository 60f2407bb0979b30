#include "game/level/HudLayout.h"

#include "engine/render/CameraMath.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/Camera.h"

#include <algorithm>

namespace qs {

float HudLayout::roomAboveFloor() const {
    Camera* camera = Camera::main();
    UiSystem* ui = gameObject().engine().GetSystem<UiSystem>();
    if (!camera || !ui)
        return 0.f;
    const glm::vec2 screen = Camera::screenSize();
    const Rect view = CameraMath::ViewportPixels(camera->data(), screen);
    const float half = normalHalfHeight * Screen::CameraSizeScale();
    if (view.height <= 0.f || half <= 0.f)
        return 0.f;
    const Rect safe = ui->ScreenRect(gameObject());
    const float safeTop = safe.y + safe.height;
    // A view taller than the ground is held centred on it; a shorter one follows the player, and
    // then the floor may reach any edge of the view.
    float floorTop = view.y + view.height;
    if (ground.height <= 2.f * half) {
        const float pixelsPerUnit = view.height / (2.f * half);
        const float centre = ground.y + ground.height * 0.5f;
        floorTop = std::min(floorTop, view.y + view.height * 0.5f + (floor.y + floor.height - centre) * pixelsPerUnit);
    }
    const float scale = ui->CanvasScale(gameObject());
    return scale > 0.f ? (safeTop - floorTop) / scale : 0.f;
}

HudLayout::Mode HudLayout::ModeFor(float room, float safeWidth) const {
    if (room >= twoRowsDepth)
        return Mode::TwoRows;
    return safeWidth >= besideWidth ? Mode::Beside : Mode::Stacked;
}

void HudLayout::Start() {
    Refresh();
}

void HudLayout::LateUpdate() {
    // The window may change shape, or the safe area with it, at any frame; the room is measured
    // again only then, so a frame on an unchanged screen costs a comparison.
    if (m_key && *m_key == CurrentScreen())
        return;
    Refresh();
}

HudLayout::ScreenKey HudLayout::CurrentScreen() {
    const Camera* camera = Camera::main();
    return ScreenKey{Screen::size(), Screen::insets(), camera ? camera->rect() : Rect{}};
}

void HudLayout::Refresh() {
    UiSystem* ui = gameObject().engine().GetSystem<UiSystem>();
    if (!ui)
        return;
    m_key = CurrentScreen();
    const Rect safe = RectTransform::RectOf(gameObject(), ui->screenSize());
    const Mode wanted = ModeFor(roomAboveFloor(), safe.width);
    if (m_mode != wanted)
        Apply(wanted);
}

void HudLayout::Apply(Mode mode) {
    m_mode = mode;
    const auto i = static_cast<size_t>(mode);
    for (Piece& piece : pieces) {
        RectTransform* rect = piece.rect.get();
        if (!rect)
            continue;
        const UiRect& place = piece.place[i];
        rect->anchorMin = place.anchorMin;
        rect->anchorMax = place.anchorMax;
        rect->pivot = place.pivot;
        rect->anchoredPosition = place.position;
        rect->sizeDelta = place.size;
        if (Text* text = rect->gameObject().GetComponent<Text>(); text && piece.fontSize[i] > 0.f)
            text->fontSize = piece.fontSize[i];
        if (rect->gameObject().activeSelf() != piece.shown[i])
            rect->gameObject().SetActive(piece.shown[i]);
    }
}

} // namespace qs
