#pragma once
// The prize wheel: a spin picks its segment at once by weight, pays the prize at once,
// then turns the wheel six whole turns and more over 5 s along an easing curve picked
// at random, ending with the winning segment under the pointer.

#include "engine/core/AnimationCurve.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace qs {

class TovikDailyReward;

struct SpinPart {
    int prize = 0;
    // Relative chance; 0 never wins.
    int weight = 0;
};

class SpinWheel : public Behaviour<SpinWheel> {
    QS_COMPONENT(SpinWheel)
public:
    // Phase 0..1 to turn fraction 0..1; one is picked per spin.
    std::vector<AnimationCurve> animationCurves;
    // The segments in order around the wheel; segment i rests under the pointer at anglePerItem x i.
    std::vector<SpinPart> SpinValues;
    std::vector<Ref<Text>> SpinPrizeTexts;
    Ref<GameObject> SpinToWin;
    Ref<GameObject> WinPrizeTab;
    Ref<Text> WinPrizeText;
    Ref<GameObject> WinBoardObject;
    Ref<TovikDailyReward> tovikDailyReward;
    // Hidden while the wheel turns.
    Ref<GameObject> ButtonsHolder;

    static constexpr float kSpinSeconds = 5.f;

    void Spin();
    void AddSpin() { m_spinning = false; }
    Routine SpinTheWheel(float time, float maxAngle);
    // Picks by weight: r in 1..total, the first segment whose running sum reaches r.
    static const SpinPart& GetRandomValue(const std::vector<SpinPart>& weightedValueList);

    // 1500 as "1,500"; 0 as the empty text.
    static std::string GroupedDigits(int value);

    bool spinning() const { return m_spinning; }
    float anglePerItem() const { return m_anglePerItem; }
    int itemNumber() const { return m_itemNumber; }
    // The wheel's angle about z, 0 to below 360 degrees.
    float currentAngle() const;

protected:
    void OnEnable() override;
    void Start() override;

private:
    bool m_spinning = false;
    float m_anglePerItem = 0.f;
    int m_randomTime = 6;
    int m_itemNumber = 0;
};

} // namespace qs
