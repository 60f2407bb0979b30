#pragma once
// The headless renderer: it counts frames and draws nothing.

#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace qs {

class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(glm::ivec2 screenSize = glm::ivec2(Screen::kReferenceSize)) : m_screenSize(screenSize) {}

    void Draw(const RenderFrame& frame) override;
    bool drawsFrames() const override { return false; }
    void Present() override {}
    bool ReadPixels(Image& image) override;
    glm::ivec2 screenSize() const override { return m_screenSize; }
    int frameCount() const override { return m_frameCount; }

    // Draw items of the last frame it was handed (the view hands it empty ones).
    size_t lastDrawCount() const { return m_lastDrawCount; }

private:
    glm::ivec2 m_screenSize;
    int m_frameCount = 0;
    size_t m_lastDrawCount = 0;
};

} // namespace qs
