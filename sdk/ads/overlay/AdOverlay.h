#pragma once
// What the simulated networks put on the screen, as real ad SDKs draw over the game: banners
// and MRECs as labelled boxes of their sizes at their positions, and the full-screen ad on
// screen with its network and format, a countdown, the reward once it is granted, and the
// close button "AdCloseButton" (scripts click it by name, headless or in a window). Closing
// a rewarded ad before the countdown ends pays nothing.
//
// It sits on a persistent canvas above the game's canvases and below the loading screen.
//
// A full-screen ad is, as on a phone, something of its own in front of the game: while one is on
// screen the overlay holds the game (AppHold, HoldReason::FullScreenAd: game time, routines, the
// game's input and its sound stand still) and only the overlay runs, on the device's real time,
// and takes the taps. The game goes on the frame after the ad has closed, and the network's
// answers of the ad's time (its reward among them) reach it then. Without an overlay, nothing
// stands in front of the game and nothing is held.

#include "engine/core/Component.h"

#include <cstdint>
#include <vector>

namespace qs {

class AdSimulator;
class Engine;
class GameObject;
class Text;
class UiImage;

class AdOverlay : public Behaviour<AdOverlay> {
    QS_COMPONENT(AdOverlay)
public:
    // Banners and MRECs: above the game's own canvases (0), below the quit question (80), the loading
    // screen (90), the no-internet overlay (100) and the consent form (1000).
    static constexpr int kSortOrder = 50;
    // A full-screen ad covers the app, its loading screen too, as on a phone; only the no-internet
    // overlay and the consent form stay above it.
    static constexpr int kFullScreenSortOrder = 95;
    // Canvas units per point of an ad view (a 1080-unit-wide canvas over a 360-point phone).
    static constexpr float kUnitsPerPoint = 3.f;

    // Builds the overlay on a persistent canvas; `simulator` must outlive the engine.
    static AdOverlay& Create(Engine& engine, AdSimulator& simulator);

    bool showingFullScreen() const;
    // The banner and MREC boxes on screen now.
    int visibleViews() const;

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct ViewBox {
        Ref<GameObject> object;
        Ref<UiImage> image;
        Ref<Text> label;
    };

    void SyncViews();
    void SyncFullScreen();
    void Hold(bool on);
    ViewBox& Box(size_t index);

    AdSimulator* m_sim = nullptr;
    uint64_t m_seenVersion = 0;
    std::vector<ViewBox> m_boxes;
    Ref<GameObject> m_views;
    Ref<GameObject> m_fullScreen;
    Ref<Text> m_title;
    Ref<Text> m_unit;
    Ref<Text> m_countdown;
    Ref<Text> m_reward;
    Ref<Text> m_hint;
    Ref<UiImage> m_progress;
    Ref<UiImage> m_creative;
    bool m_holding = false;
};

} // namespace qs
