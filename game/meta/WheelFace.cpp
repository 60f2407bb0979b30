#include "game/meta/WheelFace.h"

#include <algorithm>
#include <cmath>

namespace qs {

float WheelFace::angle() const {
    return Math::EulerAngles(transform().localRotation()).z;
}

void WheelFace::Redraw() {
    int n = static_cast<int>(colors.size());
    if (n == 0 || static_cast<int>(layers.size()) < n + 1)
        return;
    float step = 360.f / n;
    float theta = angle();
    // Where each segment starts, clockwise from the top, as a fraction of the turn.
    m_edges.clear();
    for (int i = 0; i < n; ++i) {
        float start = std::fmod(step * i - theta - step * 0.5f, 360.f);
        if (start < 0.f)
            start += 360.f;
        m_edges.emplace_back(start / 360.f, i);
    }
    std::sort(m_edges.begin(), m_edges.end());
    // Each layer is the wedge of one segment, from its start to the next edge, so every pixel of the
    // face is drawn once; the segment that crosses the top takes two wedges, after the last edge and
    // up to the first.
    int wrap = m_edges.back().second;
    auto paint = [&](int layer, float start, float amount, int segment) {
        if (UiImage* image = layers[layer].get()) {
            image->fillMethod = FillMethod::Radial360;
            image->fillStart = start;
            image->fillAmount = amount;
            image->color = colors[segment];
        }
    };
    paint(0, m_edges.back().first, 1.f, wrap);
    for (int j = n - 1; j >= 1; --j)
        paint(n - j, m_edges[j - 1].first, m_edges[j].first, m_edges[j - 1].second);
    paint(n, 0.f, m_edges[0].first, wrap);
    for (int i = 0; i < n && i < static_cast<int>(labels.size()); ++i) {
        RectTransform* label = labels[i].get();
        if (!label)
            continue;
        float c = (step * i - theta) * kDeg2Rad;
        label->anchoredPosition = {labelRadius * std::sin(c), labelRadius * std::cos(c)};
    }
}

} // namespace qs
