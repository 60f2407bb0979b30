#pragma once
// The draw list the component layer fills once per frame and a renderer draws.
// World units are metres, left-handed, y up; canvas units are reference pixels with
// the origin at the bottom-left corner of the game screen.

#include "engine/render/MeshData.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <variant>
#include <vector>

namespace qs {

struct Rect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    bool Contains(glm::vec2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
};

struct CameraData {
    glm::vec3 position{0.f, 20.f, 0.f};
    // Identity looks along +z; the top-down camera is pitched 90 degrees about x.
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    // Half the visible height in world units.
    float orthographicSize = 15.f;
    float nearClip = 0.3f;
    float farClip = 100.f;
    // Part of the game screen the camera draws into, in fractions (x, y from the bottom-left).
    Rect viewport{0.f, 0.f, 1.f, 1.f};
    glm::vec4 clearColor{0.2f, 0.25f, 0.3f, 1.f};
    // Screen shake in world units along the camera's right and up axes.
    glm::vec2 shakeOffset{0.f, 0.f};
};

struct LightData {
    // Direction the light travels, world space.
    glm::vec3 direction{0.3f, -1.f, 0.4f};
    glm::vec3 color{1.f, 0.96f, 0.9f};
    float intensity = 0.6f;
    // Hemisphere ambient: faces pointing up see the sky colour, faces pointing down the ground colour.
    glm::vec3 skyAmbient{0.46f, 0.48f, 0.56f};
    glm::vec3 groundAmbient{0.3f, 0.28f, 0.33f};
    glm::vec4 shadowColor{0.05f, 0.08f, 0.18f, 0.28f};
    // Height of the plane that planar shadows fall on.
    float shadowPlaneY = 0.f;
};

struct FogData {
    bool enabled = false;
    glm::vec3 color{0.8f, 0.85f, 0.9f};
    float start = 20.f;
    float end = 60.f;
};

// Area: a flat see-through region on the ground, such as a field of view. Overlapping areas read as one
// region: each pixel shows only the strongest area over it, never two blended on top of each other.
// An area's alpha falls off with the distance from its mesh's local origin and is gone at 1 / patternScale
// local units, so a pattern scale of 0 draws nothing.
enum class Shading { Lit, Unlit, Translucent, Area };

// A pattern the mesh shader paints over the mesh's colour, so flat shapes can carry stripes and
// floors their tiles without image files. Stripes run along the mesh's local x + y + z (a quad's
// own plane, or a ground plane's x and z); the floor patterns lie on the local x and z plane with
// one cell per pattern unit. Both are shifted by the texture offset and multiplied by the scale.
// Each floor pattern tints its cells a little apart from each other and draws its joints in the
// second colour.
enum class MeshPattern {
    None,
    DiagonalStripes,
    // Square tiles with grout lines.
    Tiles,
    // Staggered boards, a quarter of a cell wide.
    Planks,
    // Slabs with thin joints (at a scale that makes them large).
    Concrete,
    // A woven diamond lattice; the lines in the second colour.
    Carpet,
    // Cells alternating between the two colours, with a dark joint.
    Checker,
    // Steel plates with a rivet in each corner.
    Plates,
};

struct DrawMesh {
    MeshPtr mesh;
    glm::mat4 model{1.f};
    glm::vec4 color{1.f};
    Shading shading = Shading::Lit;
    // Casts a soft planar shadow onto the shadow plane along the light direction.
    bool castsShadow = false;
    MeshPattern pattern = MeshPattern::None;
    // The pattern's second colour; stripes alternate between color and this.
    glm::vec4 patternColor{1.f};
    // Added to the pattern coordinates before scaling: scrolling it slides the stripes.
    glm::vec2 textureOffset{0.f};
    // Pattern repeats per local unit.
    float patternScale = 1.f;
};

// A flat ribbon through the points, facing the camera; width in world units.
struct DrawLine {
    std::vector<glm::vec3> points;
    float width = 0.2f;
    glm::vec4 color{1.f};
    // Round corners and ends: each segment a plain band, each point a disc of the line's width.
    bool roundJoins = false;
};

// A ribbon whose alpha and width fade to zero at points.front(); points.back() is the newest.
struct DrawTrail {
    std::vector<glm::vec3> points;
    float width = 0.3f;
    glm::vec4 color{1.f};
};

struct DrawParticle {
    glm::vec3 position{0.f};
    // Diameter in world units.
    float size = 0.2f;
    glm::vec4 color{1.f};
};

enum class DecalShape { Splat, Circle, Ring, Arrow };

// A decal lies on the model's local xz plane, covering -0.5..0.5; local +z is the arrow's tip.
struct DrawDecal {
    glm::mat4 model{1.f};
    glm::vec4 color{1.f};
    DecalShape shape = DecalShape::Circle;
    // Varies the splat's droplets so two splats do not look the same.
    float seed = 0.f;
};

enum class SpriteShape { Rect, Circle, Ring, Diamond, Star };
enum class SpriteSpace { World, Screen };

// A quad facing the camera (world space, size in world units) or lying on the
// game screen (screen space, position and size in canvas units).
struct DrawSprite {
    SpriteSpace space = SpriteSpace::World;
    glm::vec3 position{0.f};
    glm::vec2 size{1.f};
    float rotationDegrees = 0.f;
    glm::vec4 color{1.f};
    SpriteShape shape = SpriteShape::Circle;
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

struct DrawRect2D {
    Rect rect;
    glm::vec4 color{1.f};
    // 0..1 of the rectangle shown; horizontal fills from the left, radial clockwise from the top.
    float fillAmount = 1.f;
    FillMethod fillMethod = FillMethod::None;
    // A radial fill shows only past this fraction of the turn: a wedge from fillStart to fillAmount.
    float fillStart = 0.f;
    // Canvas units, clamped to half the shorter side.
    float cornerRadius = 0.f;
    SpriteShape shape = SpriteShape::Rect;
    float outlineWidth = 0.f;
    glm::vec4 outlineColor{0.f, 0.f, 0.f, 1.f};
};

enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
};

struct DrawText2D {
    // UTF-8; '\n' starts a new line.
    std::string text;
    Rect rect;
    // The em size in canvas units.
    float fontSize = 48.f;
    glm::vec4 color{1.f};
    TextAlignment alignment = TextAlignment::Center;
    bool bold = false;
    // The display face of titles and numbers; wins over `bold`.
    bool display = false;
    // Breaks lines at spaces to stay inside the rectangle's width.
    bool wrap = false;
    // A line wider than the rectangle (or a block taller) is drawn smaller, so it stays inside.
    bool shrinkToFit = false;
    float outlineWidth = 0.f;
    glm::vec4 outlineColor{0.f, 0.f, 0.f, 1.f};
};

using DrawUi = std::variant<DrawRect2D, DrawText2D>;

enum class CanvasScaling {
    // Blends matching the screen's width and its height by matchWidthOrHeight.
    MatchWidthOrHeight,
    // The largest scale at which the whole reference resolution fits inside `fitArea` (the screen
    // when it is empty): the canvas grows past the reference along the screen's longer way.
    Expand,
};

struct CanvasData {
    glm::vec2 referenceResolution{1080.f, 1920.f};
    // 0 matches the width, 1 the height, in between blends the two.
    float matchWidthOrHeight = 0.5f;
    CanvasScaling scaling = CanvasScaling::MatchWidthOrHeight;
    // Screen pixels the reference resolution must fit in when expanding (the screen's safe area).
    glm::vec2 fitArea{0.f, 0.f};
};

struct RenderFrame {
    CameraData camera;
    LightData light;
    FogData fog;

    std::vector<DrawMesh> meshes;
    std::vector<DrawLine> lines;
    std::vector<DrawTrail> trails;
    std::vector<DrawParticle> particles;
    std::vector<DrawDecal> decals;
    std::vector<DrawSprite> sprites;

    // Painted in order, over the whole game screen.
    std::vector<DrawUi> ui;
    CanvasData canvas;

    void Clear() {
        meshes.clear();
        lines.clear();
        trails.clear();
        particles.clear();
        decals.clear();
        sprites.clear();
        ui.clear();
    }
};

} // namespace qs
