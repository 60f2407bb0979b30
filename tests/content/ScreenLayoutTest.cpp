// Every screen of the game on every shape of screen a phone, a tablet or a desktop window has:
// each button, counter and text the player can see lies on the screen, inside its safe area, and
// over no other one, and each button takes a press over at least a fingertip. Measured from the
// UI's own rectangles, as the hit test and the renderer use them.

#include "tests/content/ShellFixture.h"
#include "engine/platform/Application.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <functional>
#include <sstream>

namespace qs::test {
namespace {

struct Shape {
    const char* name;
    glm::vec2 size;
    ScreenInsets insets;
    float dpi;
};

// Phones from 9:16 to 9:21 at their densities, a 3:4 tablet, a landscape desktop window, and
// insets of notches, rounded corners and gesture bars.
const Shape kShapes[] = {
    {"540x960", {540.f, 960.f}, {}, 96.f},
    {"1080x2400", {1080.f, 2400.f}, {}, 420.f},
    {"1440x3200", {1440.f, 3200.f}, {}, 560.f},
    {"1536x2048", {1536.f, 2048.f}, {}, 320.f},
    {"960x540", {960.f, 540.f}, {}, 96.f},
    {"1080x2520 notch and gesture bar", {1080.f, 2520.f}, {130.f, 96.f, 0.f, 0.f}, 440.f},
    {"540x960 insets all round", {540.f, 960.f}, {60.f, 40.f, 24.f, 24.f}, 96.f},
    {"960x540 landscape notch", {960.f, 540.f}, {0.f, 30.f, 70.f, 0.f}, 96.f},
};

// Printed by the test runner for each case instead of its raw bytes.
void PrintTo(const Shape& shape, std::ostream* os) {
    *os << shape.name << " at " << shape.dpi << " dpi";
}

struct Element {
    GameObject* object;
    Rect rect;
    bool widget;
    // Paint order over all canvases.
    int order;
};

bool IsAncestor(const GameObject& a, const GameObject& b) {
    for (const Transform* t = b.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &a)
            return true;
    return false;
}

// The button or switch an object is part of: itself, or the nearest one above it.
const GameObject* ControlOf(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<Button>() || t->gameObject().GetComponent<Toggle>())
            return &t->gameObject();
    return nullptr;
}

bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

float OverlapArea(const Rect& a, const Rect& b) {
    float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0.f && h > 0.f ? w * h : 0.f;
}

std::string Describe(const Element& e) {
    std::ostringstream out;
    out << "'" << e.object->name() << "' at " << e.rect.x << "," << e.rect.y << " " << e.rect.width << "x"
        << e.rect.height;
    return out.str();
}

struct ScreenLayout : ShellFixture, ::testing::WithParamInterface<Shape> {
    void SetUp() override {
        ShellFixture::SetUp();
        FreshInstall();
    }

    void ApplyShape() {
        Screen::SetSize(GetParam().size);
        Screen::SetInsets(GetParam().insets);
        Screen::SetDpi(GetParam().dpi);
    }

    // What the player sees: the buttons and the texts with something to read, in paint order, less
    // those under a picture that covers them (a dimmed panel, a card, the loading screen).
    std::vector<Element> Visible() {
        UiSystem& ui = *engine->GetSystem<UiSystem>();
        std::vector<Canvas*> canvases;
        for (auto& object : engine->objects())
            if (!object->transform().parent() && object->activeInHierarchy())
                if (auto* canvas = object->GetComponent<Canvas>(); canvas && canvas->isActiveAndEnabled())
                    canvases.push_back(canvas);
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
        std::vector<Element> elements;
        std::vector<Element> covers;
        int order = 0;
        std::function<void(GameObject&)> walk = [&](GameObject& object) {
            if (!object.activeSelf())
                return;
            Rect rect = ui.ScreenRect(object);
            bool widget = object.GetComponent<Button>() || object.GetComponent<Toggle>();
            auto* text = object.GetComponent<Text>();
            bool readable = text && !text->text.empty() && text->color.a > 0.05f;
            if (widget || readable)
                elements.push_back({&object, rect, widget, order});
            if (auto* image = object.GetComponent<UiImage>(); image && image->color.a > 0.5f)
                covers.push_back({&object, rect, false, order});
            ++order;
            for (Transform* child : object.transform().children())
                walk(child->gameObject());
        };
        for (Canvas* canvas : canvases)
            for (Transform* child : canvas->transform().children())
                walk(child->gameObject());
        std::vector<Element> visible;
        for (const Element& e : elements) {
            bool covered = std::any_of(covers.begin(), covers.end(), [&](const Element& c) {
                return c.order > e.order && !IsAncestor(*c.object, *e.object) &&
                       !IsAncestor(*e.object, *c.object) && c.object != e.object && Inside(e.rect, c.rect);
            });
            if (!covered)
                visible.push_back(e);
        }
        return visible;
    }

