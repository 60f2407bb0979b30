#include "engine/render/internal/MeshBatcher.h"

#include "engine/render/CameraMath.h"
#include "engine/render/internal/FanOutline.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

glm::vec4 PatternOf(const DrawMesh& draw) {
    return {static_cast<float>(draw.pattern), draw.textureOffset.x, draw.textureOffset.y, draw.patternScale};
}

// How far, in pixels, a round part's outline may stray from the true circle when it is drawn with
// fewer segments. Edges are not smoothed, so a part a few dozen pixels across shows no difference
// within a pixel (side by side screenshots of the fifteen-guard level); shadows are faint and
// soft, so theirs may stray three.
constexpr float kOutlineTolerancePixels = 1.f;
constexpr float kShadowOutlineTolerancePixels = 3.f;
// How far a translucent fan's outline (a vision cone) may move when it is drawn in fewer triangles:
// under half a pixel, so only the odd pixel along an edge can change.
constexpr float kFanOutlineTolerancePixels = 0.5f;
// A round part smaller than this (an eye, a button) casts no shadow: it would be a speck inside
// the shadow of the part it sits on.
constexpr float kSmallestShadowRadiusPixels = 1.5f;

// The radius in pixels of the circles a round part's mesh goes around; 0 for other meshes.
float RoundRadiusPixels(const DrawMesh& draw, float pixelsPerUnit) {
    const MeshData* mesh = draw.mesh.get();
    if (!mesh || mesh->roundRadius <= 0.f || mesh->coarserVersion != mesh->version) {
        return 0.f;
    }
    // Round shapes go around their local y axis, so the circles' radius follows the x and z scales.
    const glm::mat4& m = draw.model;
    float scale = std::sqrt(
        std::max(glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))));
    return mesh->roundRadius * scale * pixelsPerUnit;
}

// The coarsest build of the draw's mesh whose outline stays within `tolerance` pixels, given the
// pixels per world unit at the camera.
const MeshPtr& Detail(const DrawMesh& draw, float pixelsPerUnit, float tolerance) {
    float radius = RoundRadiusPixels(draw, pixelsPerUnit);
    const MeshPtr* pick = &draw.mesh;
    if (radius <= 0.f) {
        return *pick;
    }
    for (const MeshPtr& coarse : draw.mesh->coarser) {
        // A polygon of n sides inside a circle of radius r strays r (1 - cos(pi / n)) from it.
        float stray = radius * (1.f - std::cos(3.14159265f / static_cast<float>(coarse->segments)));
        if (stray > tolerance) {
            break;
        }
        pick = &coarse;
    }
    return *pick;
}

bool CastsShadow(const DrawMesh& draw, float pixelsPerUnit) {
    if (!draw.castsShadow) {
        return false;
    }
    float radius = RoundRadiusPixels(draw, pixelsPerUnit);
    return radius <= 0.f || radius >= kSmallestShadowRadiusPixels;
}

// How much the matrix may lengthen a vector at most: the root of a bound on the largest eigenvalue of
// MᵀM (its largest absolute row sum), exact when the axes stay at right angles, safe under shear.
float LargestStretch(const glm::mat4& m) {
    const glm::vec3 c[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
    float largest = 0.f;
    for (int i = 0; i < 3; ++i) {
        float row = 0.f;
        for (int j = 0; j < 3; ++j) {
            row += std::fabs(glm::dot(c[i], c[j]));
        }
        largest = std::max(largest, row);
    }
    return std::sqrt(largest);
}

// Whether `kept` still points at the living `mesh` (a new mesh may reuse a freed one's address).
bool SameMesh(const std::weak_ptr<MeshData>& kept, const MeshPtr& mesh) {
    return !kept.owner_before(mesh) && !mesh.owner_before(kept) && !kept.expired();
}

// Flattens geometry onto the plane y = height along the light's direction.
glm::mat4 PlanarShadow(glm::vec3 light, float height) {
    glm::mat4 m(1.f);
    m[1] = glm::vec4(-light.x / light.y, 0.f, -light.z / light.y, 0.f);
    m[3] = glm::vec4(light.x / light.y * height, height, light.z / light.y * height, 1.f);
    return m;
}

} // namespace

