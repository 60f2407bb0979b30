#pragma once
// The picture under a full-screen veil (a dimmed panel, an ad over the game) kept while it stands
// still. A paused game under the win panel or a held one under an ad draws the same world and UI
// frame after frame only for most of it to be shaded over: once the same backdrop has been drawn
// twice in a row, its pixels are copied into a texture, and while it stays the same they are put
// back with one copy instead of drawing it all again. The backdrop is told apart by a signature of
// everything that draws it: the camera, light and fog, every world draw and the UI before the veil.

#include "engine/render/RenderFrame.h"

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>

namespace qs {

class BackdropCache {
public:
    ~BackdropCache();

    // The last UI rectangle over the whole screen (canvas units), any colour.
    static std::optional<size_t> Veil(const RenderFrame& frame, glm::vec2 screen);
    static uint64_t Signature(const RenderFrame& frame, size_t veil);

    // Whether the kept picture is that of `signature`, at this drawable size.
    bool Holds(uint64_t signature, glm::ivec2 size) const;
    // Called with each frame's backdrop signature: true when it is the previous frame's, so the
    // backdrop just drawn is worth keeping.
    bool Repeats(uint64_t signature);
    // A frame without a veil: the next one with a veil starts afresh.
    void NoVeil();
    // Copies the drawable as it is now into the kept picture; Restore copies it back.
    void Store(uint64_t signature, glm::ivec2 size);
    void Restore() const;
    void Forget() { m_held.reset(); }
    // Makes the texture at this size and copies the drawable into it once, keeping nothing: the first
    // copy builds the driver's copying path, which takes longer than a frame on a software rasteriser,
    // so the first veil's frame would pay for it. Taken in steps from 0, one a frame, as each alone
    // fits in a frame; false past the last.
    bool WarmUp(glm::ivec2 size, int step);
    // A lost GL context took the texture with it: its names are dropped without a GL call.
    void ForgetGpuObjects() {
        m_texture = m_framebuffer = 0;
        m_size = glm::ivec2(0);
        m_held.reset();
        m_previous.reset();
    }

private:
    // The texture and its framebuffer at this size, their pixels undefined.
    void Allocate(glm::ivec2 size);

    GLuint m_texture = 0, m_framebuffer = 0;
    glm::ivec2 m_size{0};
    std::optional<uint64_t> m_held, m_previous;
};

} // namespace qs
