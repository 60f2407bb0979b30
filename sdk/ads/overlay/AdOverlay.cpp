/*
 * Draws the simulated ads over the game from state it polls instead of events it receives. Create
 * builds two canvases once, one for banner and MREC boxes and one for the full-screen ad, whose
 * panel starts hidden. From then on LateUpdate compares the simulator's version with the last one
 * seen, lays the boxes out again on a change, and refreshes the full-screen panel each frame while
 * an ad is presented. That refresh also raises and lowers the hold on the game. Input runs the
 * other way: the close button calls the simulator, and the panel follows on a later sync.
 */
#include "sdk/ads/overlay/AdOverlay.h"

#include "engine/core/Engine.h"
#include "engine/platform/AppHold.h"
#include "engine/ui/UiFactory.h"
#include "sdk/ads/sim/AdSimulator.h"

#include <cmath>
#include <string>

namespace qs {

namespace {

constexpr glm::vec4 kShade{0.02f, 0.03f, 0.05f, 0.97f};
constexpr glm::vec4 kTag{0.98f, 0.78f, 0.18f, 1.f};
constexpr glm::vec4 kInk{0.1f, 0.12f, 0.16f, 1.f};
constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
constexpr glm::vec4 kMuted{0.72f, 0.75f, 0.82f, 1.f};
constexpr glm::vec4 kGold{1.f, 0.8f, 0.25f, 1.f};
constexpr glm::vec4 kTrack{0.2f, 0.22f, 0.28f, 1.f};

glm::vec4 NetworkColor(AdNetwork network) {
    return network == AdNetwork::AppLovin ? glm::vec4{0.11f, 0.34f, 0.72f, 1.f}
                                          : glm::vec4{0.13f, 0.55f, 0.33f, 1.f};
}

// Gives the anchor as a fraction of the parent, with y growing upwards, so TopLeft is {0, 1}.
// SyncViews uses the same point as the box's pivot.
glm::vec2 AnchorPoint(AdAnchor anchor) {
    switch (anchor) {
    case AdAnchor::TopLeft:
        return {0.f, 1.f};
    case AdAnchor::TopCenter:
        return {0.5f, 1.f};
    case AdAnchor::TopRight:
        return {1.f, 1.f};
    case AdAnchor::CenterLeft:
        return {0.f, 0.5f};
    case AdAnchor::Center:
        return {0.5f, 0.5f};
    case AdAnchor::CenterRight:
        return {1.f, 0.5f};
    case AdAnchor::BottomLeft:
        return {0.f, 0.f};
    case AdAnchor::BottomCenter:
        return {0.5f, 0.f};
    case AdAnchor::BottomRight:
        return {1.f, 0.f};
    }
    // Reached only by a value outside the enum, which is then placed like BottomCenter.
    return {0.5f, 0.f};
}

std::string ViewLabel(const AdView& v) {
    std::string kind = v.format == AdFormat::MREC ? "MREC" : "Banner";
    // Only the width tells an adaptive banner from a fixed one: 320 points reads "Banner", 360
    // reads "Adaptive banner".
    if (v.format == AdFormat::Banner && v.width >= 360)
        kind = "Adaptive banner";
    return std::string("AD | ") + AdNetworkTitle(v.network) + " " + kind + " " + std::to_string(v.width) +
           "x" + std::to_string(v.height);
}

} // namespace

AdOverlay& AdOverlay::Create(Engine& engine, AdSimulator& simulator) {
    auto& canvas = UiFactory::ScreenCanvas(engine, "AdOverlayCanvas", kSortOrder);
    GameObject& root = canvas.gameObject();
    engine.DontDestroyOnLoad(root);
    // The hold is raised and lowered from this object's own LateUpdate. If it stopped along with
    // the game, nothing would get to Hold(false) when the ad closes.
    engine.KeepRunningWhileHeld(root);
    auto& overlay = root.AddComponent<AdOverlay>();
    overlay.m_sim = &simulator;
    overlay.m_views =
        Ref<GameObject>(UiFactory::Group(engine, root, "AdViews", UiRect::SafeArea()).gameObject());

    // The full-screen ad: a shade over everything, the network and format, a creative, the countdown.
    auto& fullScreenCanvas = UiFactory::ScreenCanvas(engine, "AdFullScreenCanvas", kFullScreenSortOrder);
    engine.DontDestroyOnLoad(fullScreenCanvas.gameObject());
    // This canvas is a separate root, so it needs its own exemption, or the close button would be
    // held together with the game.
    engine.KeepRunningWhileHeld(fullScreenCanvas.gameObject());
    auto& shade =
        UiFactory::Panel(engine, fullScreenCanvas.gameObject(), "AdFullScreen", UiRect::Stretch(), kShade);
    GameObject& s = shade.gameObject();
    // Clear of the screen's insets, as the networks lay out their own.
    GameObject& area = UiFactory::Group(engine, s, "AdSafeArea", UiRect::SafeArea()).gameObject();
    auto& tag =
        UiFactory::Panel(engine, area, "AdTag", UiRect::At({0.f, 1.f}, {110.f, -90.f}, {130.f, 64.f}), kTag);
    tag.cornerRadius = 14.f;
    auto& tagText =
        UiFactory::Label(engine, tag.gameObject(), "AdTagText", UiRect::Stretch(), "AD", 40.f, kInk);
    tagText.bold = true;
    auto& title = UiFactory::Label(engine, area, "AdTitle",
                                   UiRect::At({0.5f, 1.f}, {0.f, -250.f}, {980.f, 110.f}), "", 76.f, kWhite);
    title.bold = true;
    auto& unit = UiFactory::Label(engine, area, "AdUnit", UiRect::At({0.5f, 1.f}, {0.f, -335.f}, {980.f, 60.f}),
                                  "", 34.f, kMuted);
    auto& creative =
        UiFactory::Panel(engine, area, "AdCreative", UiRect::At({0.5f, 0.5f}, {0.f, 60.f}, {860.f, 860.f}),
                         NetworkColor(AdNetwork::Admob));
    creative.cornerRadius = 48.f;
    // The creative is decoration and takes no taps itself.
    creative.raycastTarget = false;
    UiFactory::Image(engine, creative.gameObject(), "AdCreativeMark",
                     UiRect::At({0.5f, 0.5f}, {0.f, 110.f}, {300.f, 300.f}), glm::vec4(1.f, 1.f, 1.f, 0.22f),
                     SpriteShape::Star);
    auto& pitch = UiFactory::Label(engine, creative.gameObject(), "AdCreativeText",
                                   UiRect::At({0.5f, 0.5f}, {0.f, -170.f}, {760.f, 200.f}),
                                   "Sample advertisement\nfrom the test network", 52.f, kWhite);
    pitch.wrap = true;
    auto& track = UiFactory::Image(engine, area, "AdProgressTrack",
                                   UiRect::At({0.5f, 0.f}, {0.f, 420.f}, {860.f, 24.f}), kTrack);
    track.cornerRadius = 12.f;
    auto& progress = UiFactory::Image(engine, track.gameObject(), "AdProgress", UiRect::Stretch(), kGold);
    progress.cornerRadius = 12.f;
    // SyncFullScreen drives the bar through fillAmount, from 0 to 1, so the image keeps its full
    // rectangle and is only revealed from one side.
    progress.fillMethod = FillMethod::Horizontal;
    auto& countdown = UiFactory::Label(
        engine, area, "AdCountdown", UiRect::At({0.5f, 0.f}, {0.f, 330.f}, {900.f, 90.f}), "", 56.f, kWhite);
    countdown.bold = true;
    auto& reward =
        UiFactory::Label(engine, area, "AdReward", UiRect::At({0.5f, 0.f}, {0.f, 220.f}, {900.f, 90.f}),
                         "Reward granted", 60.f, kGold);
    reward.bold = true;
    auto& hint = UiFactory::Label(engine, area, "AdHint", UiRect::At({0.5f, 0.f}, {0.f, 130.f}, {900.f, 60.f}),
                                  "", 34.f, kMuted);
    auto& close = UiFactory::Button(engine, area, "AdCloseButton",
                                    UiRect::At({1.f, 1.f}, {-100.f, -100.f}, {110.f, 110.f}),
                                    glm::vec4(1.f, 1.f, 1.f, 0.92f), "X");
    close.GetComponent<UiImage>()->shape = SpriteShape::Circle;
    // The label is looked up by the child name "Text"; without such a child the button just keeps
    // its default label style.
    if (Transform* label = close.transform().Find("Text")) {
        label->gameObject().GetComponent<Text>()->color = kInk;
        label->gameObject().GetComponent<Text>()->bold = true;
    }
    AdSimulator* sim = &simulator;
    // The listener holds the overlay's life block weakly, so it neither keeps the overlay alive
    // nor acts on a tap once the overlay is gone. The simulator is captured as a plain pointer and
    // has to outlive the button.
    std::weak_ptr<LifeBlock> life = overlay.lifeBlock();
    close.onClick.AddPersistentListener([sim, life] {
        if (auto block = life.lock(); block && block->alive)
            sim->CloseByPlayer();
    });

    overlay.m_fullScreen = Ref<GameObject>(s);
    overlay.m_title = Ref<Text>(title);
    overlay.m_unit = Ref<Text>(unit);
    overlay.m_countdown = Ref<Text>(countdown);
    overlay.m_reward = Ref<Text>(reward);
    overlay.m_hint = Ref<Text>(hint);
    overlay.m_progress = Ref<UiImage>(progress);
    overlay.m_creative = Ref<UiImage>(creative);
    // Hidden until SyncFullScreen finds a presentation. Only this panel is switched, while its
    // canvas stays active.
    s.SetActive(false);
    return overlay;
}

bool AdOverlay::showingFullScreen() const {
    return m_fullScreen && m_fullScreen->activeSelf();
}

// Counts active boxes, not pool entries: boxes left over from earlier, larger layouts stay in
// m_boxes but are inactive.
int AdOverlay::visibleViews() const {
    int n = 0;
    for (auto& b : m_boxes)
        n += b.object && b.object->activeSelf() ? 1 : 0;
    return n;
}

// Returns a pooled box, creating boxes up to `index` when needed. New ones have no useful
// position, colour or text until SyncViews fills them in. The reference lasts only until a later
// call grows the vector, so use it before asking for another box.
AdOverlay::ViewBox& AdOverlay::Box(size_t index) {
    while (m_boxes.size() <= index) {
        Engine& engine = Engine::current();
        auto& image = UiFactory::Panel(engine, *m_views, "AdView" + std::to_string(m_boxes.size()), UiRect{},
                                       NetworkColor(AdNetwork::Admob));
        image.outlineWidth = 4.f;
        image.outlineColor = glm::vec4(1.f, 1.f, 1.f, 0.55f);
        auto& label = UiFactory::Label(engine, image.gameObject(), "AdViewLabel",
                                       UiRect::Stretch(16, 8, 16, 8), "", 34.f, kWhite);
        label.wrap = true;
        m_boxes.push_back({Ref<GameObject>(image.gameObject()), Ref<UiImage>(image), Ref<Text>(label)});
    }
    return m_boxes[index];
}

void AdOverlay::LateUpdate() {
    if (!m_sim)
        return;
    // Idle frames cost one comparison: nothing changed and no countdown runs.
    if (m_sim->version() == m_seenVersion && !m_sim->presentation())
        return;
    if (m_sim->version() != m_seenVersion) {
        // The version is stored before the sync, so one change leads to one layout pass, however
        // many views it touched.
        m_seenVersion = m_sim->version();
        SyncViews();
    }
    // Also runs when the version changed and no ad is presented, because that is the pass which
    // hides the panel and lowers the hold. Ending a presentation must therefore change the
    // simulator's version, or the early return above would skip it.
    SyncFullScreen();
}

// Packs the visible views into the first boxes, so a box does not belong to a particular view and
// every property that differs between views must be written again here. With three views and the
// middle one hidden, the third view uses box 1.
void AdOverlay::SyncViews() {
    std::vector<const AdView*> views = m_sim->views();
    size_t shown = 0;
    for (const AdView* v : views) {
        if (!v->visible())
            continue;
        ViewBox& box = Box(shown++);
        auto* rect = box.object->GetComponent<RectTransform>();
        glm::vec2 anchor = AnchorPoint(v->anchor);
        // Equal anchors make sizeDelta the box's actual size, and the matching pivot keeps it
        // inside the parent: a TopRight box has its own top right corner on the parent's.
        rect->anchorMin = rect->anchorMax = rect->pivot = anchor;
        rect->anchoredPosition = {0.f, 0.f};
        // A 320 by 50 point banner becomes 960 by 150 canvas units.
        rect->sizeDelta = {v->width * kUnitsPerPoint, v->height * kUnitsPerPoint};
        box.image->color = NetworkColor(v->network);
        box.label->text = ViewLabel(*v);
        box.label->fontSize = v->format == AdFormat::MREC ? 44.f : 34.f;
        box.object->SetActive(true);
    }
    // Surplus boxes are hidden and kept for reuse, not destroyed.
    for (size_t i = shown; i < m_boxes.size(); ++i)
        if (m_boxes[i].object)
            m_boxes[i].object->SetActive(false);
}

void AdOverlay::OnDestroy() {
    // If the overlay goes away during an ad, the hold has to go with it, or the game would stay
    // held with nothing left to lower it.
    Hold(false);
}

void AdOverlay::Hold(bool on) {
    // SyncFullScreen calls this every frame of an ad, so only a change of state gets through. That
    // keeps each Raise paired with one Lower.
    if (on == m_holding)
        return;
    m_holding = on;
    if (on)
        AppHold::Raise(HoldReason::FullScreenAd);
    else
        AppHold::Lower(HoldReason::FullScreenAd);
}

void AdOverlay::SyncFullScreen() {
    const auto& p = m_sim->presentation();
    if (!p) {
        if (m_fullScreen && m_fullScreen->activeSelf())
            m_fullScreen->SetActive(false);
        Hold(false);
        return;
    }
    if (!m_fullScreen->activeSelf())
        m_fullScreen->SetActive(true);
    Hold(true);
    bool rewarded = p->format == AdFormat::Rewarded;
    m_title->text = std::string(AdNetworkTitle(p->network)) + ": " + AdFormatTitle(p->format);
    m_unit->text = "Ad unit " + p->adUnitId;
    m_creative->color = NetworkColor(p->network);
    // Time comes from the simulator's clock, the one that stamped openedAt. With a 5 second
    // countdown and 1.5 seconds elapsed, left is 3.5, the bar stands at 0.3 and the text says 4 s.
    float elapsed = static_cast<float>(m_sim->now() - p->openedAt);
    float left = p->countdown > 0.f ? std::max(0.f, p->countdown - elapsed) : 0.f;
    // An ad without a countdown has nothing to divide by, so its bar is empty until the ad
    // finishes and then full.
    m_progress->fillAmount =
        p->countdown > 0.f ? std::min(1.f, elapsed / p->countdown) : (p->finished ? 1.f : 0.f);
    // Without a countdown, a reward signal is enough to show the closing text, even before the ad
    // is marked finished.
    if (p->finished || (p->countdown <= 0.f && p->rewardSignals > 0)) {
        m_countdown->text = rewarded ? "Thanks for watching" : "Ad finished";
        m_hint->text = "Tap X to return to the game";
    } else if (p->countdown > 0.f) {
        // Rounding up keeps "1 s" on screen through the last second; 0 appears only once the time
        // has run out and the ad is not yet marked finished.
        int seconds = static_cast<int>(std::ceil(left));
        m_countdown->text = (rewarded ? "Reward in " : "Ad ends in ") + std::to_string(seconds) + " s";
        m_hint->text = rewarded ? "Closing now forfeits the reward" : "Tap X to skip";
    } else {
        m_countdown->text = "Ad playing";
        m_hint->text = rewarded ? "Closing now forfeits the reward" : "Tap X to skip";
    }
    // Tests for at least one signal, so a doubled reward still shows a single line.
    m_reward->gameObject().SetActive(rewarded && p->rewardSignals > 0);
}

} // namespace qs
