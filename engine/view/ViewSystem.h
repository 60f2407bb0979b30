#pragma once
// Builds the frame's draw list from the active view components in the render phase and
// hands it to a renderer: the main camera (with its shake), meshes, lines, trails,
// particles, sprites and decals, characters, then whatever the UI appends.
// Draw is called every frame; presenting is the window loop's job (it may read pixels first). A
// renderer that draws nothing (headless) is handed an empty frame: no draw list is built for it.

#include "engine/core/EngineSystem.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/view/CameraShake.h"
#include "engine/view/ViewKind.h"

#include <functional>

namespace qs {

class Engine;
class Component;

class ViewSystem : public EngineSystem {
public:
    explicit ViewSystem(Engine& engine);

    // Not owned; nullptr goes back to the built-in null renderer.
    void SetRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer& renderer() { return m_renderer ? *m_renderer : m_nullRenderer; }

    // Called after the world draws, so the UI paints over them.
    void SetUiAppender(std::function<void(RenderFrame&)> appender) { m_uiAppender = std::move(appender); }

    LightData& light() { return m_light; }
    FogData& fog() { return m_fog; }
    CameraShake& shake() { return m_shake; }
    // The frame handed to the renderer last.
    const RenderFrame& frame() const { return m_frame; }

    void Render() override;

private:
    void AppendComponent(ViewKind kind, const Component& component);
    DrawLine& NextLine();
    DrawTrail& NextTrail();

    Engine& m_engine;
    NullRenderer m_nullRenderer;
    Renderer* m_renderer = nullptr;
    std::function<void(RenderFrame&)> m_uiAppender;
    LightData m_light;
    FogData m_fog;
    CameraShake m_shake;
    RenderFrame m_frame;
    // Lines and trails are reused in place so their point vectors keep their storage.
    size_t m_lineCount = 0;
    size_t m_trailCount = 0;
};

} // namespace qs
