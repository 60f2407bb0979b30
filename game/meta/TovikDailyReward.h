#pragma once
// The daily allowance of the prize wheel: the free spin button on first use and
// again 24 hours after the last spin, otherwise the button that grants a spin after
// a rewarded ad. The moment is kept in "DateTimePref".

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

#include <chrono>
#include <optional>
#include <string_view>

namespace qs {

class TovikDailyReward : public Behaviour<TovikDailyReward> {
    QS_COMPONENT(TovikDailyReward)
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // The stored moment, as last read from the store.
    std::optional<TimePoint> dateTime;
    Ref<Button> SpinBtn;
    Ref<Button> SpinAdBtn;
    static constexpr std::string_view DateTimePref = "DateTimePref";

    // Uses up the free spin now.
    void GetReward();
    // The ad's payout: back-dates the moment by a day so the free spin shows at once.
    void AddSpin();
    // Shows exactly one of the two buttons.
    void Refresh();

    // The platform's current moment into "DateTimePref".
    static void SaveTime();
    // The current moment minus one day.
    static void AddSpinSaveTime();
    // Nothing when the key is absent or does not hold a decimal 64-bit integer; a moment beyond
    // the system clock reads as the clock's end on its side.
    static std::optional<TimePoint> GetSavedTime();

protected:
    void Awake() override;
    void Start() override { Refresh(); }

private:
    void CheckForDailyReward();
    void GiveReward();
};

} // namespace qs