const MeshPtr& MeshBatcher::Outline(const DrawMesh& draw, const MeshPtr& mesh, float pixelsPerUnit) {
    float stretch = LargestStretch(draw.model);
    if (!mesh || !(pixelsPerUnit > 0.f) || !(stretch > 0.f)) {
        return mesh;
    }
    // In the mesh's own units; a fan drawn larger on screen needs a finer outline.
    float tolerance = kFanOutlineTolerancePixels / (pixelsPerUnit * stretch);
    FanDetail& fan = m_fans[mesh.get()];
    // Kept while the mesh is unchanged and its tolerance then still suits it (the camera zoomed
    // out at most twofold since); cones change every frame, a still fan stays as it was made.
    if (!SameMesh(fan.source, mesh) || fan.version != mesh->version || tolerance < fan.tolerance ||
        tolerance > 2.f * fan.tolerance) {
        if (!fan.drawn) {
            fan.drawn = std::make_shared<MeshData>();
        }
        fan.source = mesh;
        fan.version = mesh->version;
        fan.tolerance = tolerance;
        fan.simplified = FanOutline::Simplify(*mesh, tolerance, *fan.drawn);
        if (fan.simplified) {
            fan.drawn->MarkChanged();
        }
    }
    return fan.simplified ? fan.drawn : mesh;
}

bool MeshBatcher::Hidden(const Occlusion* occlusion, const DrawMesh& draw, const glm::mat4* flatten) {
    if (!occlusion || !draw.mesh || draw.mesh->positions.empty()) {
        return false;
    }
    const MeshData& mesh = *draw.mesh;
    if (mesh.boundsVersion != mesh.version) {
        glm::vec3 low = mesh.positions.front(), high = low;
        for (const glm::vec3& p : mesh.positions) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        mesh.boundsCenter = (low + high) * 0.5f;
        mesh.boundsRadius = 0.f;
        for (const glm::vec3& p : mesh.positions) {
            mesh.boundsRadius = std::max(mesh.boundsRadius, glm::distance(p, mesh.boundsCenter));
        }
        mesh.boundsVersion = mesh.version;
    }
    glm::mat4 model = flatten ? *flatten * draw.model : draw.model;
    bool hidden = occlusion->Hides(glm::vec3(model * glm::vec4(mesh.boundsCenter, 1.f)),
                                   mesh.boundsRadius * LargestStretch(model));
    m_hidden += hidden;
    return hidden;
}

int MeshBatcher::Group(std::vector<MeshBatch>& batches, const MeshPtr& mesh, bool lit,
                       const Prepare& prepare) {
    // Meshes are at least pointer aligned, so the low bit is free to tell lit from unlit copies.
    uintptr_t key = reinterpret_cast<uintptr_t>(mesh.get()) | (lit ? 1u : 0u);
    auto [it, added] = m_batchIndex.try_emplace(key, static_cast<int>(batches.size()));
    if (added) {
        batches.push_back({.gpu = prepare(mesh), .lit = lit});
    }
    ++batches[it->second].count;
    return it->second;
}

MeshInstance* MeshBatcher::NextSlot(std::vector<MeshBatch>& batches, int batchIndex) {
    if (batchIndex < 0) {
        return nullptr;
    }
    MeshBatch& batch = batches[static_cast<size_t>(batchIndex)];
    return batch.gpu ? &m_instances[static_cast<size_t>(batch.first + batch.count++)] : nullptr;
}

void MeshBatcher::Place(std::vector<MeshBatch>& batches) {
    auto next = static_cast<int>(m_instances.size());
    for (MeshBatch& batch : batches) {
        batch.first = next;
        if (batch.gpu) {
            next += batch.count;
        }
        // Counts again while the m_instances are written.
        batch.count = 0;
    }
    m_instances.resize(static_cast<size_t>(next));
}

