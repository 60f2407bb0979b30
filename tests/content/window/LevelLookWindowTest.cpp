// Levels drawn by the real renderer in a window, measured from their pictures: how large the player
// stands and how far his colours lie from the guards' for every character, and where the cones fall.
// Each measure draws the same frame twice, once without the part measured, so only its pixels differ.

#include "content/CharacterLooks.h"
#include "content/LevelData.h"
#include "engine/view/Animator.h"
#include "engine/view/Camera.h"
#include "engine/view/CharacterModel.h"
#include "engine/view/MeshRenderer.h"
#include "game/enemies/EnemyAI.h"
#include "tests/content/window/WindowShot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace qs {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

glm::vec3 Lab(glm::u8vec4 p) {
    auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    float r = linear(p.r / 255.f), g = linear(p.g / 255.f), b = linear(p.b / 255.f);
    float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.f / 116.f; };
    return {116.f * f(y) - 16.f, 500.f * (f(x) - f(y)), 200.f * (f(y) - f(z))};
}

// CIE76: the distance in CIELAB.
float DeltaE(glm::u8vec4 a, glm::u8vec4 b) {
    return glm::length(Lab(a) - Lab(b));
}

bool Differs(glm::u8vec4 a, glm::u8vec4 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 6;
}

// The pixels (x, row from the top) where two pictures differ, inside a box when one is given.
struct Region {
    std::vector<glm::ivec2> pixels;
    int top = kHeight, bottom = -1;

    int height() const { return bottom >= top ? bottom - top + 1 : 0; }
};

Region Difference(const Image& with, const Image& without, glm::ivec2 low = {0, 0},
                  glm::ivec2 high = {kWidth - 1, kHeight - 1}) {
    Region region;
    for (int y = std::max(low.y, 0); y <= std::min(high.y, with.height - 1); ++y)
        for (int x = std::max(low.x, 0); x <= std::min(high.x, with.width - 1); ++x)
            if (Differs(with.At(x, y), without.At(x, y))) {
                region.pixels.push_back({x, y});
                region.top = std::min(region.top, y);
                region.bottom = std::max(region.bottom, y);
            }
    return region;
}

class LevelLook : public GameWindowTest<> {
protected:
    void SetUp() override { StartGame({kWidth, kHeight}, NetworkReachability::NotReachable); }

    // Level n after `frames` frames of play with nobody touching the screen.
    void Play(int level, int frames) {
        m_engine->scenes().LoadScene(2 + level);
        for (int i = 0; i < frames; ++i)
            m_engine->Frame(1.f / 60.f);
        auto data = LoadLevelFile(std::filesystem::path(QS_SOURCE_DIR) /
                                  ("assets/levels/level" + std::to_string(level) + ".json"));
        ASSERT_TRUE(data);
        m_level = *data;
    }
    // The frame as it stands, drawn again without simulating: two draws differ only in what was changed.
    Image Draw() {
        m_engine->GetSystem<ViewSystem>()->Render();
        Image image;
        EXPECT_TRUE(m_renderer->ReadPixels(image));
        m_renderer->Present();
        return image;
    }
    // A world point's pixel: x, and the row from the top.
    glm::ivec2 Pixel(glm::vec3 world) const {
        Vector3 p = Camera::main()->WorldToScreenPoint(world);
        return {static_cast<int>(std::floor(p.x)), kHeight - 1 - static_cast<int>(std::floor(p.y))};
    }
    // The pixels a character's model covers, within `reach` pixels of where he stands.
    Region Figure(CharacterModel& model, int reach) {
        model.castsShadow = false;
        model.showsFacing = false;
        Image with = Draw();
        model.SetEnabled(false);
        Image without = Draw();
        model.SetEnabled(true);
        glm::ivec2 at = Pixel(model.transform().position());
        m_lastWith = with;
        return Difference(with, without, at - reach, at + reach);
    }

    LevelData m_level;
    Image m_lastWith;
};

