#include "game/meta/TovikDailyReward.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/storage/Prefs.h"
#include "game/ads/AdManager.h"
#include "game/progress/DateTimePref.h"

namespace qs {

namespace {

constexpr auto kDay = std::chrono::hours(24);

void Show(Ref<Button>& button, bool shown) {
    if (Button* b = button.get())
        b->gameObject().SetActive(shown);
}

} // namespace

void TovikDailyReward::Awake() {
    if (Button* ad = SpinAdBtn.get())
        ad->onClick.AddListener([self = Ref<TovikDailyReward>(this)] {
            // The payout goes through the Ref again when the reward arrives, and does nothing if
            // the component is gone by then.
            AdManager::ShowRewarded(
                [self] {
                    if (TovikDailyReward* reward = self.get())
                        reward->AddSpin();
                },
                self.get());
        });
}

void TovikDailyReward::SaveTime() {
    Prefs::SetString(DateTimePref, DateTimePref::Encode(Application::Now()));
}

void TovikDailyReward::AddSpinSaveTime() {
    Prefs::SetString(DateTimePref, DateTimePref::Encode(Application::Now() - kDay));
}

std::optional<TovikDailyReward::TimePoint> TovikDailyReward::GetSavedTime() {
    if (!Prefs::HasKey(DateTimePref))
        return std::nullopt;
    std::string text = Prefs::GetString(DateTimePref);
    auto moment = DateTimePref::DecodeClampedTimePoint(text);
    if (!moment)
        Log::Error("spin: \"{}\" holds \"{}\", which is not a saved moment; the free spin is offered",
                   DateTimePref, text.substr(0, 40));
    return moment;
}

void TovikDailyReward::GetReward() {
    SaveTime();
    Refresh();
}

void TovikDailyReward::AddSpin() {
    AddSpinSaveTime();
    Refresh();
}

void TovikDailyReward::Refresh() {
    // The ad button is the starting state; CheckForDailyReward leaves it in place when less than a
    // day has passed, and GiveReward swaps the two.
    Show(SpinAdBtn, true);
    Show(SpinBtn, false);
    if (!Prefs::HasKey(DateTimePref))
        GiveReward();
    else
        CheckForDailyReward();
}

void TovikDailyReward::CheckForDailyReward() {
    dateTime = GetSavedTime();
    // Text that is not a saved moment counts as no moment; the next spin writes a good one.
    if (!dateTime) {
        GiveReward();
        return;
    }
    // At least one whole day since the moment; one in the future, however far, gives no free spin.
    // Compared as moments, so a moment at either end of the clock cannot overflow a span.
    if (*dateTime <= Application::Now() - kDay)
        GiveReward();
}

void TovikDailyReward::GiveReward() {
    Show(SpinAdBtn, false);
    Show(SpinBtn, true);
}

} // namespace qs
