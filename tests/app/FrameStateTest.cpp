// The frame checksum compares what the play reads: a cosmetic object, or anything under one, may
// move, appear and go without changing it, while the smallest move of any other object changes it.

#include "app/FrameStateTrace.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/EngineSetup.h"

#include <gtest/gtest.h>

namespace qs::test {
namespace {

TEST(FrameState, CosmeticObjectsAndTheirChildrenAreLeftOutOfTheChecksum) {
    auto engine = CreateEngine({});
    GameObject& guard = engine->CreateGameObject("Guard");
    GameObject& marker = engine->CreateGameObject("Marker");
    marker.SetCosmetic(true);
    GameObject& limb = engine->CreateGameObject("Limb");
    limb.transform().SetParent(&marker.transform());

    const uint64_t before = FrameStateTrace::Checksum(*engine);
    const size_t objects = FrameStateTrace::PlayObjects(*engine);
    marker.transform().SetPosition({3.f, 0.f, 1.f});
    limb.transform().SetPosition({-2.f, 5.f, 0.f});
    marker.SetActive(false);
    engine->CreateGameObject("Spark").SetCosmetic(true);
    EXPECT_EQ(FrameStateTrace::Checksum(*engine), before);
    EXPECT_EQ(FrameStateTrace::PlayObjects(*engine), objects);

    guard.transform().SetPosition({0.f, 0.f, 1e-6f});
    EXPECT_NE(FrameStateTrace::Checksum(*engine), before);

    // A clone keeps the template's flag.
    marker.SetActive(true);
    GameObject& copy = engine->Instantiate(marker);
    EXPECT_TRUE(copy.cosmeticSelf());
}

} // namespace
} // namespace qs::test
