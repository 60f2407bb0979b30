#pragma once
// Draws a frame's draw list. One renderer per window; a null one when headless.

#include "engine/render/Image.h"
#include "engine/render/RenderFrame.h"

#include <glm/vec2.hpp>

#include <string>

namespace qs {

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void Draw(const RenderFrame& frame) = 0;
    // False for a renderer that draws nothing: the view then builds no draw list and hands it an
    // empty frame, so headless runs do not pay for what nobody sees.
    virtual bool drawsFrames() const { return true; }
    virtual void Present() = 0;
    // Reads the game screen as last drawn; false (with an error line) when there are no pixels.
    virtual bool ReadPixels(Image& image) = 0;
    // The game screen's size in pixels (the whole drawable of the window).
    virtual glm::ivec2 screenSize() const = 0;
    // Frames drawn so far.
    virtual int frameCount() const = 0;

    bool SaveScreenshot(const std::string& path);
};

} // namespace qs
