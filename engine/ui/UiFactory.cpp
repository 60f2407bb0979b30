/*
 * Builds UI objects in layers: Group creates the child and copies the layout onto its
 * RectTransform, and the widget calls add their component on top of it. UiRect supplies the
 * layout, from insets, the safe area or a single anchor point. The returned references are to
 * components on the new objects, so a caller can go on to set whatever the arguments don't cover.
 */
#include "engine/ui/UiFactory.h"

namespace qs {

UiRect UiRect::Stretch(float left, float bottom, float right, float top) {
    UiRect r;
    r.anchorMin = {0.f, 0.f};
    r.anchorMax = {1.f, 1.f};
    // The same sums as RectTransform::Stretch, so equal insets give equal rectangles by either
    // route.
    r.position = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    r.size = {-(left + right), -(bottom + top)};
    return r;
}

UiRect UiRect::SafeArea() {
    UiRect r = Stretch();
    // With this flag set, RectTransform::ResolveIn returns the safe area before it looks at the
    // anchors, so the stretched values go unused.
    r.safeArea = true;
    return r;
}

UiRect UiRect::At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot) {
    // Both anchors are the same point and span nothing, so `size` is the box's full size. Anchor
    // and pivot {1, 1}, position {-20, -20} and size {100, 50} in a 1080 x 1920 parent put the top
    // right corner at (1060, 1900).
    return {anchor, anchor, pivot, position, size};
}

qs::Canvas& UiFactory::Canvas(Engine& engine, std::string name, int sortOrder) {
    auto& canvas = engine.CreateGameObject(std::move(name)).AddComponent<qs::Canvas>();
    canvas.sortOrder = sortOrder;
    return canvas;
}

qs::Canvas& UiFactory::ScreenCanvas(Engine& engine, std::string name, int sortOrder) {
    qs::Canvas& canvas = Canvas(engine, std::move(name), sortOrder);
    // Expand makes Canvas::data pass on the screen's safe area as the area to fit.
    canvas.scaling = CanvasScaling::Expand;
    return canvas;
}

RectTransform& UiFactory::Group(Engine& engine, GameObject& parent, std::string name, const UiRect& rect) {
    GameObject& object = engine.CreateGameObject(std::move(name));
    object.transform().SetParent(&parent.transform(), false);
    auto& layout = object.AddComponent<RectTransform>();
    layout.anchorMin = rect.anchorMin;
    layout.anchorMax = rect.anchorMax;
    layout.pivot = rect.pivot;
    layout.anchoredPosition = rect.position;
    layout.sizeDelta = rect.size;
    layout.safeArea = rect.safeArea;
    return layout;
}

UiImage& UiFactory::Panel(Engine& engine, GameObject& parent, std::string name, const UiRect& rect,
                          glm::vec4 color) {
    auto& image = Group(engine, parent, std::move(name), rect).gameObject().AddComponent<UiImage>();
    image.color = color;
    return image;
}

UiImage& UiFactory::Image(Engine& engine, GameObject& parent, std::string name, const UiRect& rect,
                          glm::vec4 color, SpriteShape shape) {
    UiImage& image = Panel(engine, parent, std::move(name), rect, color);
    image.shape = shape;
    // The one flag that sets a picture apart from a panel; without it the two are built alike.
    image.raycastTarget = false;
    return image;
}

Text& UiFactory::Label(Engine& engine, GameObject& parent, std::string name, const UiRect& rect,
                       std::string text, float fontSize, glm::vec4 color) {
    auto& label = Group(engine, parent, std::move(name), rect).gameObject().AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = color;
    return label;
}

qs::Button& UiFactory::Button(Engine& engine, GameObject& parent, std::string name, const UiRect& rect,
                              glm::vec4 color, std::string label) {
    UiImage& image = Panel(engine, parent, std::move(name), rect, color);
    // The button shares its object with the image, so its empty targetGraphic means this image.
    // The label is a child and, as a Text lets the pointer through by default, it doesn't cover
    // the button from presses.
    auto& button = image.gameObject().AddComponent<qs::Button>();
    if (!label.empty())
        Label(engine, image.gameObject(), "Text", UiRect::Stretch(), std::move(label));
    return button;
}

qs::Toggle& UiFactory::Toggle(Engine& engine, GameObject& parent, std::string name, const UiRect& rect,
                              bool isOn) {
    auto& toggle = Group(engine, parent, std::move(name), rect).gameObject().AddComponent<qs::Toggle>();
    // Sets the starting state without firing onValueChanged, as this is no change by the player.
    toggle.SetIsOnWithoutNotify(isOn);
    return toggle;
}

qs::Slider& UiFactory::Slider(Engine& engine, GameObject& parent, std::string name, const UiRect& rect,
                              float minValue, float maxValue, float value) {
    auto& slider = Group(engine, parent, std::move(name), rect).gameObject().AddComponent<qs::Slider>();
    // The range goes in first, so the value is set against these bounds and not the default 0 to
    // 1.
    slider.minValue = minValue;
    slider.maxValue = maxValue;
    slider.SetValueWithoutNotify(value);
    return slider;
}

} // namespace qs
