#pragma once
// Runs the UI: reads the pointer at the start of each frame and sends pointer down,
// click and drag to the widget under it, and turns the active canvases into 2D draws.
//
// The pointer is the mouse's left button or the touchscreen's press, as one: a press that
// both devices report counts once. The input system must have applied the frame's changes
// before this system's BeginFrame, so add the system that updates input first. The UI walks
// every change of that update in order, so each press and each release counts where it
// happened, however many come within one frame (a quick click, a touchpad tap, a slow frame).
//
// The top-most raycast target under the pointer takes it: later siblings paint over earlier
// ones and canvases with a higher sort order over lower ones. The hit object hands the pointer
// to the nearest Button, Toggle or Slider at or above it, so a button's own label and icon
// click the button, while a panel in front of a button keeps it from being clicked. While the
// engine is held, only the objects kept running in front of the game take the pointer and clicks.

#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qs {

class Button;
class Canvas;
class UiImage;
class InputControl;
class InputSystem;

class UiSystem : public EngineSystem {
public:
    // Reads `input`, or InputSystem::current() each frame when it is null.
    explicit UiSystem(Engine& engine, InputSystem* input = nullptr);

    // The game screen in pixels: the same as Screen::size(), which the window sets as it resizes.
    void SetScreenSize(glm::vec2 size) { Screen::SetSize(size); }
    glm::vec2 screenSize() const { return Screen::size(); }

    // A frame that Render appends to, owned by the view; without one Render draws nothing.
    void SetRenderTarget(RenderFrame* frame) { m_target = frame; }
    // Appends every active canvas, lowest sort order first, and sets the frame's canvas scaling.
    void AppendDraws(RenderFrame& frame) const;

    EventSystem& eventSystem() { return m_eventSystem; }

    // Every canvas tells the UI of itself as it is put on its object; a frame's walk then looks at
    // the canvases alone, not at every object. One destroyed drops out of the list.
    void AddCanvas(Canvas& canvas);

    // Clicks the Button or Toggle on the active object with this name as the player would,
    // selecting it first. False, with an error line, when there is none or it is not interactable.
    bool ClickByName(std::string_view objectName);
    // The object with this name whose Button or Toggle a tap at its centre would click now: active,
    // interactable, its centre on the screen and nothing (a panel, an ad over the game) on top of it
    // there, by the same hit test as a press. Null otherwise, with why in `whyNot` when given.
    GameObject* TapTarget(std::string_view objectName, std::string* whyNot = nullptr) const;
    // Clicks TapTarget(objectName) as ClickByName does. False, with an error line, when a tap there
    // would not reach it.
    bool TapByName(std::string_view objectName);

    // The object's rectangle in screen pixels from the bottom-left.
    Rect ScreenRect(const GameObject& object) const;
    // Screen pixels per canvas unit of the canvas at the root of the object's hierarchy (1 without one).
    float CanvasScale(const GameObject& object) const;
    // Where a press reaches a widget drawn at `rect` (screen pixels): the rect grown about its
    // centre to at least Screen::kMinTapDp on each side.
    static Rect TapRect(const Rect& rect);
    // The widget object that a press at this screen point would reach, or nullptr.
    GameObject* WidgetAt(glm::vec2 screenPoint) const;

    void BeginFrame() override;
    void Render() override;

    // A drawn-only motion of a subtree (frame units): points move as p * scale + offset, colours fade.
    struct DrawMotion {
        float scale = 1.f;
        glm::vec2 offset{0.f};
        float alpha = 1.f;
        // The depth of the node it starts at; it covers the nodes deeper than that after it.
        int depth = 0;
    };

private:
    struct Node {
        GameObject* object;
        // Screen pixels.
        Rect rect;
        // Screen pixels per canvas unit of the node's canvas.
        float scale;
        // Steps below its canvas, which is 0.
        int depth = 0;
        // Drawn as a panel fading out after it was hidden: never hit, never pressed.
        bool ghost = false;
    };

    // Both fill a list the caller keeps, so a frame's UI walk allocates nothing once the lists have grown.
    void ActiveCanvases(std::vector<Canvas*>& out) const;
    // With ghosts, hidden panels still fading out are walked too, for drawing only.
    void Collect(std::vector<Node>& out, bool withGhosts = false) const;
    void CollectFrom(GameObject& object, const Rect& parentCanvasRect, float scale, int depth, bool ghost,
                     bool withGhosts, std::vector<Node>& out) const;
    GameObject* HitAt(const std::vector<Node>& nodes, glm::vec2 screenPoint) const;
    // The top-most raycast target under the point, whatever takes the press from it.
    const Node* TopmostAt(const std::vector<Node>& nodes, glm::vec2 screenPoint) const;
    bool Click(GameObject& object);

    // The pointer as the changes so far have left it.
    struct PointerState {
        bool mouseDown = false;
        bool touchDown = false;
        glm::vec2 mousePosition{0.f};
        glm::vec2 touchPosition{0.f};
        // The touch moved or pressed after the mouse did.
        bool touchLatest = false;
        // The system is taking the touch back: a release now clicks nothing.
        bool cancelling = false;
        bool down() const { return mouseDown || touchDown; }
        glm::vec2 point() const;
    };

    void ReadDevices(InputSystem& input);
    void Take(InputSystem& devices, const InputControl& control, glm::vec2 value);
    void PointerDown(glm::vec2 point);
    void PointerHeld(glm::vec2 point);
    void PointerUp(glm::vec2 point);
    // A second finger's touch, which only taps buttons and toggles: true when the change was one.
    bool TakeTapFinger(InputSystem& devices, const InputControl& control, glm::vec2 value);
    void DragSlider(GameObject& object, glm::vec2 point);
    void SetButtonPressed(bool pressed);

    Engine& m_engine;
    InputSystem* m_input;
    EventSystem m_eventSystem;
    RenderFrame* m_target = nullptr;
    PointerState m_pointer;
    bool m_pointerWasDown = false;
    // The input update whose changes were taken last, so an update is never taken twice.
    std::uint64_t m_inputUpdate = 0;
    Ref<GameObject> m_pressTarget;
    Ref<GameObject> m_tapTarget;
    glm::vec2 m_tapPosition{0.f};
    // Kept for their storage: the walks of the drawing, of a hit test and the canvases of a walk.
    mutable std::vector<Canvas*> m_drawCanvases;
    mutable std::vector<Node> m_drawNodes;
    mutable std::vector<std::pair<const UiImage*, const Button*>> m_tinted;
    // The drawn-only motions (a panel showing or fading, a button squashed) the drawing walk is inside.
    mutable std::vector<DrawMotion> m_drawMotions;
    mutable std::vector<Node> m_hitNodes;
    mutable std::vector<Canvas*> m_collectCanvases;
    // In the order they were put on their objects, the order of the objects that hold them.
    mutable std::vector<Ref<Canvas>> m_canvases;
};

} // namespace qs
