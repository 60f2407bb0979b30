#include "engine/ui/UiBurst.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

// 0..1 from a piece's index and a channel, the same on every machine.
float Hash01(unsigned seed, int piece, unsigned channel) {
    unsigned h = seed * 0x9E3779B9u ^ static_cast<unsigned>(piece) * 0x85EBCA6Bu ^ channel * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

} // namespace

void UiBurst::OnEnable() {
    m_shownAt = Time::unscaledTime();
}

bool UiBurst::RunningAt(float now) const {
    float t = now - m_shownAt - delaySeconds;
    return t >= 0.f && t < seconds;
}

void UiBurst::Append(const Rect& rect, float toFrame, float now, std::vector<DrawUi>& out) const {
    if (!RunningAt(now) || colors.empty())
        return;
    float t = now - m_shownAt - delaySeconds;
    glm::vec2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    constexpr SpriteShape kShapes[] = {SpriteShape::Rect, SpriteShape::Diamond, SpriteShape::Circle,
                                       SpriteShape::Star};
    for (int i = 0; i < pieces; ++i) {
        // Thrown within 70 degrees of straight up, some harder than others, a few a moment late.
        float angle = (Hash01(seed, i, 0) - 0.5f) * 2.f * 1.22f;
        float throwSpeed = speed * (0.45f + 0.55f * Hash01(seed, i, 1));
        float late = 0.25f * Hash01(seed, i, 2);
        float life = t - late;
        if (life < 0.f)
            continue;
        // Air drag slows the throw, so the pieces hang before they fall.
        float drag = 2.2f;
        float reach = (1.f - std::exp(-drag * life)) / drag;
        glm::vec2 velocity{std::sin(angle) * throwSpeed, std::cos(angle) * throwSpeed};
        glm::vec2 at = centre + (velocity * reach - glm::vec2(0.f, 0.5f * gravity * life * life)) * toFrame;
        float left = seconds - late;
        float fade = std::clamp((left - life) / (0.35f * left), 0.f, 1.f);
        // A piece flutters: its width swings as if it turned in the air.
        float flutter = std::abs(std::cos(life * (6.f + 6.f * Hash01(seed, i, 3)) + 6.28f * Hash01(seed, i, 4)));
        float size = pieceSize * (0.6f + 0.4f * Hash01(seed, i, 5)) * toFrame;
        DrawRect2D piece;
        piece.shape = kShapes[i % 4];
        glm::vec2 extent{size * (piece.shape == SpriteShape::Rect ? 0.55f : 1.f) * (0.25f + 0.75f * flutter),
                         size};
        piece.rect = {at.x - extent.x * 0.5f, at.y - extent.y * 0.5f, extent.x, extent.y};
        piece.color = colors[static_cast<size_t>(i) % colors.size()];
        piece.color.a *= fade;
        out.push_back(piece);
    }
}

} // namespace qs
