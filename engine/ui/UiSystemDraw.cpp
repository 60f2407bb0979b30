/*
 * Turns the active canvases into rectangles and texts appended to frame.ui, in paint order.
 * AppendDraws walks the collected nodes twice: first to pair buttons with the images they tint,
 * then to draw. Each node's rectangle goes from screen pixels into the units of the frame's one
 * canvas, the helpers append its draws, and the motion in force there is applied to what was just
 * added. Motions form a stack by depth, with outer ones already folded into inner ones, so
 * applying the last is enough.
 */
#include "engine/render/CameraMath.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CountUp.h"
#include "engine/ui/PanelMotion.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBurst.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

#include "engine/core/Time.h"

#include <glm/common.hpp>

#include <algorithm>
#include <type_traits>
#include <variant>

namespace qs {

namespace {

template <class T> T* Enabled(const GameObject& object) {
    T* c = object.GetComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

// A fading panel is hidden, so its components are not active: there what counts is their own switch.
template <class T> T* Drawn(const GameObject& object, bool ghost) {
    if (!ghost)
        return Enabled<T>(object);
    T* c = object.GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

using Motion = UiSystem::DrawMotion;

bool Still(const Motion& m) {
    return m.scale == 1.f && m.offset == glm::vec2(0.f) && m.alpha == 1.f;
}

// The motion `m` followed by a scale about `pivot` and a fade, for a node and everything under it.
Motion Then(const Motion& m, float s, glm::vec2 pivot, float a, int depth) {
    // An inner point p becomes p * s + (1 - s) * pivot, and the outer motion then acts on that.
    // With no outer motion, s 0.5 and a pivot at 100, the offset is 50: 100 stays at 100 and 120
    // moves to 110.
    return {m.scale * s, m.scale * (1.f - s) * pivot + m.offset, m.alpha * a, depth};
}

void Apply(const Motion& m, DrawUi& draw) {
    std::visit(
        [&m](auto& d) {
            d.rect = {d.rect.x * m.scale + m.offset.x, d.rect.y * m.scale + m.offset.y, d.rect.width * m.scale,
                      d.rect.height * m.scale};
            d.outlineWidth *= m.scale;
            d.color.a *= m.alpha;
            d.outlineColor.a *= m.alpha;
            // Decided at compile time, because the text draw has a font size where the others have
            // a corner radius.
            if constexpr (std::is_same_v<std::decay_t<decltype(d)>, DrawText2D>)
                d.fontSize *= m.scale;
            else
                d.cornerRadius *= m.scale;
        },
        draw);
}

Rect Scaled(const Rect& r, float scale) {
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

void DrawImage(const UiImage& image, const Button* button, const Rect& rect, float toFrame,
               RenderFrame& frame) {
    ButtonLook look = button ? button->Resolve(image) : ButtonLook{image.color, image.shape};
    // Comes after the button's look, so a full bar shows fullColor whatever the button's state.
    if (image.fillMethod != FillMethod::None && image.fillAmount >= 1.f && image.fullColor.a > 0.f)
        look.color = image.fullColor;
    // A clear image with an outline is still appended, since the outline has a colour of its own.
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

    // Copied from the background so that both share rectangle and corners; fillAmount does the
    // cutting, rather than a narrower rectangle.
    DrawRect2D fill = background;
    fill.color = slider.fillColor;
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = slider.normalizedValue();
    frame.ui.push_back(fill);

    if (slider.showHandle) {
        // At a bar height of 20 the handle is 28 across, centred on the value, so at 0 or 1 half
        // of it sticks out past the end.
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
    // A track of 100 by 50 has a margin of 5, a disc of 40 and a travel of 50, so the disc's left
    // edge runs from 5 to 55 and its right edge stops 5 short of the end. The max keeps the disc
    // from sliding backwards on a track narrower than it is tall.
    float travel = std::max(0.f, rect.width - 2.f * margin - size);
    DrawRect2D disc;
    disc.rect = {rect.x + margin + travel * knob, rect.y + margin, size, size};
    disc.color = toggle.knobColor;
    disc.shape = SpriteShape::Circle;
    frame.ui.push_back(disc);
}

void DrawLabel(const Text& text, const CountUp* count, float now, const Rect& rect, float toFrame,
               RenderFrame& frame) {
    if (text.text.empty())
        return;
    DrawText2D draw;
    draw.text = count ? count->Shown(text.text, now) : text.text;
    draw.rect = rect;
    draw.fontSize = text.fontSize * toFrame;
    draw.color = text.color;
    draw.alignment = text.alignment;
    draw.bold = text.bold;
    draw.display = text.display;
    draw.wrap = text.wrap;
    draw.shrinkToFit = text.shrinkToFit;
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
    Collect(nodes, true);
    float now = Time::unscaledTime();
    // The button that tints each image; of two on one image the later one.
    auto& tinted = m_tinted;
    tinted.clear();
    for (const Node& node : nodes)
        if (auto* button = Drawn<Button>(*node.object, node.ghost))
            if (UiImage* target = button->image())
                tinted.emplace_back(target, button);
    auto tintOf = [&tinted](const UiImage* image) -> const Button* {
        for (auto it = tinted.rbegin(); it != tinted.rend(); ++it)
            if (it->first == image)
                return it->second;
        return nullptr;
    };

    // The motions of the subtrees the walk is inside: a showing or fading panel, a squashed button.
    std::vector<Motion>& motions = m_drawMotions;
    motions.clear();
    Rect canvasRect;
    for (const Node& node : nodes) {
        const GameObject& object = *node.object;
        // Closes the motions whose subtree the walk has left. One opened at depth 1 covers depths
        // 2 and 3 and is dropped at the next node of depth 1 or less; a new canvas, at depth 0,
        // drops them all.
        while (!motions.empty() && motions.back().depth >= node.depth)
            motions.pop_back();
        Rect rect = Scaled(node.rect, 1.f / frameScale);
        glm::vec2 pivot{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
        float scale = 1.f, alpha = 1.f;
        if (auto* panel = Drawn<PanelMotion>(object, node.ghost)) {
            PanelMotion::Look look = panel->LookAt(now);
            scale = look.scale;
            alpha = look.alpha;
        }
        // Asks Enabled rather than Drawn, so a button in a fading panel is not squashed.
        if (auto* button = Enabled<Button>(object))
            scale *= button->SquashAt(now);
        if (scale != 1.f || alpha != 1.f) {
            Motion outer = motions.empty() ? Motion{} : motions.back();
            motions.push_back(Then(outer, scale, pivot, alpha, node.depth));
        }
        // Marks where this node's draws begin, so the motion below leaves alone what was put in
        // the frame earlier.
        size_t first = frame.ui.size();
        // For a canvas at 3 pixels per unit in a frame at 2, this is 1.5, and a font size of 20
        // becomes 30.
        float toFrame = node.scale / frameScale;
        // The root comes before its children in the list, so canvasRect is set when they are
        // compared with it.
        if (node.depth == 0)
            canvasRect = node.rect;
        // A fading panel's own full-screen backdrop goes at once: the screen it leaves for brings its own.
        bool backdrop = node.ghost && !object.activeSelf() && node.rect.width >= canvasRect.width - 1.f &&
                        node.rect.height >= canvasRect.height - 1.f;
        // Later draws lie on top: image, then slider, toggle, burst and text. For a backdrop the
        // image alone is skipped.
        if (auto* image = Drawn<UiImage>(object, node.ghost); image && !backdrop)
            DrawImage(*image, tintOf(image), rect, toFrame, frame);
        if (auto* slider = Drawn<Slider>(object, node.ghost))
            DrawSlider(*slider, rect, toFrame, frame);
        if (auto* toggle = Drawn<Toggle>(object, node.ghost); toggle && toggle->drawSwitch)
            DrawToggle(*toggle, rect, frame);
        if (auto* burst = Drawn<UiBurst>(object, node.ghost))
            burst->Append(rect, toFrame, now, frame.ui);
        if (auto* text = Drawn<Text>(object, node.ghost))
            DrawLabel(*text, Drawn<CountUp>(object, node.ghost), now, rect, toFrame, frame);
        if (!motions.empty() && !Still(motions.back()))
            for (size_t i = first; i < frame.ui.size(); ++i)
                Apply(motions.back(), frame.ui[i]);
    }
}

} // namespace qs
