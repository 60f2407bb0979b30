#include "engine/render/CameraMath.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

#include <glm/common.hpp>

#include <algorithm>

namespace qs {

namespace {

template <class T> T* Enabled(const GameObject& object) {
    T* c = object.GetComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

Rect Scaled(const Rect& r, float scale) {
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

void DrawImage(const UiImage& image, const Button* button, const Rect& rect, float toFrame,
               RenderFrame& frame) {
    ButtonLook look = button ? button->Resolve(image) : ButtonLook{image.color, image.shape};
    if (look.color.a <= 0.f && image.outlineWidth <= 0.f)
        return;
    DrawRect2D draw;
    draw.rect = rect;
    draw.color = look.color;
    draw.shape = look.shape;
    draw.fillAmount = std::clamp(image.fillAmount, 0.f, 1.f);
    draw.fillMethod = image.fillMethod;
    draw.fillStart = std::clamp(image.fillStart, 0.f, 1.f);
    draw.cornerRadius = image.cornerRadius * toFrame;
    draw.outlineWidth = image.outlineWidth * toFrame;
    draw.outlineColor = image.outlineColor;
    frame.ui.push_back(draw);
}

void DrawSlider(const Slider& slider, const Rect& rect, float toFrame, RenderFrame& frame) {
    float radius = std::min(slider.cornerRadius * toFrame, rect.height * 0.5f);
    DrawRect2D background;
    background.rect = rect;
    background.color = slider.backgroundColor;
    background.cornerRadius = radius;
    frame.ui.push_back(background);

    DrawRect2D fill = background;
    fill.color = slider.fillColor;
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = slider.normalizedValue();
    frame.ui.push_back(fill);

    if (slider.showHandle) {
        float size = rect.height * 1.4f;
        float x = rect.x + rect.width * slider.normalizedValue();
        DrawRect2D handle;
        handle.rect = {x - size * 0.5f, rect.y + rect.height * 0.5f - size * 0.5f, size, size};
        handle.color = slider.handleColor;
        handle.shape = SpriteShape::Circle;
        frame.ui.push_back(handle);
    }
}

void DrawToggle(const Toggle& toggle, const Rect& rect, RenderFrame& frame) {
    float knob = std::clamp(toggle.knobPosition, 0.f, 1.f);
    DrawRect2D track;
    track.rect = rect;
    track.color = glm::mix(toggle.offColor, toggle.onColor, knob);
    track.cornerRadius = rect.height * 0.5f;
    frame.ui.push_back(track);

    float margin = rect.height * 0.1f;
    float size = rect.height - 2.f * margin;
    float travel = std::max(0.f, rect.width - 2.f * margin - size);
    DrawRect2D disc;
    disc.rect = {rect.x + margin + travel * knob, rect.y + margin, size, size};
    disc.color = toggle.knobColor;
    disc.shape = SpriteShape::Circle;
    frame.ui.push_back(disc);
}

void DrawLabel(const Text& text, const Rect& rect, float toFrame, RenderFrame& frame) {
    if (text.text.empty())
        return;
    DrawText2D draw;
    draw.text = text.text;
    draw.rect = rect;
    draw.fontSize = text.fontSize * toFrame;
    draw.color = text.color;
    draw.alignment = text.alignment;
    draw.bold = text.bold;
    draw.display = text.display;
    draw.wrap = text.wrap;
    draw.outlineWidth = text.outlineWidth * toFrame;
    draw.outlineColor = text.outlineColor;
    frame.ui.push_back(draw);
}

} // namespace

void UiSystem::AppendDraws(RenderFrame& frame) const {
    std::vector<Canvas*>& canvases = m_drawCanvases;
    ActiveCanvases(canvases);
    if (canvases.empty())
        return;
    // The frame carries one canvas scaling; canvases that scale differently are converted into it.
    frame.canvas = canvases.front()->data();
    float frameScale = CameraMath::CanvasScale(screenSize(), frame.canvas);

    std::vector<Node>& nodes = m_drawNodes;
    Collect(nodes);
    // The button that tints each image; of two on one image the later one.
    auto& tinted = m_tinted;
    tinted.clear();
    for (const Node& node : nodes)
        if (auto* button = Enabled<Button>(*node.object))
            if (UiImage* target = button->image())
                tinted.emplace_back(target, button);
    auto tintOf = [&tinted](const UiImage* image) -> const Button* {
        for (auto it = tinted.rbegin(); it != tinted.rend(); ++it)
            if (it->first == image)
                return it->second;
        return nullptr;
    };

    for (const Node& node : nodes) {
        const GameObject& object = *node.object;
        Rect rect = Scaled(node.rect, 1.f / frameScale);
        float toFrame = node.scale / frameScale;
        if (auto* image = Enabled<UiImage>(object))
            DrawImage(*image, tintOf(image), rect, toFrame, frame);
        if (auto* slider = Enabled<Slider>(object))
            DrawSlider(*slider, rect, toFrame, frame);
        if (auto* toggle = Enabled<Toggle>(object); toggle && toggle->drawSwitch)
            DrawToggle(*toggle, rect, frame);
        if (auto* text = Enabled<Text>(object))
            DrawLabel(*text, rect, toFrame, frame);
    }
}

} // namespace qs
