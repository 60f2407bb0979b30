#pragma once
// The HUD's coin total as the player watches it: when the balance grows (a win pays), the
// number on screen waits for the pickup to land, then climbs to the new balance; it never
// shows more than the balance, and a fall (a purchase) shows at once. The wallet's own
// listener text keeps the true balance at every moment; only this caption is drawn.

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

#include <string>

namespace qs {

class CoinCountUp : public Behaviour<CoinCountUp> {
    QS_COMPONENT(CoinCountUp)
public:
    // The wallet's listener text, which always holds the balance.
    Ref<Text> source;
    // What is drawn in its place.
    Ref<Text> shown;
    // Game seconds between a rise and the count, then of the count itself.
    float Delay = 1.f;
    float CountSeconds = 0.9f;

    long long shownValue() const { return m_value; }
    bool counting() const { return m_to != m_value; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Write();

    bool m_known = false;
    long long m_value = 0;
    long long m_from = 0;
    long long m_to = 0;
    float m_age = 0.f;
};

} // namespace qs
