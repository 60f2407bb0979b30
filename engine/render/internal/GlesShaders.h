#pragma once
// GLSL sources without the version line, which the renderer adds for GL ES 3.0 or desktop GL 3.3.

namespace qs::GlesShaders {

// Meshes are drawn instanced: every copy of a mesh in a batch brings its own model matrix, the
// inverse transpose of its upper 3x3 for the normals, its colour and its pattern. The program is
// built twice, with PATTERN defined for the batches that carry stripes: every value the vertex
// stage reads or hands on costs the software rasteriser work on the calling thread, so plain
// batches neither read the pattern nor pass it on. Only what the fragments read is interpolated:
// the normal, the pattern's two coordinates (the stripes use one) and, with FOG defined, the depth
// for the fog. Every interpolated value costs the rasteriser's set-up of each triangle on the calling
// thread, so frames without fog draw with the variants that leave the depth out.
inline constexpr const char* kPatternDefine = "#define PATTERN 1\n";
inline constexpr const char* kFogDefine = "#define FOG 1\n";

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vNormal;
flat out vec4 vColor;
#ifdef FOG
uniform vec3 uViewDir;
uniform vec3 uCameraPos;
out float vDepth;
#endif
#ifdef PATTERN
layout(location = 10) in vec4 aPattern;
layout(location = 11) in vec4 aPatternColor;
out vec2 vPatternUv;
flat out vec4 vPatternColor;
flat out int vPattern;
// The floor patterns are one recipe with settings per pattern, chosen here once a vertex: the
// software rasteriser runs every branch of a fragment shader for every pixel, so the fragment
// stage has only one way through. vCellColor is every other cell's colour; vCellParams holds the
// row shift, the spread of the cells' tones, the joints' strength and the rivets' radius.
flat out vec4 vCellColor;
flat out vec4 vCellParams;
flat out vec2 vJointWidth;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
#ifdef FOG
    vDepth = dot(world.xyz - uCameraPos, uViewDir);
#endif
    vNormal = aNormalMatrix * aNormal;
    vColor = aColor;
#ifdef PATTERN
    vPattern = int(aPattern.x + 0.5);
    vPatternColor = aPatternColor;
    vec2 p = (aPosition.xz + aPattern.yz) * aPattern.w;
    vPatternUv = p;
    vCellColor = aColor;
    vCellParams = vec4(0.0, 0.05, 1.0, 0.0);
    vJointWidth = vec2(0.035);
    if (vPattern == 1) {
        vPatternUv = vec2((aPosition.x + aPosition.y + aPosition.z + aPattern.y + aPattern.z) * aPattern.w, 0.0);
    } else if (vPattern == 3) {
        // Boards a quarter of a cell wide, each row shifted by its own amount.
        vPatternUv = vec2(p.x, p.y * 4.0);
        vCellParams = vec4(1.0, 0.08, 1.0, 0.0);
        vJointWidth = vec2(0.006, 0.05);
    } else if (vPattern == 4) {
        vCellParams.y = 0.09;
        vJointWidth = vec2(0.012);
    } else if (vPattern == 5) {
        // The weave runs at 45 degrees, its cells alternating in shade.
        vPatternUv = vec2(p.x + p.y, p.x - p.y);
        vCellColor = vec4(aColor.rgb * 0.84, aColor.a);
        vCellParams = vec4(0.0, 0.0, 0.6, 0.0);
        vJointWidth = vec2(0.03);
    } else if (vPattern == 6) {
        vCellColor = aPatternColor;
        vPatternColor = vec4(mix(aColor.rgb, aPatternColor.rgb, 0.5) * 0.55, 1.0);
        vCellParams = vec4(0.0, 0.04, 1.0, 0.0);
        vJointWidth = vec2(0.015);
    } else if (vPattern == 7) {
        vCellParams = vec4(0.0, 0.06, 1.0, 0.022);
        vJointWidth = vec2(0.012);
    }
#endif
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
flat in vec4 vColor;
#ifdef FOG
in float vDepth;
uniform vec4 uFog;
uniform vec3 uFogColor;
#endif
#ifdef PATTERN
in vec2 vPatternUv;
flat in vec4 vPatternColor;
flat in int vPattern;
flat in vec4 vCellColor;
flat in vec4 vCellParams;
flat in vec2 vJointWidth;
// One value in 0..1 per cell from a few multiplies and adds: no sine, no loop.
float cellTone(vec2 cell) {
    vec2 q = fract(cell * vec2(0.1031, 0.1030));
    q += dot(q, q.yx + 33.33);
    return fract((q.x + q.y) * q.x);
}
#endif
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uViewDir;
out vec4 fragColor;
void main() {
    vec4 base = vColor;
#ifdef PATTERN
    if (vPattern == 1) {
        // Diagonal stripes, one pair per pattern unit, with edges smoothed over a pixel.
        float stripe = vPatternUv.x;
        float s = fract(stripe);
        float d = abs(s - 0.5) - 0.25;
        float w = max(fwidth(stripe), 1e-5);
        base = mix(vColor, vPatternColor, clamp(0.5 - d / w, 0.0, 1.0));
    } else if (vPattern >= 2) {
        // Cells tinted apart from each other, every other one in the cell colour, joints (and
        // rivets in the corners) in the pattern colour, smoothed over a pixel.
        vec2 uv = vPatternUv;
        vec2 fw = max(fwidth(uv), vec2(1e-5));
        uv.x += vCellParams.x * cellTone(vec2(floor(uv.y), 7.0));
        vec2 cell = floor(uv);
        vec2 edge = min(uv - cell, 1.0 - (uv - cell));
        float odd = fract((cell.x + cell.y) * 0.5) * 2.0;
        vec3 tint = mix(vColor.rgb, vCellColor.rgb, odd);
        tint *= 1.0 + vCellParams.y * (2.0 * cellTone(cell) - 1.0);
        vec2 inside = clamp((edge - vJointWidth) / fw + 0.5, 0.0, 1.0);
        float seam = (1.0 - inside.x * inside.y) * vCellParams.z;
        float rivet = length(edge - vec2(0.06)) - vCellParams.w;
        seam = max(seam, vCellParams.w > 0.0 ? clamp(0.5 - rivet / fw.x, 0.0, 1.0) : 0.0);
        base = vec4(mix(tint, vPatternColor.rgb, seam), vColor.a);
    }
#endif
    vec3 color = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        // Wrapped diffuse keeps the shadowed side soft instead of black.
        float wrap = clamp((dot(n, uToLight) + 0.5) / 1.5, 0.0, 1.0);
        vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
        float rim = pow(1.0 - clamp(dot(n, -uViewDir), 0.0, 1.0), 3.0);
        color = color * (ambient + uLightColor * wrap) + rim * 0.10 * uSky;
    }
#ifdef FOG
    if (uFog.z > 0.5) {
        color = mix(color, uFogColor, clamp((vDepth - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0));
    }
#endif
    fragColor = vec4(color, base.a);
}
)";

