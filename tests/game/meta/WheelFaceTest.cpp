#include "game/meta/WheelFace.h"

#include "MetaFixture.h"

#include <cmath>
#include <vector>

namespace qs::test {
namespace {

// A face of eight segments, each its own colour, turned to an angle and drawn in a frame.
struct WheelFaceFixture : MetaFixture {
    WheelFace* face = nullptr;

    void Build(int segments) {
        engine.BeginBatch();
        GameObject& wheel = MakeGroup(*canvas, "Wheel");
        face = &wheel.AddComponent<WheelFace>();
        for (int i = 0; i < segments; ++i) {
            face->colors.push_back({static_cast<float>(i) / static_cast<float>(segments), 0.5f, 0.25f, 1.f});
        }
        for (int i = 0; i <= segments; ++i) {
            face->layers.push_back(&UiFactory::Image(engine, wheel, "Segments", UiRect::Stretch(),
                                                     glm::vec4(1.f), SpriteShape::Circle));
        }
        engine.EndBatch();
    }

    // The layers that show the point at `turn` (a fraction of the turn clockwise from the top), as the
    // renderer reads a radial fill: past fillStart when that is above 0, up to fillAmount below 1.
    std::vector<const UiImage*> Showing(float turn) const {
        std::vector<const UiImage*> out;
        for (const Ref<UiImage>& layer : face->layers) {
            bool afterStart = layer->fillStart <= 0.f || turn > layer->fillStart;
            bool beforeEnd = layer->fillAmount >= 1.f || turn <= layer->fillAmount;
            if (layer->fillMethod == FillMethod::Radial360 && afterStart && beforeEnd) {
                out.push_back(layer.get());
            }
        }
        return out;
    }
};

// Every point of the face is drawn by exactly one layer, in the colour of the segment that lies there
// at the wheel's angle: segment i spans 360/n degrees around 360/n x i clockwise from the top, less
// the angle.
TEST_F(WheelFaceFixture, EveryPointIsDrawnOnceInItsSegmentsColour) {
    for (int segments : {8, 7, 1}) {
        SCOPED_TRACE(segments);
        Build(segments);
        const float step = 360.f / static_cast<float>(segments);
        for (float angle : {0.f, 10.f, 22.5f, 135.f, 300.f, 1000.f}) {
            SCOPED_TRACE(angle);
            face->transform().SetLocalRotation(Math::Euler(0.f, 0.f, angle));
            engine.RunFrames(1);
            for (int k = 0; k < 720; ++k) {
                float turn = (static_cast<float>(k) + 0.37f) / 720.f;
                std::vector<const UiImage*> showing = Showing(turn);
                ASSERT_EQ(showing.size(), 1u) << "turn " << turn;
                float fromMiddle = std::fmod(turn * 360.f + face->angle() + step * 0.5f, 360.f);
                int segment =
                    static_cast<int>((fromMiddle < 0.f ? fromMiddle + 360.f : fromMiddle) / step) % segments;
                EXPECT_EQ(showing[0]->color, face->colors[static_cast<size_t>(segment)]) << "turn " << turn;
            }
        }
        engine.Destroy(face->gameObject());
        engine.RunFrames(1);
    }
}

} // namespace
} // namespace qs::test
