/*
 * Runs the prize wheel: Spin stamps the daily moment, picks a segment by weight, starts the turn
 * and pays the prize, all in one call. The coroutine only plays out a result already fixed in
 * m_itemNumber, then shows the prize and brings the buttons back. m_spinning blocks a second spin
 * until the turn ends.
 */
#include "game/meta/SpinWheel.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/storage/StoreTransaction.h"
#include "game/meta/TovikDailyReward.h"
#include "game/progress/GameCurrency.h"

#include <cmath>

namespace qs {

namespace {

constexpr int kSource = 1;

void Show(Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get())
        o->SetActive(shown);
}

} // namespace

void SpinWheel::Start() {
    m_spinning = false;
    int n = static_cast<int>(SpinValues.size());
    // Whole degrees per segment: 45 for 8 segments, 51 for 7.
    m_anglePerItem = n > 0 ? static_cast<float>(360 / n) : 0.f;
    for (int i = 0; i < n && i < static_cast<int>(SpinPrizeTexts.size()); ++i)
        if (Text* t = SpinPrizeTexts[i].get())
            t->text = std::to_string(SpinValues[i].prize);
}

void SpinWheel::OnEnable() {
    Show(ButtonsHolder, true);
    Show(SpinToWin, true);
    Show(WinPrizeTab, false);
}

float SpinWheel::currentAngle() const {
    return Math::EulerAngles(transform().localRotation()).z;
}

// The list must not be empty. The result refers into the list itself, which Spin relies on to work
// out the index.
const SpinPart& SpinWheel::GetRandomValue(const std::vector<SpinPart>& weightedValueList) {
    int total = 0;
    for (const SpinPart& part : weightedValueList)
        total += part.weight;
    // The upper end is exclusive, hence total + 1. With weights 10, 0 and 30, r from 1 to 10 takes
    // the first segment and 11 to 40 the third; the 0 never moves the sum up to r.
    int r = Random::Range(1, total + 1);
    int sum = 0;
    for (const SpinPart& part : weightedValueList) {
        sum += part.weight;
        if (sum >= r)
            return part;
    }
    // Weights that sum to less than 1 leave nothing to pick; the first segment stands in.
    Log::Error("spin: the wheel's weights sum to {}, not at least 1; the first segment wins", total);
    return weightedValueList.front();
}

std::string SpinWheel::GroupedDigits(int value) {
    if (value == 0)
        return {};
    // Widened first, because the smallest int has no positive counterpart in int.
    std::string digits = std::to_string(std::abs(static_cast<long long>(value)));
    std::string out;
    // Digits before the first comma: 1234567 has 7 % 3 = 1, so commas go before digits 1 and 4,
    // giving 1,234,567. For 250000 it is 0, and the i > 0 test keeps a comma off the front.
    int lead = static_cast<int>(digits.size()) % 3;
    for (int i = 0; i < static_cast<int>(digits.size()); ++i) {
        if (i > 0 && (i - lead) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

void SpinWheel::Spin() {
    if (m_spinning || SpinValues.empty())
        return;
    // The free spin is used up only together with its prize.
    StoreTransaction saving("a spin");
    // Saved before Refresh, which reads this moment to choose between the free and the ad button.
    TovikDailyReward::SaveTime();
    if (TovikDailyReward* daily = tovikDailyReward.get())
        daily->Refresh();
    m_randomTime = Random::Range(6, 7);
    const SpinPart& won = GetRandomValue(SpinValues);
    m_itemNumber = static_cast<int>(&won - SpinValues.data());
    // For segment 3 of 8 with 6 turns the end angle is 45 * 3 + 6 * 360 = 2295 degrees, which
    // rests at 135.
    StartCoroutine(SpinTheWheel(kSpinSeconds, m_anglePerItem * m_itemNumber + m_randomTime * 360.f));
    GameCurrency::AddCurrency(SpinValues[m_itemNumber].prize, "Spin", "0", kSource);
}

Routine SpinWheel::SpinTheWheel(float time, float maxAngle) {
    Show(ButtonsHolder, false);
    m_spinning = true;
    if (Trace::enabled())
        Trace::Emit("wheel", {{"turning", true}});
    float elapsed = 0.f;
    float start = currentAngle();
    // Measured from where the wheel stands, so the turn ends at maxAngle itself: from 135 to 2295
    // it covers 2160.
    float delta = maxAngle - start;
    int curves = static_cast<int>(animationCurves.size());
    int curveIndex = Random::Range(0, curves);
    static const AnimationCurve kLinear = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    // Held by reference across frames, so animationCurves must not change during a turn.
    const AnimationCurve& curve = curves > 0 ? animationCurves[curveIndex] : kLinear;
    Transform& wheel = transform();
    while (elapsed < time) {
        wheel.SetLocalRotation(Math::Euler(0.f, 0.f, start + delta * curve.Evaluate(elapsed / time)));
        elapsed += Time::deltaTime();
        co_await NextFrame();
    }
    // The loop ends without drawing phase 1, so the exact end angle is set here, whatever the
    // curve's last value.
    wheel.SetLocalRotation(Math::Euler(0.f, 0.f, start + delta));
    if (Text* t = WinPrizeText.get())
        t->text = GroupedDigits(SpinValues[m_itemNumber].prize);
    Show(WinBoardObject, true);
    m_spinning = false;
    if (Trace::enabled())
        Trace::Emit("wheel", {{"turning", false}});
    Show(ButtonsHolder, true);
    Show(SpinToWin, false);
    Show(WinPrizeTab, true);
}

} // namespace qs
