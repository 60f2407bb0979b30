/*
 * Replays each input update's pointer changes as presses, drags and clicks on widgets, and finds
 * which widget a screen point reaches. BeginFrame feeds the changes in order into m_pointer; a
 * turn from up to down or back calls PointerDown or PointerUp, and a pointer that stays down goes
 * to PointerHeld. These ask WidgetAt, which rebuilds a flat list of nodes in paint order and
 * searches it from the back. The pressed widget is remembered until the release, so a click needs
 * both on the same object. Clicks by name bypass the pointer state.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PanelMotion.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"

#include <algorithm>

namespace qs {

namespace {

template <class T> T* Enabled(const GameObject& object) {
    T* c = object.GetComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

// The widget on the object that takes the pointer, if any.
Component* WidgetOn(const GameObject& object) {
    // The order matters for an object with several widgets: a Button answers before a Toggle, and
    // a Toggle before a Slider.
    if (auto* b = Enabled<Button>(object))
        return b;
    if (auto* t = Enabled<Toggle>(object))
        return t;
    if (auto* s = Enabled<Slider>(object))
        return s;
    return nullptr;
}

bool Interactable(const Component& widget) {
    if (auto* b = dynamic_cast<const Button*>(&widget))
        return b->interactable;
    if (auto* t = dynamic_cast<const Toggle*>(&widget))
        return t->interactable;
    if (auto* s = dynamic_cast<const Slider*>(&widget))
        return s->interactable;
    return false;
}

bool IsRaycastTarget(const GameObject& object) {
    if (auto* image = Enabled<UiImage>(object); image && image->raycastTarget)
        return true;
    if (auto* text = Enabled<Text>(object); text && text->raycastTarget)
        return true;
    // A widget takes the pointer even when its image and text have raycastTarget off.
    return WidgetOn(object) != nullptr;
}

Rect Scaled(const Rect& r, float scale) {
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

} // namespace

UiSystem::UiSystem(Engine& engine, InputSystem* input) : m_engine(engine), m_input(input) {}

void UiSystem::AddCanvas(Canvas& canvas) {
    m_canvases.emplace_back(&canvas);
}

void UiSystem::ActiveCanvases(std::vector<Canvas*>& canvases) const {
    canvases.clear();
    // Has to come before the loop, which uses each canvas without a null check. The list is
    // mutable, so this const walk may tidy it.
    std::erase_if(m_canvases, [](const Ref<Canvas>& canvas) { return !canvas.get(); });
    for (const Ref<Canvas>& ref : m_canvases) {
        Canvas* canvas = ref.get();
        const GameObject& object = canvas->gameObject();
        // A root object's first canvas, as it was when every object was looked at.
        if (object.transform().parent() || !canvas->isActiveAndEnabled() || object.GetComponent<Canvas>() != canvas)
            continue;
        canvases.push_back(canvas);
    }
    // A stable insertion sort: few canvases, and no buffer to allocate as std::stable_sort would.
    for (size_t i = 1; i < canvases.size(); ++i)
        for (size_t j = i; j > 0 && canvases[j - 1]->sortOrder > canvases[j]->sortOrder; --j)
            std::swap(canvases[j - 1], canvases[j]);
}

// Lists each canvas and then its subtree, parents before children and canvases by rising sort
// order. That is the paint order, so the hit test reads the same list backwards.
void UiSystem::Collect(std::vector<Node>& nodes, bool withGhosts) const {
    nodes.clear();
    ActiveCanvases(m_collectCanvases);
    for (Canvas* canvas : m_collectCanvases) {
        glm::vec2 size = canvas->SizeFor(screenSize());
        float scale = canvas->ScaleFor(screenSize());
        Rect canvasRect{0.f, 0.f, size.x, size.y};
        // The list gets pixels while the children are laid out from the unscaled canvasRect: at a
        // scale of 2, a canvas of 960 by 540 units is stored as 1920 by 1080.
        nodes.push_back({&canvas->gameObject(), Scaled(canvasRect, scale), scale, 0, false});
        for (Transform* child : canvas->transform().children())
            CollectFrom(child->gameObject(), canvasRect, scale, 1, false, withGhosts, nodes);
    }
}

void UiSystem::CollectFrom(GameObject& object, const Rect& parentCanvasRect, float scale, int depth, bool ghost,
                           bool withGhosts, std::vector<Node>& out) const {
    if (!object.activeSelf()) {
        // Only a hidden panel's own root fades out; what is hidden inside a shown panel just goes.
        if (!withGhosts || ghost)
            return;
        auto* motion = object.GetComponent<PanelMotion>();
        if (!motion || !motion->enabled() || !motion->FadingOut(Time::unscaledTime()))
            return;
        // Handed down to the children, so the whole fading panel is marked and a hidden object
        // inside it stops at the test above.
        ghost = true;
    }
    Rect rect = parentCanvasRect;
    if (auto* layout = object.GetComponent<RectTransform>())
        rect = layout->ResolveIn(parentCanvasRect);
    // Scaled in the stored copy alone: the children get `rect` in canvas units, or the scale would
    // multiply at each level.
    out.push_back({&object, Scaled(rect, scale), scale, depth, ghost});
    for (Transform* child : object.transform().children())
        CollectFrom(child->gameObject(), rect, scale, depth + 1, ghost, withGhosts, out);
}

// The result points into `nodes`, so it is good until that list is next collected.
const UiSystem::Node* UiSystem::TopmostAt(const std::vector<Node>& nodes, glm::vec2 screenPoint) const {
    // Off the screen (in a window's bars, or a world point the camera does not show) nothing is hit,
    // even where a stretched panel's rectangle would reach.
    if (!Screen::Contains(screenPoint))
        return nullptr;
    // A held game is not on the screen: only what stands in front of it is there to be hit.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        // Choosing between a returned Rect and a stored one makes a temporary, which this
        // reference keeps alive for the pass. Widgets get the grown tap area, plain panels and
        // labels their drawn size.
        const Rect& hit = WidgetOn(*it->object) ? TapRect(it->rect) : it->rect;
        if (hit.Contains(screenPoint) && IsRaycastTarget(*it->object) &&
            !(m_engine.held() && !m_engine.RunsWhileHeld(*it->object)))
            return &*it;
    }
    return nullptr;
}

GameObject* UiSystem::HitAt(const std::vector<Node>& nodes, glm::vec2 screenPoint) const {
    const Node* top = TopmostAt(nodes, screenPoint);
    if (!top)
        return nullptr;
    // Climbs from the hit object to the nearest widget, which decides alone: when it is not
    // interactable the press is lost, and a usable widget higher up does not get it.
    for (Transform* t = &top->object->transform(); t; t = t->parent()) {
        if (Component* widget = WidgetOn(t->gameObject()))
            return Interactable(*widget) ? &t->gameObject() : nullptr;
    }
    // A panel or label with no widget above it swallows the press.
    return nullptr;
}

GameObject* UiSystem::WidgetAt(glm::vec2 screenPoint) const {
    // Leaves the fresh list in m_hitNodes, which PointerDown reads again straight after. Fading
    // panels are left out here, so they cannot be hit.
    Collect(m_hitNodes);
    return HitAt(m_hitNodes, screenPoint);
}

float UiSystem::CanvasScale(const GameObject& object) const {
    const Transform* root = &object.transform();
    while (root->parent())
        root = root->parent();
    const auto* canvas = root->gameObject().GetComponent<Canvas>();
    return canvas ? canvas->ScaleFor(screenSize()) : 1.f;
}

Rect UiSystem::ScreenRect(const GameObject& object) const {
    return Scaled(RectTransform::RectOf(object, screenSize()), CanvasScale(object));
}

Rect UiSystem::TapRect(const Rect& rect) {
    // A widget drawn smaller than a fingertip still takes a press over a fingertip's square.
    const float least = Screen::DpToPixels(Screen::kMinTapDp);
    Rect r = rect;
    if (r.width < least) {
        // Moving the edge by half the growth keeps the centre: if the least were 48, x 100 and
        // width 20 become x 86 and width 48, both centred on 110.
        r.x -= (least - r.width) * 0.5f;
        r.width = least;
    }
    if (r.height < least) {
        r.y -= (least - r.height) * 0.5f;
        r.height = least;
    }
    return r;
}

// With both devices down or both up, touchLatest decides; with one down, that one gives the point
// even if the other has just moved.
glm::vec2 UiSystem::PointerState::point() const {
    // The device that is pressed, or else the one that moved last, gives the position.
    bool useTouch = touchDown != mouseDown ? touchDown : touchLatest;
    return useTouch ? touchPosition : mousePosition;
}

void UiSystem::ReadDevices(InputSystem& input) {
    const Mouse& mouse = input.mouse();
    const Touchscreen& touch = input.touchscreen();
    m_pointer.mouseDown = mouse.leftButton().value().x >= kInputPressPoint;
    m_pointer.touchDown = touch.press().value().x >= kInputPressPoint;
    m_pointer.mousePosition = mouse.position().value();
    m_pointer.touchPosition = touch.position().value();
    m_pointer.touchLatest = touch.position().changeStamp() > mouse.position().changeStamp();
}

// Updates m_pointer alone; BeginFrame then compares down() with the state before to find a press
// or release. Controls are told apart by address, and one that matches none of these changes
// nothing.
void UiSystem::Take(InputSystem& devices, const InputControl& control, glm::vec2 value) {
    if (&control == &devices.mouse().leftButton()) {
        m_pointer.mouseDown = value.x >= kInputPressPoint;
        m_pointer.touchLatest = false;
    } else if (&control == &devices.mouse().position()) {
        m_pointer.mousePosition = value;
        m_pointer.touchLatest = false;
    } else if (&control == &devices.touchscreen().press()) {
        m_pointer.touchDown = value.x >= kInputPressPoint;
        m_pointer.touchLatest = true;
    } else if (&control == &devices.touchscreen().position()) {
        m_pointer.touchPosition = value;
        m_pointer.touchLatest = true;
    } else if (&control == &devices.touchscreen().cancel()) {
        m_pointer.cancelling = value.x >= kInputPressPoint;
    }
}

bool UiSystem::TakeTapFinger(InputSystem& devices, const InputControl& control, glm::vec2 value) {
    const Touchscreen& touch = devices.touchscreen();
    if (&control == &touch.tapPosition()) {
        m_tapPosition = value;
        return true;
    }
    if (&control != &touch.tapPress())
        return false;
    GameObject* target = WidgetAt(m_tapPosition);
    if (value.x >= kInputPressPoint) {
        m_tapTarget = target;
        if (Button* button = target ? Enabled<Button>(*target) : nullptr)
            button->onPointerDown.Invoke();
        return true;
    }
    GameObject* pressed = m_tapTarget.get();
    m_tapTarget.Reset();
    // Still true when nothing is clicked: the change was the second finger's, and BeginFrame must
    // not pass it on to Take.
    if (!pressed || pressed != target || m_pointer.cancelling)
        return true;
    m_eventSystem.SetSelectedGameObject(pressed);
    if (auto* button = Enabled<Button>(*pressed))
        button->Click();
    else if (auto* toggle = Enabled<Toggle>(*pressed))
        toggle->Click();
    return true;
}

void UiSystem::BeginFrame() {
    InputSystem& input = m_input ? *m_input : InputSystem::current();
    if (m_inputUpdate == 0) {
        // The first frame starts from the devices as they are, so a press that was already down when
        // the UI came up counts once; this frame's changes then replay onto that.
        ReadDevices(input);
        // The devices already hold the result of this update's changes. If there are any, the
        // state starts as up, so that replaying a press among them is seen as a change and counts.
        m_pointerWasDown = m_pointer.down() && input.appliedChanges().empty();
        if (m_pointerWasDown)
            PointerDown(m_pointer.point());
    }
    // With no press or release this frame, a held pointer is looked at where it is now.
    bool held = true;
    if (input.updateCount() != m_inputUpdate) {
        m_inputUpdate = input.updateCount();
        for (const InputSystem::Change& change : input.appliedChanges()) {
            if (TakeTapFinger(input, *change.control, change.value))
                continue;
            Take(input, *change.control, change.value);
            bool down = m_pointer.down();
            // Mouse and touch count as one pointer: with the finger down, a mouse press changes
            // nothing here, and the release comes when both are up.
            if (down == m_pointerWasDown) {
                // A change after the press in the same update, such as a move, asks for a look at
                // the final position once the loop is done.
                held = true;
                continue;
            }
            m_pointerWasDown = down;
            held = false;
            if (down)
                PointerDown(m_pointer.point());
            else
                PointerUp(m_pointer.point());
        }
    }
    // A held pointer drags sliders and keeps a button's pressed look only while it is over it.
    if (m_pointerWasDown && held)
        PointerHeld(m_pointer.point());
}

void UiSystem::PointerDown(glm::vec2 point) {
    GameObject* target = WidgetAt(point);
    // The same walk's top-most target: a panel with no widget takes the press as a button does.
    m_eventSystem.SetPressTaken(TopmostAt(m_hitNodes, point) != nullptr);
    m_pressTarget = target;
    if (!target)
        return;
    if (auto* button = Enabled<Button>(*target)) {
        button->SetPressed(true);
        button->onPointerDown.Invoke();
    } else if (Enabled<Slider>(*target)) {
        DragSlider(*target, point);
    }
}

void UiSystem::PointerHeld(glm::vec2 point) {
    GameObject* target = m_pressTarget.get();
    if (!target)
        return;
    // A widget hidden during the press loses it for good: showing it again before the release does
    // not bring the click back. The pressed look is cleared first, since SetButtonPressed finds
    // the button through m_pressTarget.
    if (!target->activeInHierarchy()) {
        SetButtonPressed(false);
        m_pressTarget.Reset();
        return;
    }
    // Dragging makes no hit test, so a slider follows the pointer after it has left the rectangle.
    // The tests match WidgetOn's order, where Button and Toggle go before Slider.
    if (Enabled<Slider>(*target) && !Enabled<Button>(*target) && !Enabled<Toggle>(*target))
        DragSlider(*target, point);
    else
        SetButtonPressed(WidgetAt(point) == target);
}

void UiSystem::PointerUp(glm::vec2 point) {
    GameObject* target = m_pressTarget.get();
    SetButtonPressed(false);
    m_pressTarget.Reset();
    // The hit test runs afresh at the release point, so sliding off, or a panel that has come in
    // front, cancels the click.
    if (!target || m_pointer.cancelling || WidgetAt(point) != target)
        return;
    m_eventSystem.SetSelectedGameObject(target);
    if (auto* button = Enabled<Button>(*target))
        button->Click();
    else if (auto* toggle = Enabled<Toggle>(*target))
        toggle->Click();
}

void UiSystem::DragSlider(GameObject& object, glm::vec2 point) {
    auto* slider = Enabled<Slider>(object);
    if (!slider || !slider->interactable)
        return;
    Rect rect = ScreenRect(object);
    if (rect.width <= 0.f)
        return;
    // With the left edge at 200 and a width of 400, a pointer at 300 gives 0.25, and one at 700
    // gives 1.25, clamped to 1.
    slider->SetNormalizedValue(std::clamp((point.x - rect.x) / rect.width, 0.f, 1.f));
}

// Takes the button even when it is disabled, so one switched off during a press can still lose its
// pressed look.
void UiSystem::SetButtonPressed(bool pressed) {
    if (GameObject* target = m_pressTarget.get())
        if (auto* button = target->GetComponent<Button>())
            button->SetPressed(pressed);
}

bool UiSystem::Click(GameObject& object) {
    auto* button = object.GetComponent<Button>();
    m_eventSystem.SetSelectedGameObject(&object);
    // A scripted click is a whole press: down, then the click.
    if (button) {
        if (button->interactable)
            button->onPointerDown.Invoke();
        return button->Click();
    }
    auto* toggle = object.GetComponent<Toggle>();
    return toggle && toggle->Click();
}

bool UiSystem::ClickByName(std::string_view objectName) {
    // Held and inactive objects are noted here and passed over, since a later one with the same
    // name may still be clickable; the error line waits until after the loop.
    bool named = false;
    bool inactiveWidget = false;
    bool heldWidget = false;
    for (auto& object : m_engine.objects()) {
        if (object->name() != objectName)
            continue;
        named = true;
        auto* button = object->GetComponent<Button>();
        auto* toggle = object->GetComponent<Toggle>();
        if (!button && !toggle)
            continue;
        Component* widget = button ? static_cast<Component*>(button) : toggle;
        if (m_engine.held() && !m_engine.RunsWhileHeld(*object)) {
            heldWidget = true;
            continue;
        }
        if (!widget->isActiveAndEnabled()) {
            inactiveWidget = true;
            continue;
        }
        // Unlike the cases above, this one ends the search: a later object with the same name is
        // not tried.
        if (!Interactable(*widget)) {
            Log::Error("ui: cannot click '{}': it is not interactable", objectName);
            return false;
        }
        // No hit test is made, so an object behind a panel is clicked too; TapByName is the call
        // that refuses that.
        return Click(*object);
    }
    if (heldWidget)
        Log::Error("ui: cannot click '{}': the game is held under what covers the screen", objectName);
    else if (inactiveWidget)
        Log::Error("ui: cannot click '{}': it is inactive", objectName);
    else if (named)
        Log::Error("ui: cannot click '{}': it has no button or toggle", objectName);
    else
        Log::Error("ui: cannot click '{}': no object has that name", objectName);
    return false;
}

GameObject* UiSystem::TapTarget(std::string_view objectName, std::string* whyNot) const {
    Collect(m_hitNodes);
    // Why the last object of that name that was looked at cannot be tapped.
    std::string why = "no object has that name";
    for (auto& object : m_engine.objects())
        if (object->name() == objectName)
            why = "it is inactive or has no button or toggle";
    for (const Node& node : m_hitNodes) {
        if (node.object->name() != objectName)
            continue;
        Component* widget = Enabled<Button>(*node.object);
        if (!widget)
            widget = Enabled<Toggle>(*node.object);
        if (!widget)
            continue;
        if (!Interactable(*widget)) {
            why = "it is not interactable";
            continue;
        }
        const glm::vec2 centre{node.rect.x + node.rect.width * 0.5f, node.rect.y + node.rect.height * 0.5f};
        if (!Screen::Contains(centre)) {
            why = "its centre is off the screen";
            continue;
        }
        if (HitAt(m_hitNodes, centre) == node.object)
            return node.object;
        // Can be null although the centre is on the screen, for example when the engine is held
        // and this object is not kept running.
        const Node* top = TopmostAt(m_hitNodes, centre);
        why = top ? "'" + top->object->name() + "' is over it" : "a tap at its centre reaches nothing";
    }
    if (whyNot)
        *whyNot = why;
    return nullptr;
}

bool UiSystem::TapByName(std::string_view objectName) {
    std::string why;
    GameObject* target = TapTarget(objectName, &why);
    if (!target) {
        Log::Error("ui: cannot tap '{}': {}", objectName, why);
        return false;
    }
    return Click(*target);
}

void UiSystem::Render() {
    if (m_target)
        AppendDraws(*m_target);
}

} // namespace qs
