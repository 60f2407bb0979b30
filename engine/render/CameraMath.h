#pragma once
// Projection helpers for the orthographic game camera, shared by the renderer and by
// the component layer (screen point to ray, world point to screen point).
// Screen points are game-screen pixels with the origin at the bottom-left.

#include "engine/render/RenderFrame.h"

#include <glm/mat4x4.hpp>

#include <optional>

namespace qs::CameraMath {

struct Ray {
    glm::vec3 origin{0.f};
    // Unit length.
    glm::vec3 direction{0.f, 0.f, 1.f};
};

glm::vec3 Forward(const CameraData& camera);
glm::vec3 Up(const CameraData& camera);
glm::vec3 Right(const CameraData& camera);

// World to view, with the camera's shake applied.
glm::mat4 ViewMatrix(const CameraData& camera);
// View to clip space for a viewport of the given width / height.
glm::mat4 ProjectionMatrix(const CameraData& camera, float aspect);
// The camera's viewport in screen pixels.
Rect ViewportPixels(const CameraData& camera, glm::vec2 screenSize);

// x, y in screen pixels; z is the distance in front of the camera along its forward axis.
glm::vec3 WorldToScreenPoint(const CameraData& camera, glm::vec3 world, glm::vec2 screenSize);
// A ray from the near plane through the screen point, along the camera's forward axis.
Ray ScreenPointToRay(const CameraData& camera, glm::vec2 screenPoint, glm::vec2 screenSize);
// Where the ray meets the horizontal plane at the height; none when parallel or behind.
std::optional<glm::vec3> IntersectHorizontalPlane(const Ray& ray, float height);

// Canvas units to screen pixels for a screen of this size.
float CanvasScale(glm::vec2 screenSize, const CanvasData& canvas);
// The canvas size in canvas units once scaled to the screen.
glm::vec2 CanvasSize(glm::vec2 screenSize, const CanvasData& canvas);

} // namespace qs::CameraMath
