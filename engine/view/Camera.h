#pragma once
// The scene's main camera: orthographic, looking along its transform's forward,
// drawing into a viewport rectangle given in screen fractions.

#include "engine/core/Engine.h"
#include "engine/render/CameraMath.h"
#include "engine/render/RenderFrame.h"

namespace qs {

class Camera : public Behaviour<Camera> {
    QS_COMPONENT(Camera)
public:
    // Half the visible height in world units. A virtual camera, when there is one, sets it every frame.
    float orthographicSize = 15.f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 100.f;
    glm::vec4 backgroundColor{0.2f, 0.25f, 0.3f, 1.f};

    // Viewport in fractions of the screen, x and y from the bottom-left.
    Rect rect() const { return m_rect; }
    void SetRect(Rect rect) { m_rect = rect; }

    // The camera tagged "MainCamera" that is active, or the first active camera.
    static Camera* main();

    // The game screen's size in pixels: the same as Screen::size().
    static glm::vec2 screenSize();
    static void SetScreenSize(glm::vec2 size);

    // Screen pixels (x, y from the bottom-left; z ignored) to a world ray.
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    CameraData data() const;

    // Screen shake in world units along the camera's right and up, set by the impulse listener.
    glm::vec2 shakeOffset{0.f};

    ~Camera() override;

protected:
    void OnAttach() override;

private:
    Rect m_rect{0.f, 0.f, 1.f, 1.f};
    // The engine's camera list this camera is on; it outlives the camera.
    std::vector<Camera*>* m_list = nullptr;
};

} // namespace qs
