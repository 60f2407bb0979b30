#pragma once
// Short calls that build UI objects for scene builders: each creates a child of `parent`
// with a RectTransform laid out by a UiRect and returns the widget.

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"

#include <string>

namespace qs {

// A RectTransform's layout, in canvas units; the default is a 100 x 100 box at the parent's centre.
struct UiRect {
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 position{0.f, 0.f};
    glm::vec2 size{100.f, 100.f};
    // Covers the screen's safe area (RectTransform::safeArea).
    bool safeArea = false;

    // The screen's safe area, in a portrait column; placed directly under a full-screen rect.
    static UiRect SafeArea();
    // Covers the whole parent, less the insets.
    static UiRect Stretch(float left = 0.f, float bottom = 0.f, float right = 0.f, float top = 0.f);
    // A box of `size` whose pivot sits at `anchor` (0..1 of the parent) moved by `position`.
    static UiRect At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});
};

// The nine points of a parent's rectangle a box can hang from.
enum class UiAnchor { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

// One row of a screen's layout table: a box of `size` whose pivot (its centre unless said) sits
// `offset` away from the anchor point, in canvas units. It converts to the UiRect it stands for.
struct UiPlace {
    UiAnchor anchor = UiAnchor::Centre;
    glm::vec2 offset{0.f, 0.f};
    glm::vec2 size{100.f, 100.f};
    glm::vec2 pivot{0.5f, 0.5f};

    // The anchor as a point of the parent, 0..1 on each axis.
    static constexpr glm::vec2 Point(UiAnchor anchor) {
        const int i = static_cast<int>(anchor);
        return {static_cast<float>(i % 3) * 0.5f, 1.f - static_cast<float>(i / 3) * 0.5f};
    }
    // The same box moved by `by`, for rows of a repeated pattern.
    UiPlace Moved(glm::vec2 by) const { return {anchor, offset + by, size, pivot}; }
    operator UiRect() const { return UiRect::At(Point(anchor), offset, size, pivot); }
};

struct UiFactory {
    // A root canvas at the reference resolution.
    static qs::Canvas& Canvas(Engine& engine, std::string name, int sortOrder = 0);
    // A root canvas for a game screen: it expands, so the whole reference resolution fits inside
    // the safe area of a screen of any shape and the canvas reaches every edge.
    static qs::Canvas& ScreenCanvas(Engine& engine, std::string name, int sortOrder = 0);
    // An object with only a RectTransform, to group others.
    static RectTransform& Group(Engine& engine, GameObject& parent, std::string name, const UiRect& rect);
    // A coloured box that stops the pointer from reaching what lies behind it.
    static UiImage& Panel(Engine& engine, GameObject& parent, std::string name, const UiRect& rect,
                          glm::vec4 color);
    // A picture that lets the pointer through.
    static UiImage& Image(Engine& engine, GameObject& parent, std::string name, const UiRect& rect,
                          glm::vec4 color, SpriteShape shape = SpriteShape::Rect);
    static Text& Label(Engine& engine, GameObject& parent, std::string name, const UiRect& rect,
                       std::string text, float fontSize = 48.f, glm::vec4 color = glm::vec4(1.f));
    // A button with its image; a non-empty label adds a child "Text" that covers it.
    static qs::Button& Button(Engine& engine, GameObject& parent, std::string name, const UiRect& rect,
                              glm::vec4 color, std::string label = {});
    static qs::Toggle& Toggle(Engine& engine, GameObject& parent, std::string name, const UiRect& rect,
                              bool isOn = true);
    static qs::Slider& Slider(Engine& engine, GameObject& parent, std::string name, const UiRect& rect,
                              float minValue = 0.f, float maxValue = 1.f, float value = 0.f);
};

} // namespace qs