// Planar shadows: each caster's copy comes flattened onto the shadow plane in its model matrix and is
// painted in one colour, so the shadow pass reads nothing else and hands the rasteriser nothing to
// interpolate.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (aModel * vec4(aPosition, 1.0));
}
)";

// One colour and nothing else: the planar shadows, and the plain inside of a large UI box or circle
// (RectSpans.h).
inline constexpr const char* kFlatColorFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = uColor;
}
)";

// Signed distances shared by world sprites and the UI; p in units of the shape, negative inside.
inline constexpr const char* kShapes = R"(
float sdRoundBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float sdRhombus(vec2 p, vec2 b) {
    p = abs(p);
    vec2 d = b - 2.0 * p;
    float h = clamp((d.x * b.x - d.y * b.y) / dot(b, b), -1.0, 1.0);
    float dist = length(p - 0.5 * b * vec2(1.0 - h, 1.0 + h));
    return dist * sign(p.x * b.y + p.y * b.x - b.x * b.y);
}
float sdStar5(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
// Shapes: 0 rect, 1 circle, 2 ring, 3 diamond, 4 star.
float shapeDistance(int shape, vec2 p, vec2 halfSize, float radius) {
    float r = min(halfSize.x, halfSize.y);
    if (shape == 1) return length(p) - r;
    if (shape == 2) return abs(length(p) - r * 0.8) - r * 0.2;
    if (shape == 3) return sdRhombus(p, halfSize);
    if (shape == 4) return sdStar5(p, r, 0.5);
    return sdRoundBox(p, halfSize, clamp(radius, 0.0, r));
}
)";

