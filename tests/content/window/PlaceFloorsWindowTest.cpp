// Every place's floor drawn by the real renderer in a window: a patch of open floor must vary in
// brightness as tiles, boards, slabs or a weave do, which the same floor as a flat fill cannot.

#include "content/LevelScene.h"
#include "content/PlaceLook.h"
#include "engine/view/MeshRenderer.h"
#include "tests/content/window/WindowShot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace qs {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// The spread of brightness (Rec. 601 luma, 0 to 255) between the 5th and the 95th percentile of a
// square of pixels centred on the screen point.
int LumaSpread(const Image& image, glm::ivec2 centre, int half) {
    std::vector<int> luma;
    for (int y = centre.y - half; y < centre.y + half; ++y)
        for (int x = centre.x - half; x < centre.x + half; ++x) {
            const glm::u8vec4 p = image.At(x, y);
            luma.push_back((299 * p.r + 587 * p.g + 114 * p.b) / 1000);
        }
    std::sort(luma.begin(), luma.end());
    return luma[luma.size() * 95 / 100] - luma[luma.size() * 5 / 100];
}

class PlaceFloors : public WindowTest<> {
protected:
    void SetUp() override {
        OpenWindow({kWidth, kHeight});
        Screen::SetSize({kWidth, kHeight});
    }

    // A frame of an open level in the place, with the player and the one guard in the corners; with
    // `flat`, the floor's pattern is taken off first.
    Image Shoot(const std::string& place, bool flat) {
        auto engine = CreateEngine({.store = &m_store});
        engine->GetSystem<ViewSystem>()->SetRenderer(m_renderer.get());
        LevelData level;
        level.place = place;
        level.playerStart = {-7.f, 0.f, -13.f};
        level.walls.push_back({{0.f, 1.f, 13.3f}, {18.f, 2.f, 3.4f}, 0.f});
        level.guards.push_back({{7.f, 0.f, 9.f}, 90.f, {}});
        BuildLevelScene(*engine, level, "floor.json");
        if (flat)
            engine->Find("Ground")->GetComponent<MeshRenderer>()->material.pattern = MeshPattern::None;
        Image image;
        for (int i = 0; i < 3; ++i) {
            engine->Frame(1.f / 60.f);
            if (i == 2) {
                EXPECT_TRUE(m_renderer->ReadPixels(image));
            }
            m_renderer->Present();
        }
        engine->GetSystem<ViewSystem>()->SetRenderer(nullptr);
        KeepShot(image, "floor-" + place + (flat ? "-flat" : ""));
        return image;
    }

    KeyValueStore m_store;
};

TEST_F(PlaceFloors, EveryPlacesFloorHasATextureAFlatFillCannotShow) {
    // Open floor in the middle of the screen, away from the characters and the walls: 160 x 160
    // pixels, about 5.5 m square at the normal framing.
    const glm::ivec2 centre{kWidth / 2, kHeight / 2};
    constexpr int kHalf = 80;
    // A flat fill spreads only by the rasteriser's dithering; every floor must spread far more.
    constexpr int kFlatMost = 2;
    constexpr int kPatternLeast = 12;
    for (const PlaceLook& place : Places()) {
        SCOPED_TRACE(place.name);
        const int flat = LumaSpread(Shoot(place.name, true), centre, kHalf);
        const int patterned = LumaSpread(Shoot(place.name, false), centre, kHalf);
        EXPECT_LE(flat, kFlatMost);
        EXPECT_GE(patterned, kPatternLeast) << "a flat fill spreads " << flat;
        std::printf("%s: luma spread %d, flat %d\n", place.name, patterned, flat);
    }
}

} // namespace
} // namespace qs
