/*
 * Finds the veil in a frame, boils what lies under it down to a 64-bit signature, and copies
 * colour between the window's framebuffer and a texture. The index from Veil bounds the UI that
 * Signature reads; the signature then goes to Repeats, which compares it with the last one it was
 * given, and to Holds, which compares it with the one Store recorded. Store and Restore are the
 * two directions of the copy, and both rely on the texture, framebuffer and size that Allocate
 * sets up. The GL work needs the context that made those objects to be current.
 */
#include "engine/render/internal/BackdropCache.h"

#include <cstring>
#include <string>

namespace qs {

namespace {

// A field added to a draw struct must be added to its signature below; these sizes (on 64-bit
// builds) say when.
constexpr bool k64 = sizeof(void*) == 8;
static_assert(!k64 || (sizeof(CameraData) == 80 && sizeof(LightData) == 72 && sizeof(FogData) == 24));
static_assert(!k64 || (sizeof(DrawMesh) == 136 && sizeof(DrawLine) == 48 && sizeof(DrawParticle) == 32));
static_assert(!k64 || (sizeof(DrawDecal) == 88 && sizeof(DrawSprite) == 48 && sizeof(DrawRect2D) == 72));
static_assert(!k64 || sizeof(DrawText2D) == 96);

// FNV-1a over the values, field by field, so padding never counts.
class Hash {
public:
    // Takes the value's raw bytes, so a type with padding must be split into its fields by the
    // caller. Strings and point vectors have overloads of their own below, as their raw bytes hold
    // pointers rather than contents.
    template <class T> void Add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // The multiplication wraps modulo 2^64 and makes the order count: the same values added in
        // another order give another result.
        for (unsigned char b : bytes)
            m_value = (m_value ^ b) * 1099511628211ull;
    }
    // The length goes in first so that neighbouring texts cannot run together: "ab" then "c"
    // differs from "a" then "bc".
    void Add(const std::string& text) {
        Add(text.size());
        for (char c : text)
            Add(c);
    }
    void Add(const Rect& r) { Add(glm::vec4(r.x, r.y, r.width, r.height)); }
    void Add(const std::vector<glm::vec3>& points) {
        Add(points.size());
        for (const glm::vec3& p : points)
            Add(p);
    }
    uint64_t value() const { return m_value; }

private:
    uint64_t m_value = 14695981039346656037ull;
};

// The visit in Signature picks the overload by the item's type, so a new kind of UI item needs an
// AddUi of its own.
void AddUi(Hash& h, const DrawRect2D& r) {
    h.Add(r.rect);
    h.Add(r.color);
    h.Add(r.fillAmount);
    h.Add(static_cast<int>(r.fillMethod));
    h.Add(r.fillStart);
    h.Add(r.cornerRadius);
    h.Add(static_cast<int>(r.shape));
    h.Add(r.outlineWidth);
    h.Add(r.outlineColor);
}

void AddUi(Hash& h, const DrawText2D& t) {
    h.Add(t.text);
    h.Add(t.rect);
    h.Add(t.fontSize);
    h.Add(t.color);
    h.Add(static_cast<int>(t.alignment));
    // The flags widen to four ints, 0 or 1, each in its own place: bold alone gives 1,0,0,0 and
    // wrap alone 0,0,1,0.
    h.Add(glm::ivec4(t.bold, t.display, t.wrap, t.shrinkToFit));
    h.Add(t.outlineWidth);
    h.Add(t.outlineColor);
}

} // namespace