void MeshBatcher::Build(const RenderFrame& frame, bool shadows, float pixelsPerUnit, const Prepare& prepare,
                        const Occlusion* occlusion) {
    const std::vector<DrawMesh>& draws = frame.meshes;
    m_instances.clear();
    m_hidden = 0;
    // Fans whose mesh is gone give back their simpler outline.
    std::erase_if(m_fans, [](const auto& entry) { return entry.second.source.expired(); });
    m_batchOf.resize(draws.size());

    // The depth test settles what opaque copies hide, so all copies of a mesh are drawn together,
    // where its first copy came in the list.
    m_opaque.clear();
    m_batchIndex.clear();
    m_translucentDraws.clear();
    m_areaDraws.clear();
    // -1 marks a copy drawn in another pass, kHiddenCopy one that cannot be seen.
    constexpr int kHiddenCopy = -2;
    for (size_t i = 0; i < draws.size(); ++i) {
        const DrawMesh& draw = draws[i];
        if (Hidden(occlusion, draw, nullptr)) {
            m_batchOf[i] = kHiddenCopy;
        } else if (draw.shading == Shading::Translucent) {
            m_translucentDraws.push_back(&draw);
            m_batchOf[i] = -1;
        } else if (draw.shading == Shading::Area) {
            m_areaDraws.push_back(&draw);
            m_batchOf[i] = -1;
        } else {
            m_batchOf[i] = Group(m_opaque, Detail(draw, pixelsPerUnit, kOutlineTolerancePixels),
                                 draw.shading == Shading::Lit, prepare);
            m_opaque[static_cast<size_t>(m_batchOf[i])].patterned |= draw.pattern != MeshPattern::None;
        }
    }
    Place(m_opaque);
    for (size_t i = 0; i < draws.size(); ++i) {
        MeshInstance* slot = NextSlot(m_opaque, m_batchOf[i]);
        if (!slot) {
            continue;
        }
        const DrawMesh& draw = draws[i];
        MeshInstance& instance = *slot;
        instance.model = draw.model;
        // Unlit copies never read their normals.
        bool lit = m_opaque[static_cast<size_t>(m_batchOf[i])].lit;
        instance.normalMatrix = lit ? glm::inverseTranspose(glm::mat3(draw.model)) : glm::mat3(0.f);
        instance.color = draw.color;
        instance.pattern = PatternOf(draw);
        instance.patternColor = draw.patternColor;
    }

    // Shadows are all one colour and each pixel takes only the first, so their order does not show.
    m_shadow.clear();
    if (shadows) {
        m_batchIndex.clear();
        glm::vec3 direction = glm::normalize(frame.light.direction);
        const glm::mat4 flatten = PlanarShadow(direction, frame.light.shadowPlaneY + 0.002f);
        for (size_t i = 0; i < draws.size(); ++i) {
            // A copy in sight casts its shadow as ever; a hidden one only where its shadow is seen.
            bool hiddenCopy = m_batchOf[i] == kHiddenCopy;
            m_batchOf[i] =
                CastsShadow(draws[i], pixelsPerUnit) && !(hiddenCopy && Hidden(occlusion, draws[i], &flatten))
                    ? Group(m_shadow, Detail(draws[i], pixelsPerUnit, kShadowOutlineTolerancePixels), false,
                            prepare)
                    : -1;
        }
        Place(m_shadow);
        for (size_t i = 0; i < draws.size(); ++i) {
            MeshInstance* slot = NextSlot(m_shadow, m_batchOf[i]);
            if (!slot) {
                continue;
            }
            MeshInstance& instance = *slot;
            instance.model = flatten * draws[i].model;
            instance.normalMatrix = glm::mat3(0.f);
            instance.color = frame.light.shadowColor;
            instance.pattern = glm::vec4(0.f);
        }
    }

    // Farthest first, so overlapping cones blend in a stable order; only neighbours in that order
    // may share a call.
    const CameraData& camera = frame.camera;
    glm::vec3 forward = CameraMath::Forward(camera);
    auto depthOf = [&](const DrawMesh* d) {
        return glm::dot(glm::vec3(d->model[3]) - camera.position, forward);
    };
    std::stable_sort(m_translucentDraws.begin(), m_translucentDraws.end(),
                     [&](const DrawMesh* a, const DrawMesh* b) { return depthOf(a) > depthOf(b); });
    BatchSeeThrough(m_translucentDraws, m_translucent, pixelsPerUnit, prepare);
    // Areas show the strongest of them at each pixel, so their order does not show.
    BatchSeeThrough(m_areaDraws, m_areas, pixelsPerUnit, prepare);
}

void MeshBatcher::BatchSeeThrough(const std::vector<const DrawMesh*>& draws, std::vector<MeshBatch>& batches,
                                  float pixelsPerUnit, const Prepare& prepare) {
    batches.clear();
    const MeshData* previous = nullptr;
    for (const DrawMesh* draw : draws) {
        const MeshPtr& detail =
            Outline(*draw, Detail(*draw, pixelsPerUnit, kOutlineTolerancePixels), pixelsPerUnit);
        if (batches.empty() || detail.get() != previous) {
            previous = detail.get();
            batches.push_back({.gpu = prepare(detail), .first = static_cast<int>(m_instances.size())});
        }
        MeshBatch& batch = batches.back();
        if (batch.gpu) {
            ++batch.count;
            batch.patterned |= draw->pattern != MeshPattern::None;
            m_instances.push_back(
                {draw->model, glm::mat3(0.f), draw->color, PatternOf(*draw), draw->patternColor});
        }
    }
}

} // namespace qs