// The player stands at least 45 pixels tall on the phone's screen whichever character he plays, and
// almost none of his pixels come within a CIE76 distance of 30 of the guard's uniform as drawn.
TEST_F(LevelLook, EveryCharacterStandsTallAndApartFromTheGuardsColour) {
    Play(1, 30);
    GameObject* player = m_engine->Find("Player");
    GameObject* guard = m_engine->Find("Guard 0");
    ASSERT_TRUE(player && guard);
    CharacterModel& playerModel = *player->GetComponent<CharacterModel>();
    CharacterModel& guardModel = *guard->GetComponent<CharacterModel>();

    // The guard's uniform: the commonest bright colour of his figure.
    Region guardFigure = Figure(guardModel, 70);
    std::map<int, std::pair<int, glm::u8vec4>> bins;
    for (glm::ivec2 p : guardFigure.pixels) {
        glm::u8vec4 c = m_lastWith.At(p.x, p.y);
        if (Lab(c).x < 35.f)
            continue;
        auto& bin = bins[(c.r / 32) * 64 + (c.g / 32) * 8 + c.b / 32];
        ++bin.first;
        bin.second = c;
    }
    ASSERT_FALSE(bins.empty());
    glm::u8vec4 uniform{};
    int most = 0;
    for (const auto& [key, bin] : bins)
        if (bin.first > most) {
            most = bin.first;
            uniform = bin.second;
        }
    EXPECT_GT(uniform.r, uniform.g + 60) << "the guards wear red";

    Animator& animator = *player->GetComponent<Animator>();
    for (int look = 0; look < CharacterLooks::kPlayableCount; ++look) {
        SCOPED_TRACE("character " + std::to_string(look));
        animator.runtimeAnimatorController = CharacterLooks::Controllers()[look];
        Region figure = Figure(playerModel, 70);
        EXPECT_GE(figure.height(), 45);
        int nearUniform = 0;
        for (glm::ivec2 p : figure.pixels)
            nearUniform += DeltaE(m_lastWith.At(p.x, p.y), uniform) < 30.f;
        EXPECT_LE(nearUniform, static_cast<int>(figure.pixels.size()) / 50)
            << "of " << figure.pixels.size() << " pixels";
    }
}

// No pixel of a cone lies outside the floor, in the levels whose cones reach the floor's edge.
TEST_F(LevelLook, ConesStayOnTheFloor) {
    for (int level : {3, 13, 15, 20, 30}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Play(level, 90);
        std::vector<MeshRenderer*> cones;
        for (const auto& object : m_engine->objects())
            if (object->name() == "View Cone" && object->activeInHierarchy())
                if (auto* renderer = object->GetComponent<MeshRenderer>())
                    cones.push_back(renderer);
        ASSERT_FALSE(cones.empty());
        Image with = Draw();
        for (MeshRenderer* cone : cones)
            cone->SetEnabled(false);
        Image without = Draw();
        for (MeshRenderer* cone : cones)
            cone->SetEnabled(true);
        Region drawn = Difference(with, without);
        if (const char* keep = std::getenv("QS_SCREENSHOT_DIR")) {
            SavePng(with, std::string(keep) + "/cones_level" + std::to_string(level) + ".png");
            SavePng(without, std::string(keep) + "/no_cones_level" + std::to_string(level) + ".png");
        }
        glm::vec2 half = m_level.groundSize * 0.5f;
        glm::ivec2 a = Pixel({-half.x, 0.f, half.y}), b = Pixel({half.x, 0.f, -half.y});
        int outside = 0;
        for (glm::ivec2 p : drawn.pixels)
            outside += p.x < a.x - 1 || p.x > b.x + 1 || p.y < a.y - 1 || p.y > b.y + 1;
        // Level 3's guards stand at the floor's edge looking out, so little of their cones is left.
        EXPECT_GT(drawn.pixels.size(), 500u);
        EXPECT_EQ(outside, 0) << "of " << drawn.pixels.size() << " cone pixels";
    }
}

} // namespace
} // namespace qs
