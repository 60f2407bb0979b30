// Every number and label of the menu's screens, the shop, the missions, the wheel and the win panel,
// given its longest value and laid out with the game's own fonts, stays inside its box and readable,
// and the coin beside a number never covers one of its digits.

#include "ShellFixture.h"

#include "engine/render/GlesRenderer.h"
#include "engine/render/internal/FontAtlas.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qs::test {
namespace {

// A number drawn smaller to fit still reads at this part of its designed size.
constexpr float kLeastFit = 0.7f;

struct FitCase {
    const char* parent; // the object under which the label is found
    const char* label;
    std::string longest;
    const char* coin = nullptr; // a coin drawn beside it, under the same parent
};

struct Ink {
    float left, right, bottom, top;
};

class ScreenTextsFit : public ShellFixture {
protected:
    static void SetUpTestSuite() {
        s_font = new FontAtlas();
        // The fonts the game ships and draws with.
        const GlesRendererOptions fonts;
        ASSERT_TRUE(s_font->Load(fonts.fontAssets, fonts.regularFont, fonts.boldFont, fonts.displayFont));
        ASSERT_TRUE(s_font->hasDisplayFace());
    }
    static void TearDownTestSuite() { delete s_font; }

    GameObject* Under(const char* parent, const char* name) const {
        GameObject* root = Find(parent);
        if (!root)
            return nullptr;
        if (root->name() == name)
            return root;
        std::vector<Transform*> open{&root->transform()};
        while (!open.empty()) {
            Transform* t = open.back();
            open.pop_back();
            for (Transform* child : t->children()) {
                if (child->gameObject().name() == name)
                    return &child->gameObject();
                open.push_back(child);
            }
        }
        return nullptr;
    }

    // Sets every case's text, lets the panels' motion and the count-ups finish, and checks each.
    void Check(const std::vector<FitCase>& cases) {
        std::vector<Text*> texts;
        for (const FitCase& c : cases) {
            GameObject* object = Under(c.parent, c.label);
            ASSERT_NE(object, nullptr) << c.parent << "/" << c.label;
            texts.push_back(object->GetComponent<Text>());
            ASSERT_NE(texts.back(), nullptr) << c.label;
            texts.back()->text = c.longest;
        }
        // The screens' own components may write their texts again each frame; write ours back last.
        Frames(90);
        for (size_t i = 0; i < cases.size(); ++i)
            texts[i]->text = cases[i].longest;
        RenderFrame frame;
        engine->GetSystem<UiSystem>()->AppendDraws(frame);
        glm::vec2 screen = engine->GetSystem<UiSystem>()->screenSize();
        for (size_t i = 0; i < cases.size(); ++i) {
            const FitCase& c = cases[i];
            SCOPED_TRACE(std::string(c.label) + " = " + c.longest);
            Rect box = RectTransform::RectOf(texts[i]->gameObject(), screen);
            const DrawText2D* drawn = nullptr;
            for (const DrawUi& d : frame.ui)
                if (auto* t = std::get_if<DrawText2D>(&d);
                    t && t->text == c.longest && std::abs(t->rect.x - box.x) < 0.5f &&
                    std::abs(t->rect.y - box.y) < 0.5f)
                    drawn = t;
            EXPECT_NE(drawn, nullptr) << "not drawn";
            std::optional<Ink> ink = drawn ? InkOf(*drawn) : std::nullopt;
            if (!ink) {
                ADD_FAILURE() << "no glyphs";
                continue;
            }
            EXPECT_GE(ink->left, box.x - 0.5f);
            EXPECT_LE(ink->right, box.x + box.width + 0.5f);
            EXPECT_GE(ink->bottom, box.y - 0.5f);
            EXPECT_LE(ink->top, box.y + box.height + 0.5f);
            DrawText2D designed = *drawn;
            designed.shrinkToFit = false;
            std::optional<Ink> full = InkOf(designed);
            EXPECT_GE((ink->top - ink->bottom) / (full->top - full->bottom), kLeastFit) << "too small to read";
            if (c.coin) {
                GameObject* coin = Under(c.parent, c.coin);
                if (!coin) {
                    ADD_FAILURE() << "no " << c.coin;
                    continue;
                }
                Rect icon = RectTransform::RectOf(*coin, screen);
                EXPECT_TRUE(icon.x + icon.width <= ink->left || icon.x >= ink->right)
                    << "the coin at " << icon.x << ".." << icon.x + icon.width << " covers digits at "
                    << ink->left << ".." << ink->right;
            }
        }
    }