    void ExpectLaidOut(const std::string& screen) {
        SCOPED_TRACE(screen + " on " + GetParam().name);
        const Rect safe = Screen::SafeRect();
        std::vector<Element> visible = Visible();
        EXPECT_FALSE(visible.empty());
        const float fingertip = Screen::DpToPixels(Screen::kMinTapDp);
        for (size_t i = 0; i < visible.size(); ++i) {
            const Element& a = visible[i];
            EXPECT_TRUE(Inside(a.rect, safe)) << Describe(a) << " is not inside the safe area " << safe.x
                                              << "," << safe.y << " " << safe.width << "x" << safe.height;
            if (a.widget) {
                Rect tap = UiSystem::TapRect(a.rect);
                EXPECT_GE(std::min(tap.width, tap.height), fingertip - 0.01f) << Describe(a);
            }
            for (size_t j = i + 1; j < visible.size(); ++j) {
                const Element& b = visible[j];
                // A button's label, badge and caption are one control.
                if (IsAncestor(*a.object, *b.object) || IsAncestor(*b.object, *a.object) ||
                    (ControlOf(*a.object) && ControlOf(*a.object) == ControlOf(*b.object)))
                    continue;
                // Two buttons must not share where a finger lands; any two must not share a pixel.
                Rect ra = a.widget && b.widget ? UiSystem::TapRect(a.rect) : a.rect;
                Rect rb = a.widget && b.widget ? UiSystem::TapRect(b.rect) : b.rect;
                EXPECT_LT(OverlapArea(ra, rb), 1.f) << Describe(a) << " overlaps " << Describe(b);
            }
        }
    }

    // Shows a panel without the frame its owner would hide it again in (the no-internet panel
    // with the network up).
    void Show(const std::string& name) {
        GameObject* object = Find(name);
        ASSERT_NE(object, nullptr) << name;
        object->SetActive(true);
    }
};

TEST_P(ScreenLayout, EveryBootScreenFitsTheSafeArea) {
    Launch(0);
    ApplyShape();
    Frames(2);
    ASSERT_TRUE(Shown("PrivacyPolicyPanel"));
    ExpectLaidOut("the privacy question");
    ASSERT_TRUE(Click("Accept"));
    ASSERT_TRUE(FramesUntil([this] { return Shown("LoadingPanel"); }));
    ExpectLaidOut("the loading screen");
}

TEST_P(ScreenLayout, EveryMenuPanelFitsTheSafeArea) {
    BootToMenu();
    ApplyShape();
    Frames(2);
    ExpectLaidOut("the main menu");
    const char* opens[][2] = {{"SettingsButton", "SettingPanel"},
                              {"SpinButton", "SpinPanel"},
                              {"ShopButton", "CharacterSelectionPanel"},
                              {"MissionsButton", "MissionsPanel"}};
    for (auto [button, panel] : opens) {
        ASSERT_TRUE(Click(button));
        ASSERT_TRUE(FramesUntil([&] { return Shown(panel); }));
        Frames(30);
        ExpectLaidOut(panel);
        Application::PressBack();
        ASSERT_TRUE(FramesUntil([&] { return !Shown(panel); }));
    }
    Show("NotEnoughCoinsPanel");
    ExpectLaidOut("not enough coins");
    Find("NotEnoughCoinsPanel")->SetActive(false);
    Show("QuitPanel");
    ExpectLaidOut("the quit question");
    Find("QuitPanel")->SetActive(false);
    Show("NoInternetPanel");
    ExpectLaidOut("no internet");
}

TEST_P(ScreenLayout, TheLevelHudAndItsPanelsFitTheSafeArea) {
    BootToMenu();
    ApplyShape();
    ASSERT_TRUE(Click("Play"));
    ASSERT_TRUE(FramesUntil([this] { return Shown("TapToContinue"); }));
    Frames(2);
    ExpectLaidOut("the loading screen's tap");
    ASSERT_TRUE(Click("TapToContinue"));
    ASSERT_TRUE(FramesUntil([this] { return scene() == kTutorialScene && !Shown("LoadingPanel"); }));
    Frames(30);
    ExpectLaidOut("the tutorial's HUD");
    Show("WinPanel");
    Frames(150);
    ASSERT_TRUE(Shown("WinPanel"));
    ExpectLaidOut("the win panel");
    Find("WinPanel")->SetActive(false);
    Show("RevivePanel");
    Frames(30);
    ASSERT_TRUE(Shown("RevivePanel"));
    ExpectLaidOut("the revive panel");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLayout, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
} // namespace qs::test
