/*
 * Converts between world, screen and canvas coordinates with pure functions of the camera, canvas
 * and screen size passed in. The projection is orthographic and left-handed, looking along the
 * camera's local +z. WorldToScreenPoint and ScreenPointToRay use the same viewport, aspect and
 * matrices, so a change to one must be matched in the other. The canvas functions stand apart from
 * the camera and only relate screen pixels to a reference resolution.
 */
#include "engine/render/CameraMath.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace qs::CameraMath {

glm::vec3 Forward(const CameraData& camera) { return camera.rotation * glm::vec3(0.f, 0.f, 1.f); }
glm::vec3 Up(const CameraData& camera) { return camera.rotation * glm::vec3(0.f, 1.f, 0.f); }
glm::vec3 Right(const CameraData& camera) { return camera.rotation * glm::vec3(1.f, 0.f, 0.f); }

namespace {

// The shake moves the eye along the camera's own right and up axes, so it shifts the picture but
// not the depth along the view.
glm::vec3 ShakenPosition(const CameraData& camera) {
    return camera.position + Right(camera) * camera.shakeOffset.x + Up(camera) * camera.shakeOffset.y;
}

float Aspect(Rect viewport) { return viewport.height > 0.f ? viewport.width / viewport.height : 1.f; }

} // namespace

glm::mat4 ViewMatrix(const CameraData& camera) {
    glm::vec3 eye = ShakenPosition(camera);
    return glm::lookAtLH(eye, eye + Forward(camera), Up(camera));
}

glm::mat4 ProjectionMatrix(const CameraData& camera, float aspect) {
    // orthographicSize is half the visible height: 5 with an aspect of 2 shows 20 by 10 world
    // units.
    float h = camera.orthographicSize;
    float w = h * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, camera.nearClip, camera.farClip);
}

Rect ViewportPixels(const CameraData& camera, glm::vec2 screenSize) {
    Rect v = camera.viewport;
    // The edges are clamped, not the size, so a part off the screen is cut away: x -0.25 with
    // width 0.5 becomes 0 to 0.25.
    float x0 = std::clamp(v.x, 0.f, 1.f), y0 = std::clamp(v.y, 0.f, 1.f);
    float x1 = std::clamp(v.x + v.width, 0.f, 1.f), y1 = std::clamp(v.y + v.height, 0.f, 1.f);
    return {x0 * screenSize.x, y0 * screenSize.y, std::max(x1 - x0, 0.f) * screenSize.x,
            std::max(y1 - y0, 0.f) * screenSize.y};
}

glm::vec3 WorldToScreenPoint(const CameraData& camera, glm::vec3 world, glm::vec2 screenSize) {
    Rect vp = ViewportPixels(camera, screenSize);
    glm::vec4 clip = ProjectionMatrix(camera, Aspect(vp)) * ViewMatrix(camera) * glm::vec4(world, 1.f);
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Depth is the distance in world units from the shaken eye along the view, negative behind it,
    // and not the projected z.
    float depth = glm::dot(world - ShakenPosition(camera), Forward(camera));
    return {vp.x + (ndc.x * 0.5f + 0.5f) * vp.width, vp.y + (ndc.y * 0.5f + 0.5f) * vp.height, depth};
}

Ray ScreenPointToRay(const CameraData& camera, glm::vec2 screenPoint, glm::vec2 screenSize) {
    Rect vp = ViewportPixels(camera, screenSize);
    glm::vec2 ndc{0.f};
    if (vp.width > 0.f && vp.height > 0.f) {
        ndc = {(screenPoint.x - vp.x) / vp.width * 2.f - 1.f, (screenPoint.y - vp.y) / vp.height * 2.f - 1.f};
    }
    glm::mat4 inverse = glm::inverse(ProjectionMatrix(camera, Aspect(vp)) * ViewMatrix(camera));
    // In this projection z = -1 is the near plane, so the ray starts there. Every ray shares the
    // camera's direction because the projection is orthographic.
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.f, 1.f);
    return {glm::vec3(nearPoint) / nearPoint.w, Forward(camera)};
}

std::optional<glm::vec3> IntersectHorizontalPlane(const Ray& ray, float height) {
    if (std::abs(ray.direction.y) < 1e-6f) {
        return std::nullopt;
    }
    // From y = 10 with a direction y of -0.5, height 0 gives t = 20. A negative t means the plane
    // lies behind the origin, and there is no hit.
    float t = (height - ray.origin.y) / ray.direction.y;
    if (t < 0.f) {
        return std::nullopt;
    }
    return ray.origin + ray.direction * t;
}

float CanvasScale(glm::vec2 screenSize, const CanvasData& canvas) {
    if (screenSize.x <= 0.f || screenSize.y <= 0.f || canvas.referenceResolution.x <= 0.f ||
        canvas.referenceResolution.y <= 0.f) {
        return 1.f;
    }
    if (canvas.scaling == CanvasScaling::Expand) {
        glm::vec2 area = canvas.fitArea.x > 0.f && canvas.fitArea.y > 0.f ? canvas.fitArea : screenSize;
        // The smaller ratio lets the whole reference fit: 1080 by 2400 against 1080 by 1920 gives
        // min(1, 1.25) = 1.
        return std::min(area.x / canvas.referenceResolution.x, area.y / canvas.referenceResolution.y);
    }
    // Blending in log space keeps a 2x wider and a 2x taller screen symmetric.
    float logWidth = std::log2(screenSize.x / canvas.referenceResolution.x);
    float logHeight = std::log2(screenSize.y / canvas.referenceResolution.y);
    float match = std::clamp(canvas.matchWidthOrHeight, 0.f, 1.f);
    // A match of 0 follows the width and 1 the height. Ratios of 2 and 0.5 at 0.5 have logs 1 and
    // -1, which blend to 0 and a scale of 1, where a plain average would give 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 CanvasSize(glm::vec2 screenSize, const CanvasData& canvas) {
    return screenSize / CanvasScale(screenSize, canvas);
}

} // namespace qs::CameraMath
