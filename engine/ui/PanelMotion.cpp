#include "engine/ui/PanelMotion.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace qs {

namespace {

// Overshoots a little before it settles, so the panel lands rather than stops.
float EaseOutBack(float t) {
    constexpr float c = 1.5f;
    float u = t - 1.f;
    return 1.f + (c + 1.f) * u * u * u + c * u * u;
}

} // namespace

void PanelMotion::OnEnable() {
    // A panel that comes in takes the place of any beside it still fading out: that one goes at
    // once, so a quick close-and-open never draws the old card over the new one.
    if (Transform* parent = gameObject().transform().parent())
        for (Transform* sibling : parent->children())
            if (auto* other = sibling->gameObject().GetComponent<PanelMotion>(); other && other != this)
                other->m_fading = false;
    m_shownAt = Time::unscaledTime();
    m_shownFrame = Time::frameCount();
    m_shown = true;
    m_fading = false;
}

void PanelMotion::OnDisable() {
    // A panel that was never seen has nothing to fade: one hidden in the frame it was shown, or, when
    // it fades in, in the next, as its first frame drew it wholly transparent. A scene hiding its
    // panels as it starts (the menu, a frame after it is built) would otherwise flash them all.
    long long firstSeen = m_shownFrame + (showSeconds > 0.f ? 1 : 0);
    m_fading = m_shown && Time::frameCount() > firstSeen;
    m_shown = false;
    m_hiddenAt = Time::unscaledTime();
}

bool PanelMotion::FadingOut(float now) const {
    return m_fading && now - m_hiddenAt < hideSeconds;
}

PanelMotion::Look PanelMotion::LookAt(float now) const {
    if (!m_shown) {
        if (!FadingOut(now))
            return {0.f, hideScaleTo};
        float t = std::clamp((now - m_hiddenAt) / hideSeconds, 0.f, 1.f);
        return {1.f - t, 1.f + (hideScaleTo - 1.f) * t};
    }
    float t = showSeconds > 0.f ? std::clamp((now - m_shownAt) / showSeconds, 0.f, 1.f) : 1.f;
    if (t >= 1.f)
        return {};
    return {t * (2.f - t), showScaleFrom + (1.f - showScaleFrom) * EaseOutBack(t)};
}

} // namespace qs