// After ForgetGpuObjects both names are 0 and no GL call is made, so a lost context does no harm
// here.
BackdropCache::~BackdropCache() {
    if (m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
    if (m_texture)
        glDeleteTextures(1, &m_texture);
}

// Walks back from the end, so of two covering rectangles the later one wins and the earlier counts
// as backdrop. A partly filled rectangle does not qualify, since it may leave some of the screen
// open. On a 1920 by 1080 screen, x -10 with width 1940 covers the width; x 0 with width 1919 does
// not. An empty UI list gives nullopt.
std::optional<size_t> BackdropCache::Veil(const RenderFrame& frame, glm::vec2 screen) {
    for (size_t i = frame.ui.size(); i-- > 0;) {
        const auto* r = std::get_if<DrawRect2D>(&frame.ui[i]);
        if (r && r->shape == SpriteShape::Rect && r->fillMethod == FillMethod::None && r->rect.x <= 0.f &&
            r->rect.y <= 0.f && r->rect.x + r->rect.width >= screen.x && r->rect.y + r->rect.height >= screen.y)
            return i;
    }
    return std::nullopt;
}

uint64_t BackdropCache::Signature(const RenderFrame& frame, size_t veil) {
    Hash h;
    const CameraData& c = frame.camera;
    h.Add(c.position);
    h.Add(c.rotation);
    h.Add(glm::vec3(c.orthographicSize, c.nearClip, c.farClip));
    h.Add(c.viewport);
    h.Add(c.clearColor);
    h.Add(c.shakeOffset);
    const LightData& l = frame.light;
    h.Add(l.direction);
    h.Add(l.color);
    h.Add(l.intensity);
    h.Add(l.skyAmbient);
    h.Add(l.groundAmbient);
    h.Add(l.shadowColor);
    h.Add(l.shadowPlaneY);
    h.Add(frame.fog.enabled);
    h.Add(frame.fog.color);
    h.Add(glm::vec2(frame.fog.start, frame.fog.end));
    h.Add(frame.meshes.size());
    for (const DrawMesh& m : frame.meshes) {
        // The vertices are not hashed: a mesh edited in place shows up through its version alone.
        // A null mesh counts as a null pointer and version 0.
        h.Add(m.mesh.get());
        h.Add(m.mesh ? m.mesh->version : 0);
        h.Add(m.model);
        h.Add(m.color);
        h.Add(glm::ivec3(static_cast<int>(m.shading), m.castsShadow, static_cast<int>(m.pattern)));
        h.Add(m.patternColor);
        h.Add(m.textureOffset);
        h.Add(m.patternScale);
    }
    // Lines and trails are both strokes: points, width and colour.
    auto addStrokes = [&h](const auto& strokes) {
        // Without the count, one line and no trails would hash the same as no lines and one trail
        // with equal points, width and colour.
        h.Add(strokes.size());
        for (const auto& stroke : strokes) {
            h.Add(stroke.points);
            h.Add(stroke.width);
            h.Add(stroke.color);
        }
    };
    addStrokes(frame.lines);
    addStrokes(frame.trails);
    h.Add(frame.particles.size());
    for (const DrawParticle& p : frame.particles) {
        h.Add(p.position);
        h.Add(p.size);
        h.Add(p.color);
    }
    h.Add(frame.decals.size());
    for (const DrawDecal& d : frame.decals) {
        h.Add(d.model);
        h.Add(d.color);
        h.Add(static_cast<int>(d.shape));
        h.Add(d.seed);
    }
    h.Add(frame.sprites.size());
    for (const DrawSprite& s : frame.sprites) {
        h.Add(static_cast<int>(s.space));
        h.Add(s.position);
        h.Add(s.size);
        h.Add(s.rotationDegrees);
        h.Add(s.color);
        h.Add(static_cast<int>(s.shape));
    }
    h.Add(frame.canvas.referenceResolution);
    h.Add(frame.canvas.matchWidthOrHeight);
    // The veil's index goes in but not its fields, so a veil that fades or changes colour leaves
    // the signature, and with it the kept picture, valid.
    h.Add(veil);
    for (size_t i = 0; i < veil && i < frame.ui.size(); ++i) {
        h.Add(frame.ui[i].index());
        std::visit([&h](const auto& item) { AddUi(h, item); }, frame.ui[i]);
    }
    return h.value();
}

// An empty m_held equals no signature, so this is false before the first Store and after Forget.
bool BackdropCache::Holds(uint64_t signature, glm::ivec2 size) const {
    return m_held == signature && m_size == size;
}

// The kept picture stays, so Holds can still match it when the same backdrop returns.
void BackdropCache::NoVeil() {
    m_previous.reset();
}

// Overwrites what it compares with, so it must run once a frame: signatures A, A, B, B give false,
// true, false, true.
bool BackdropCache::Repeats(uint64_t signature) {
    bool repeats = m_previous == signature;
    m_previous = signature;
    return repeats;
}

// Leaves the texture bound on return, which Store's copy depends on. Storage is remade just when
// the size changes.
void BackdropCache::Allocate(glm::ivec2 size) {
    if (!m_texture) {
        glGenTextures(1, &m_texture);
        glGenFramebuffers(1, &m_framebuffer);
    }
    glBindTexture(GL_TEXTURE_2D, m_texture);
    if (size != m_size) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        m_size = size;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
        // Back to the window's framebuffer: left bound, the texture would be both source and
        // target of the copy that follows in Store.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }
}

void BackdropCache::Store(uint64_t signature, glm::ivec2 size) {
    Allocate(size);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, size.x, size.y);
    // glGetError also reports errors raised before the copy, such as a failed allocation; the
    // picture then counts as not held and the backdrop has to be drawn.
    m_held = glGetError() == GL_NO_ERROR ? std::optional<uint64_t>(signature) : std::nullopt;
}

// The steps must run in order: 1 and 3 use the texture and framebuffer that step 0 makes.
bool BackdropCache::WarmUp(glm::ivec2 size, int step) {
    switch (step) {
    case 0:
        Allocate(size);
        return true;
    case 1:
        // One pixel builds the copying path (about twenty milliseconds on a software rasteriser,
        // however small the copy); then the whole drawable is copied, which only fills.
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1, 1);
        return true;
    case 2:
        // The 0 is a filler signature. Clearing m_held at once keeps Holds from matching it with a
        // real backdrop that happens to hash to 0.
        Store(0, size);
        m_held.reset();
        return true;
    case 3:
        // And one pixel put back, which the frame then clears: putting back takes a path of its own.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return true;
    default:
        return false;
    }
}

// Needs a true Holds for the current drawable size first, as it copies m_size pixels whatever they
// contain. Source and target rectangles are equal, so pixels land one to one. Depth is left as it
// was, and an enabled scissor test would clip the copy.
void BackdropCache::Restore() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m_size.x, m_size.y, 0, 0, m_size.x, m_size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

} // namespace qs