inline constexpr const char* kEffectVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aParams;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec2 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vParams = aParams;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Kinds: 0 ribbon, 1..5 sprite shapes + 1, 7 particle, 10..13 decals (splat, circle, ring, arrow).
inline constexpr const char* kEffectFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vParams;
out vec4 fragColor;
float hash(float n) { return fract(sin(n) * 43758.5453); }
float coverage(float d) { return clamp(0.5 - d / max(fwidth(d), 1e-5), 0.0, 1.0); }
float splat(vec2 p, float seed) {
    float a = atan(p.y, p.x);
    float r = 0.52 + 0.07 * sin(3.0 * a + seed * 5.0) + 0.05 * sin(5.0 * a + seed * 11.0) + 0.03 * sin(11.0 * a + seed * 3.0);
    float d = length(p) - r;
    for (int i = 0; i < 7; ++i) {
        float fi = float(i) + seed * 13.0;
        float angle = hash(fi) * 6.2831853;
        float dist = 0.62 + 0.3 * hash(fi + 1.7);
        float size = 0.035 + 0.07 * hash(fi + 3.1);
        d = min(d, length(p - dist * vec2(cos(angle), sin(angle))) - size);
    }
    return d;
}
void main() {
    int kind = int(vParams.x + 0.5);
    float alpha = 1.0;
    if (kind == 0) {
        alpha = coverage(abs(vUv.y) - 1.0);
    } else if (kind == 7) {
        alpha = 1.0 - smoothstep(0.35, 1.0, length(vUv));
    } else if (kind == 10) {
        float d = splat(vUv, vParams.y);
        alpha = coverage(d) * (0.85 + 0.15 * smoothstep(-0.4, 0.0, d));
    } else if (kind == 11) {
        alpha = 1.0 - smoothstep(0.75, 1.0, length(vUv));
    } else if (kind == 12) {
        alpha = coverage(abs(length(vUv) - 0.82) - 0.14);
    } else if (kind == 13) {
        float shaft = sdRoundBox(vUv - vec2(0.0, -0.35), vec2(0.22, 0.5), 0.08);
        vec2 q = vec2(abs(vUv.x), vUv.y - 0.15);
        float head = max(q.y + q.x * 1.1 - 0.8, -q.y);
        alpha = coverage(min(shaft, head));
    } else {
        alpha = coverage(shapeDistance(kind - 1, vUv, vec2(1.0), 0.25));
    }
    if (alpha <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
// The part of the rectangle the quad covers, in its own 0..1 units (xy lower corner, zw upper).
uniform vec4 uSpan;
uniform vec4 uCanvasToClip;
out vec2 vLocal;
void main() {
    vec2 corner = mix(uSpan.xy, uSpan.zw, aCorner);
    vec2 canvas = uRect.xy + corner * uRect.zw;
    vLocal = (corner - 0.5) * uRect.zw;
    gl_Position = vec4(canvas * uCanvasToClip.xy + uCanvasToClip.zw, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(
in vec2 vLocal;
uniform vec2 uHalfSize;
uniform float uRadius;
uniform int uShape;
uniform vec4 uColor;
uniform vec4 uOutlineColor;
uniform float uOutline;
uniform float uPixel;
uniform int uFillMethod;
uniform float uFill;
uniform float uFillStart;
// Where the turns uFill and uFillStart point, (sin, cos) of the angle clockwise from the top.
uniform vec2 uFillDir;
uniform vec2 uFillStartDir;
out vec4 fragColor;
// Whether p lies within `turn` of a full turn clockwise from the top, `dir` pointing there: on
// the near side of that direction's line, with the half-plane right of the top for turns up to a half.
bool within(vec2 p, vec2 dir, float turn) {
    bool before = p.x * dir.y - p.y * dir.x <= 0.0;
    return turn <= 0.5 ? (p.x >= 0.0 && before) : (p.x >= 0.0 || before);
}
void main() {
    float d = shapeDistance(uShape, vLocal, uHalfSize, uRadius);
    float alpha = clamp(0.5 - d / uPixel, 0.0, 1.0);
    vec2 uv = vLocal / (2.0 * uHalfSize) + 0.5;
    if (uFillMethod == 1) {
        alpha *= clamp((uFill - uv.x) * 2.0 * uHalfSize.x / uPixel + 0.5, 0.0, 1.0);
    } else if (uFillMethod == 2) {
        alpha *= clamp((uFill - uv.y) * 2.0 * uHalfSize.y / uPixel + 0.5, 0.0, 1.0);
    } else if (uFillMethod == 3) {
        // Clockwise from the top, as a cooldown or timer ring fills.
        if ((uFill < 1.0 && !within(vLocal, uFillDir, uFill)) ||
            (uFillStart > 0.0 && within(vLocal, uFillStartDir, uFillStart))) alpha = 0.0;
    }
    vec4 color = uColor;
    if (uOutline > 0.0) {
        color = mix(uOutlineColor, uColor, clamp(0.5 - (d + uOutline) / uPixel, 0.0, 1.0));
    }
    if (alpha * color.a <= 0.0) discard;
    fragColor = vec4(color.rgb, color.a * alpha);
}
)";

inline constexpr const char* kTextVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform vec4 uCanvasToClip;
// The label's box corner (xy) and font size (z): layouts are made at size 1 from the origin.
uniform vec4 uPlace;
out vec2 vUv;
void main() {
    vUv = aUv;
    vec2 canvas = uPlace.xy + aPosition * uPlace.z;
    gl_Position = vec4(canvas * uCanvasToClip.xy + uCanvasToClip.zw, 0.0, 1.0);
}
)";

inline constexpr const char* kTextFragment = R"(
in vec2 vUv;
uniform sampler2D uAtlas;
uniform vec4 uColor;
uniform vec4 uOutlineColor;
uniform float uOutline;
out vec4 fragColor;
void main() {
    float field = texture(uAtlas, vUv).r;
    float w = max(fwidth(field) * 0.75, 1e-4);
    float fill = smoothstep(0.5 - w, 0.5 + w, field);
    vec4 color = uColor;
    float alpha = fill;
    if (uOutline > 0.0) {
        float outer = smoothstep(0.5 - uOutline - w, 0.5 - uOutline + w, field);
        color = mix(uOutlineColor, uColor, fill);
        alpha = outer;
    }
    if (alpha * color.a <= 0.0) discard;
    fragColor = vec4(color.rgb, color.a * alpha);
}
)";

// Flat areas on the ground (sight cones). Drawn twice: first into the depth buffer only, each fragment
// placed a little farther the fainter it is, then in colour where its depth is the nearest, so each
// pixel takes the strongest area over it and never two. The offset stays within uDepthSpan, less than
// the areas' height above what lies under them.
inline constexpr const char* kAreaVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec4 aPattern;
uniform mat4 uViewProj;
out vec2 vReach;
flat out vec4 vColor;
void main() {
    vColor = aColor;
    vReach = aPosition.xz * aPattern.w;
    gl_Position = uViewProj * (aModel * vec4(aPosition, 1.0));
}
)";

inline constexpr const char* kAreaFragment = R"(
in vec2 vReach;
flat in vec4 vColor;
uniform float uDepthSpan;
out vec4 fragColor;
void main() {
    float t = length(vReach);
    // Strong near the origin, thinning out, and gone softly at the far edge.
    float fade = (1.0 - 0.45 * smoothstep(0.25, 1.0, t)) * (1.0 - smoothstep(0.9, 1.0, t));
    float a = vColor.a * fade;
    gl_FragDepth = gl_FragCoord.z + (1.0 - a) * uDepthSpan;
    fragColor = vec4(vColor.rgb, a);
}
)";

} // namespace qs::GlesShaders
