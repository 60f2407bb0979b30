#pragma once
// Brings a panel in with a short fade and a small growth as it is shown, and lets it fade out as it
// is hidden. Only the drawing moves: the panel's rectangles, its transform and what a press hits
// stay as they are, so its buttons take the pointer from the frame it is shown, as without it. While
// it fades out the panel is drawn but cannot be hit, and its own full-screen backdrop goes at once,
// so the panel that takes its place is never drawn under two dims; a panel shown beside it ends its
// fade at once.

#include "engine/core/Engine.h"

namespace qs {

class PanelMotion : public Behaviour<PanelMotion> {
    QS_COMPONENT(PanelMotion)
public:
    float showSeconds = 0.22f;
    float hideSeconds = 0.14f;
    // The drawn scale the panel grows from as it shows, and shrinks to as it fades out.
    float showScaleFrom = 0.88f;
    float hideScaleTo = 0.94f;

    struct Look {
        float alpha = 1.f;
        float scale = 1.f;
    };
    // How the panel is drawn at this real time (Time::unscaledTime): showing, shown, or fading out.
    Look LookAt(float now) const;
    // Whether the hidden panel is still drawn, fading out, at this time.
    bool FadingOut(float now) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float m_shownAt = -1e9f;
    float m_hiddenAt = -1e9f;
    long long m_shownFrame = -1;
    bool m_shown = false;
    bool m_fading = false;
};

} // namespace qs
