// Frame cost of the demo level at the phone's 540 x 960; run under Xvfb:
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x1024x24" render_bench
// "Time" is wall-clock per frame, "CPU" the calling thread's share.

#include "engine/core/AssetTree.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/SdlWindow.h"
#include "engine/render/internal/FontAtlas.h"
#include "tests/engine/render/TestGpu.h"
#include "tools/render_demo/DemoScene.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace qs {
namespace {

// One window and GL context for every benchmark of the program.
TestGpu& Shared() {
    static TestGpu gpu = TestGpu::Open(0, 0);
    return gpu;
}

// A frame seen from straight above, 32 world units from the top of the screen to the bottom, as the
// levels are, lit from straight below so that nothing casts a shadow.
RenderFrame TopDown() {
    RenderFrame frame;
    frame.camera.position = {0.f, 30.f, 0.f};
    frame.camera.rotation = glm::angleAxis(glm::radians(90.f), glm::vec3(1.f, 0.f, 0.f));
    frame.camera.orthographicSize = 16.f;
    frame.light.direction = {0.f, 1.f, 0.f};
    return frame;
}

// Draws and presents the frame, and waits for it: the swap only queues the work.
void DrawWhole(TestGpu& gpu, const RenderFrame& frame) {
    gpu.renderer->Draw(frame);
    gpu.renderer->Present();
    glFinish();
}

// The demo level frame after frame, with `card` over it when given.
void DrawDemoFrames(benchmark::State& state, TestGpu& gpu, const DrawRect2D* card) {
    DemoScene scene;
    RenderFrame frame;
    float time = 0.f;
    for (auto _ : state) {
        scene.Fill(frame, time);
        if (card) {
            frame.ui.emplace_back(std::in_place_type<DrawRect2D>, *card);
        }
        DrawWhole(gpu, frame);
        time += 1.f / 60.f;
    }
}

void BM_DemoFrame(benchmark::State& state) {
    TestGpu& gpu = Shared();
    if (!gpu.renderer) {
        state.SkipWithError("no window or GL context");
        return;
    }
    DrawDemoFrames(state, gpu, nullptr);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = gpu.renderer->lastStats().drawCalls;
    state.counters["triangles"] = static_cast<double>(gpu.renderer->lastStats().triangles);
}
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The same number of triangles drawn as many copies of a small mesh (range 0 = 1) or as a few
// copies of a large one: what each copy costs the calling thread apart from its triangles. Both
// sets are laid out over the same part of the screen, seen from above as in the game.
void BM_CopiesOfAMesh(benchmark::State& state) {
    TestGpu& gpu = Shared();
    if (!gpu.renderer) {
        state.SkipWithError("no window or GL context");
        return;
    }
    bool small = state.range(0) == 1;
    // 36 and 600 triangles; drawn as built, whatever their size on screen.
    MeshPtr mesh = small ? Primitives::Sphere(0.5f, 6, 4) : Primitives::Sphere(0.5f, 30, 11);
    mesh->coarser.clear();
    int copies = small ? 600 : 36;
    RenderFrame frame = TopDown();
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(copies))));
    for (int i = 0; i < copies; ++i) {
        glm::vec3 at{-8.f + 16.f * static_cast<float>(i % side) / static_cast<float>(side), 0.5f,
                     -8.f + 16.f * static_cast<float>(i / side) / static_cast<float>(side)};
        frame.meshes.push_back({mesh, glm::translate(glm::mat4(1.f), at), glm::vec4(0.8f, 0.3f, 0.3f, 1.f)});
    }
    for (auto _ : state) {
        DrawWhole(gpu, frame);
    }
    state.counters["copies"] = copies;
    state.counters["triangles"] = static_cast<double>(gpu.renderer->lastStats().triangles);
    state.SetLabel(small ? "600 copies of 36 triangles" : "baseline: 36 copies of 600 triangles");
}
BENCHMARK(BM_CopiesOfAMesh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Fifteen vision cones as the guards of a level cast them (91 rays over 90 degrees, 10 long, some
// stopped by a wall), translucent and edited every frame. Range 0 is the baseline: the same triangles
// listed so that they are not taken for a fan, and so drawn one by one; range 1 is the cones as the
// game hands them over, drawn in fewer triangles within half a pixel of their outline.
void BM_VisionCones(benchmark::State& state) {
    TestGpu& gpu = Shared();
    if (!gpu.renderer) {
        state.SkipWithError("no window or GL context");
        return;
    }
    const bool asFans = state.range(0) == 1;
    RenderFrame frame = TopDown();
    for (int c = 0; c < 15; ++c) {
        auto cone = std::make_shared<MeshData>();
        cone->positions.push_back(glm::vec3(0.f));
        // Every third cone looks at a wall 4 ahead that covers its right half.
        bool wall = c % 3 == 0;
        for (int i = 0; i <= 90; ++i) {
            float angle = glm::radians(-45.f + static_cast<float>(i));
            float reach = wall && angle > 0.f ? 4.f / std::cos(angle) : 10.f;
            cone->positions.push_back({std::sin(angle) * reach, 0.f, std::cos(angle) * reach});
        }
        cone->normals.assign(cone->positions.size(), glm::vec3(0.f, 1.f, 0.f));
        for (uint32_t i = 1; i <= 90; ++i) {
            if (asFans) {
                cone->indices.insert(cone->indices.end(), {0u, i, i + 1});
            } else {
                cone->indices.insert(cone->indices.end(), {i, i + 1, 0u});
            }
        }
        glm::vec3 at{-9.f + static_cast<float>(c % 4) * 6.f, 1.f, -12.f + static_cast<float>(c / 4) * 7.f};
        glm::mat4 model = glm::rotate(glm::translate(glm::mat4(1.f), at), static_cast<float>(c) * 0.8f,
                                      glm::vec3(0.f, 1.f, 0.f));
        DrawMesh draw{cone, model, glm::vec4(1.f, 0.25f, 0.2f, 0.35f)};
        draw.shading = Shading::Translucent;
        frame.meshes.push_back(draw);
    }
    for (auto _ : state) {
        for (DrawMesh& draw : frame.meshes) {
            draw.mesh->MarkChanged();
        }
        DrawWhole(gpu, frame);
    }
    state.counters["triangles"] = static_cast<double>(gpu.renderer->lastStats().triangles);
    state.SetLabel(asFans ? "fans, drawn in fewer triangles"
                          : "baseline: the same triangles drawn one by one");
}
BENCHMARK(BM_VisionCones)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

// Sixteen guards gathered round a fallen player, as when the revive panel comes up: each a body,
// a head and four limbs, lit and casting shadows, on the ground of a top-down level, under a card the
// size of the panel's. Range 0 is the baseline: the card lets a thousandth of the level through, so
// everything is drawn; range 1 is the solid card, which hides what lies wholly under it. The two
// pictures are the same.
void BM_LevelUnderPanel(benchmark::State& state) {
    TestGpu& gpu = Shared();
    if (!gpu.renderer) {
        state.SkipWithError("no window or GL context");
        return;
    }
    RenderFrame frame = TopDown();
    frame.light.direction = {0.3f, -1.f, 0.4f};
    frame.meshes.push_back({Primitives::Box({20.f, 1.f, 34.f}),
                            glm::translate(glm::mat4(1.f), {0.f, -0.5f, 0.f}),
                            glm::vec4(0.55f, 0.65f, 0.5f, 1.f)});
    MeshPtr body = Primitives::Capsule(0.36f, 1.f, 20, 6), head = Primitives::Sphere(0.3f, 20, 12);
    MeshPtr limb = Primitives::Capsule(0.11f, 0.6f, 10, 3);
    for (int g = 0; g < 16; ++g) {
        float angle = static_cast<float>(g) * 0.3927f;
        glm::mat4 at = glm::rotate(
            glm::translate(glm::mat4(1.f), glm::vec3(std::sin(angle) * 6.5f, 0.f, std::cos(angle) * 8.5f)),
            angle, glm::vec3(0.f, 1.f, 0.f));
        auto part = [&](const MeshPtr& mesh, glm::vec3 offset, glm::vec4 color) {
            DrawMesh draw{mesh, glm::translate(at, offset), color};
            draw.castsShadow = true;
            frame.meshes.push_back(draw);
        };
        part(body, {0.f, 0.9f, 0.f}, {0.75f, 0.2f, 0.2f, 1.f});
        part(head, {0.f, 1.75f, 0.f}, {0.95f, 0.8f, 0.65f, 1.f});
        for (float side : {-1.f, 1.f}) {
            part(limb, {side * 0.45f, 1.f, 0.1f}, {0.2f, 0.2f, 0.25f, 1.f});
            part(limb, {side * 0.18f, 0.3f, 0.f}, {0.2f, 0.2f, 0.25f, 1.f});
        }
    }
    DrawRect2D card;
    card.rect = {100.f, 400.f, 880.f, 1180.f};
    card.color = {0.97f, 0.95f, 0.9f, state.range(0) == 1 ? 1.f : 0.999f};
    card.cornerRadius = 40.f;
    frame.ui.emplace_back(std::in_place_type<DrawRect2D>, card);
    for (auto _ : state) {
        DrawWhole(gpu, frame);
    }
    state.counters["triangles"] = static_cast<double>(gpu.renderer->lastStats().triangles);
    state.counters["hidden"] = gpu.renderer->lastStats().hidden;
    state.SetLabel(state.range(0) == 1 ? "solid card" : "baseline: a card that hides nothing");
}
BENCHMARK(BM_LevelUnderPanel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_FillDemoDrawList(benchmark::State& state) {
    DemoScene scene;
    RenderFrame frame;
    for (auto _ : state) {
        scene.Fill(frame, 0.5f);
        benchmark::DoNotOptimize(frame.meshes.data());
    }
}
BENCHMARK(BM_FillDemoDrawList)->Unit(benchmark::kMicrosecond);

// The atlas as the game bakes it (a thread per core, at most 8) against the one-thread baseline.
void BM_BakeFontAtlas(benchmark::State& state) {
    for (auto _ : state) {
        FontAtlas atlas;
        benchmark::DoNotOptimize(atlas.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                            static_cast<int>(state.range(0))));
    }
    state.SetLabel(state.range(0) == 1 ? "baseline: one thread" : "one thread per core");
}
BENCHMARK(BM_BakeFontAtlas)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// A later launch: the atlas baked by an earlier one read back from its cache file (the fonts are
// still read, for their metrics and kerning). Compare with BM_BakeFontAtlas above. The fonts come
// from the installed files by path, or by name from the packaged asset tree through SDL's RWops, as
// the game reads them.
void BM_LoadFontAtlasFromCache(benchmark::State& state) {
    std::filesystem::path file = std::filesystem::temp_directory_path() / "qs-render-bench-font-atlas.cache";
    std::filesystem::remove(file);
    const char* regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const char* bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    const bool packaged = state.range(0) == 1;
    const AssetTree assets = AssetTree::Packaged();
    auto load = [&](FontAtlas& atlas) {
        if (packaged)
            atlas.Load(assets, "fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf", "", 0, file);
        else
            atlas.Load(regular, bold, 0, file);
    };
    FontAtlas baked;
    load(baked);
    for (auto _ : state) {
        FontAtlas atlas;
        load(atlas);
        if (!atlas.fromCache()) {
            state.SkipWithError("the cache file was not read");
            break;
        }
    }
    state.SetLabel(packaged ? "fonts from the asset tree" : "fonts by path");
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadFontAtlasFromCache)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace qs

int main(int argc, char** argv) {
    // The software rasteriser's thread count is read when the driver loads.
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The renderer needs its window's context to release its buffers.
    qs::Shared().renderer.reset();
    qs::Shared().window.reset();
    benchmark::Shutdown();
    return 0;
}
