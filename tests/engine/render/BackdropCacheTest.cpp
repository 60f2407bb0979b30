#include "engine/render/internal/BackdropCache.h"

#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

#include <functional>

namespace qs {
namespace {

DrawRect2D Veil() {
    DrawRect2D r;
    r.rect = {0.f, 0.f, 1080.f, 1920.f};
    r.color = {0.f, 0.f, 0.f, 0.6f};
    return r;
}

RenderFrame Paused(const MeshPtr& mesh) {
    RenderFrame f;
    f.meshes.push_back({mesh});
    f.lines.push_back({{{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}}});
    // Room made first: growing a list of these by copies trips a false overlap warning in GCC 12.
    f.ui.reserve(3);
    f.ui.emplace_back(DrawText2D{"LEVEL 3"});
    f.ui.emplace_back(Veil());
    f.ui.emplace_back(DrawText2D{"LEVEL CLEARED"});
    return f;
}

// What lies under the veil is told apart by everything that draws it, and by nothing over it.
TEST(BackdropCache, TheSignatureFollowsWhatIsUnderTheVeilOnly) {
    MeshPtr mesh = Primitives::Box();
    const RenderFrame base = Paused(mesh);
    ASSERT_EQ(BackdropCache::Veil(base, {1080.f, 1920.f}), 1u);
    const uint64_t signature = BackdropCache::Signature(base, 1);
    EXPECT_EQ(BackdropCache::Signature(Paused(mesh), 1), signature);

    struct Case {
        const char* what;
        std::function<void(RenderFrame&)> change;
        bool changes;
    } cases[] = {
        {"a mesh moved", [](RenderFrame& f) { f.meshes[0].model[3].x += 0.01f; }, true},
        {"another mesh", [](RenderFrame& f) { f.meshes[0].mesh = Primitives::Box(); }, true},
        {"the camera shook", [](RenderFrame& f) { f.camera.shakeOffset.x = 0.1f; }, true},
        {"a line's point", [](RenderFrame& f) { f.lines[0].points[1].z = 2.f; }, true},
        {"a particle more", [](RenderFrame& f) { f.particles.push_back({}); }, true},
        {"the text under the veil", [](RenderFrame& f) { std::get<DrawText2D>(f.ui[0]).text.back() = '4'; }, true},
        {"the text over the veil", [](RenderFrame& f) { std::get<DrawText2D>(f.ui[2]).text[0] = 'X'; }, false},
        {"the veil's own colour", [](RenderFrame& f) { std::get<DrawRect2D>(f.ui[1]).color.a = 0.7f; }, false},
        // Last: the mesh is shared by every case.
        {"a mesh's vertices changed", [&](RenderFrame& f) { f.meshes[0].mesh->MarkChanged(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderFrame f = Paused(mesh);
        c.change(f);
        EXPECT_EQ(BackdropCache::Signature(f, 1) != signature, c.changes);
    }
}

TEST(BackdropCache, AVeilIsTheLastRectangleOverTheWholeScreen) {
    RenderFrame f;
    f.ui.reserve(4);
    EXPECT_FALSE(BackdropCache::Veil(f, {1080.f, 1920.f}));
    f.ui.push_back(Veil());
    EXPECT_EQ(BackdropCache::Veil(f, {1080.f, 1920.f}), 0u); // the world under it
    DrawRect2D card = Veil();
    card.rect = {100.f, 100.f, 880.f, 1200.f};
    f.ui.push_back(card);
    f.ui.push_back(Veil());
    f.ui.push_back(card);
    EXPECT_EQ(BackdropCache::Veil(f, {1080.f, 1920.f}), 2u);

    // A repeat is the same backdrop twice in a row; a frame without a veil starts the count again.
    BackdropCache cache;
    EXPECT_FALSE(cache.Repeats(7));
    EXPECT_TRUE(cache.Repeats(7));
    EXPECT_FALSE(cache.Repeats(8));
    cache.NoVeil();
    EXPECT_FALSE(cache.Repeats(8));
    EXPECT_FALSE(cache.Holds(8, {540, 960}));
}

} // namespace
} // namespace qs
