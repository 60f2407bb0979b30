#include "game/level/CoinCountUp.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qs {

namespace {

// The balance a listener text shows; none for a text that is not a plain decimal number.
bool ReadBalance(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

} // namespace

void CoinCountUp::Start() {
    if (Text* from = source.get()) {
        // The caption takes the listener's place and look; the listener stays, unseen.
        if (Text* to = shown.get()) {
            to->fontSize = from->fontSize;
            to->bold = from->bold;
            to->display = from->display;
            to->shrinkToFit = from->shrinkToFit;
            to->alignment = from->alignment;
            to->color = from->color;
            to->outlineWidth = from->outlineWidth;
            to->outlineColor = from->outlineColor;
        }
        from->color.a = 0.f;
        from->outlineColor.a = 0.f;
    }
    LateUpdate();
}

void CoinCountUp::LateUpdate() {
    const Text* from = source.get();
    if (!from)
        return;
    long long balance = 0;
    if (!ReadBalance(from->text, balance)) {
        // Whatever else the listener says is shown as it is.
        if (Text* to = shown.get(); to && to->text != from->text)
            to->text = from->text;
        m_known = false;
        return;
    }
    if (!m_known || balance < m_value) {
        m_known = true;
        m_value = m_from = m_to = balance;
        Write();
        return;
    }
    if (balance != m_to) {
        m_from = m_value;
        m_to = balance;
        m_age = 0.f;
    }
    if (m_value == m_to)
        return;
    m_age += Time::deltaTime();
    const float t = std::clamp((m_age - Delay) / std::max(CountSeconds, 1e-3f), 0.f, 1.f);
    // Eases out, so the last coins tick in slowly; floored, so it never passes the balance.
    const double eased = 1.0 - std::pow(1.0 - static_cast<double>(t), 3.0);
    const long long next = t >= 1.f ? m_to
                                     : m_from + static_cast<long long>(std::floor(
                                                    static_cast<double>(m_to - m_from) * eased));
    if (next != m_value) {
        m_value = std::min(next, m_to);
        Write();
    }
}

void CoinCountUp::Write() {
    if (Text* to = shown.get())
        to->text = std::to_string(m_value);
}

} // namespace qs