    // The bounds of the glyphs as drawn, without the distance field's margin around each.
    static std::optional<Ink> InkOf(const DrawText2D& text) {
        std::vector<GlyphQuad> quads;
        s_font->Layout(text, quads);
        if (quads.empty())
            return std::nullopt;
        Ink ink{1e9f, -1e9f, 1e9f, -1e9f};
        for (const GlyphQuad& q : quads) {
            // The margin is the same number of atlas pixels on every glyph; a quad's atlas height tells
            // how many canvas units one of them is.
            float atlasHeight = std::abs(q.uvMax.y - q.uvMin.y) * static_cast<float>(s_font->size().y);
            float pad = FontAtlas::kPadding * (q.max.y - q.min.y) / atlasHeight;
            ink.left = std::min(ink.left, q.min.x + pad);
            ink.right = std::max(ink.right, q.max.x - pad);
            ink.bottom = std::min(ink.bottom, q.min.y + pad);
            ink.top = std::max(ink.top, q.max.y - pad);
        }
        return ink;
    }

    static FontAtlas* s_font;
};

FontAtlas* ScreenTextsFit::s_font = nullptr;

TEST_F(ScreenTextsFit, TheMenuAndItsPanelsAtTheirLongestValues) {
    Launch(1);
    Frames(5);
    for (const char* panel : {"CharacterSelectionPanel", "MissionsPanel", "SpinPanel", "WinBoard"})
        Find(panel)->SetActive(true);
    Check({
        {"CoinCounter", "CoinText", "2147483647", "CoinCounterIcon"},
        {"PriceObject", "RemainingPriceText", "2147483647/12000"},
        {"PriceObject", "BuyText", "UNLOCK", "BuyCoin"},
        {"PriceObject", "PriceText", "12000", "BuyCoin"},
        {"Character7", "SpecialityValue", "+40%"},
        {"Character7", "Speciality", "Health"},
        {"Mission1", "Task", "Eliminate 999995 Enemies"},
        {"Mission1", "Mission1KillCountText", "999999/999995"},
        {"Mission1", "Reward", "250", "RewardCoin"},
        {"Mission2", "Task", "Complete 5 Levels To Get Reward"},
        {"Mission2", "Reward", "200", "RewardCoin"},
        {"WinBoard", "WinPrizeText", "12,000", "BoardCoin"},
        {"Prize3", "PrizeText", "12000"},
        {"SpinPanel", "SpinToWin", "Spin the wheel to win coins!"},
        {"FreeSpinButton", "Text", "SPIN"},
        {"Mission1ClaimButton", "Text", "CLAIM"},
    });
}

TEST_F(ScreenTextsFit, TheBootScreensAndTheOverlays) {
    Launch(0);
    Frames(2);
    for (const char* panel : {"QuitPanel", "LoadingPanel"})
        Find(panel)->SetActive(true);
    Check({
        {"PrivacyPolicyPanel", "GameTitle", "QUIETSTEP"},
        {"PrivacyCard", "PrivacyTitle", "Privacy Policy"},
        {"Accept", "Text", "ACCEPT"},
        {"Decline", "Text", "DECLINE"},
        {"LoadingPanel", "LoadingTitle", "QUIETSTEP"},
        {"LoadingPanel", "LoadingTagline", "Stay in the shadows"},
        {"LoadingBar", "PersentageText", "100"},
        {"QuitCard", "QuitTitle", "Leaving so soon?"},
        {"QuitCard", "QuitText", "Do you want to quit the game?"},
    });
}

TEST_F(ScreenTextsFit, TheWinPanelAtItsLongestValues) {
    Launch(3);
    Frames(5);
    Find("WinPanel")->SetActive(true);
    Check({
        {"WinPanel", "WinTitle", "LEVEL CLEARED"},
        {"WinPanel", "WinCoins", "1000", "WinCoinIcon"},
        {"BonusButton", "ShowMultiplyerText", "1000", "BonusCoin"},
        {"BonusButton", "ClaimText", "CLAIM"},
        {"PlayerUnlockButton", "Text", "TRY IT"},
    });
}

TEST_F(ScreenTextsFit, TheRevivePanel) {
    Launch(3);
    Frames(5);
    Find("RevivePanel")->SetActive(true);
    Check({
        {"RevivePanel", "ReviveTitle", "SPOTTED!"},
        {"RevivePanel", "ReviveHint", "Keep going from where you fell"},
        {"RevivePanel", "ReviveCounterText", "10"},
        {"ReviveButton", "Text", "REVIVE"},
    });
}

// The level's own HUD: the coin total as it is drawn (counted up), the health, the level's number at
// the counter's longest, and the kill counter.
TEST_F(ScreenTextsFit, TheLevelHudAtItsLongestValues) {
    Launch(3);
    Frames(5);
    Check({
        {"Wallet", "CoinShownText", "2147483647", "CoinIcon"},
        {"HealthMeter", "HealthText", "100"},
        {"Canvas", "LevelText", "LEVEL 2147483647"},
        {"TargetTab", "TargetLeftText", "99/99"},
    });
}

} // namespace
} // namespace qs::test
