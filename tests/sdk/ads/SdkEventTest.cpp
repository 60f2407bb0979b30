/*
 * Checks how SdkEvent and SdkCallback tie a listener to an Object that may die first, and how
 * AdSdks picks the network in use. A listener with an owner is skipped once that owner is
 * destroyed; one without an owner has no such condition. AdSdks uses what the current Services
 * hold and otherwise falls back to null networks, which accept calls but never answer or have an
 * ad. The last test covers AdMob value types.
 */
#include "sdk/ads/SdkEvent.h"
#include "engine/core/Engine.h"
#include "sdk/ads/AdSdks.h"
#include "sdk/ads/NullAdmobSdk.h"
#include "sdk/ads/NullAppLovinSdk.h"

#include <gtest/gtest.h>

#include <memory>

namespace qs {
namespace {

struct Owner : Object {};

TEST(SdkEventTest, ListenersWhoseOwnerIsGoneAreDroppedAndTheRestCalledInOrder) {
    SdkEvent<int> event;
    std::vector<std::string> calls;
    auto gone = std::make_unique<Owner>();
    Owner kept;
    event.Subscribe(gone.get(), [&](int v) { calls.push_back("gone " + std::to_string(v)); });
    event.Subscribe(&kept, [&](int v) { calls.push_back("kept " + std::to_string(v)); });
    event.Subscribe([&](int v) { calls.push_back("free " + std::to_string(v)); });
    EXPECT_EQ(event.count(), 3);
    gone.reset();
    // The count falls as soon as the owner dies, with no Raise in between.
    EXPECT_EQ(event.count(), 2);
    event.Raise(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept 7", "free 7"}));
}

TEST(SdkEventTest, UnsubscribeAndSubscribeWhileRaisingTakeEffectNextTime) {
    SdkEvent<> event;
    int first = 0, late = 0;
    // Declared before Subscribe and captured by reference, because the listener needs the id that
    // Subscribe has yet to return.
    int id = 0;
    id = event.Subscribe([&] {
        ++first;
        event.Unsubscribe(id);
        event.Subscribe([&] { ++late; });
    });
    // During this raise the listener removes itself and adds another, which runs from the second
    // raise on.
    event.Raise();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 0);
    event.Raise();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 1);
}

TEST(SdkEventTest, CallbackRunsOnlyWhileItsOwnerLives) {
    int calls = 0;
    auto owner = std::make_unique<Owner>();
    SdkCallback<int> owned([&](int v) { calls += v; }, owner.get());
    SdkCallback<int> free([&](int v) { calls += 10 * v; });
    EXPECT_TRUE(owned.Call(1));
    owner.reset();
    EXPECT_FALSE(owned.Call(1));
    EXPECT_TRUE(free.Call(1));
    // The owned call added 1 while its owner lived and the free one added 10 * 1; the call after
    // the reset added nothing.
    EXPECT_EQ(calls, 11);
    EXPECT_FALSE(SdkCallback<int>().Call(1));
}

TEST(AdSdksTest, NullNetworksAcceptEverythingAndNeverHaveAnAd) {
    Engine engine;
    AppLovinSdk& appLovin = AdSdks::appLovin();
    appLovin.SetSdkKey("key");
    appLovin.InitializeSdk();
    appLovin.LoadRewardedAd("0123456789abcdef");
    appLovin.ShowRewardedAd("0123456789abcdef");
    EXPECT_FALSE(appLovin.IsInitialized());
    EXPECT_FALSE(appLovin.IsRewardedAdReady("0123456789abcdef"));

    AdmobSdk& admob = AdSdks::admob();
    bool answered = false;
    admob.Initialize([&](AdmobInitializationStatus) { answered = true; });
    admob.LoadRewardedAd(
        "ca-app-pub-0000000000000000/0000000000", {},
        [&](std::shared_ptr<AdmobRewarded>, std::optional<AdmobAdError>) { answered = true; });
    EXPECT_FALSE(answered);
    auto view = admob.CreateBannerView("id", AdmobAdSize::Banner(), AdmobPosition::Bottom);
    view->Hide();
    view->SetPosition(AdmobPosition::TopLeft);
    // The null view remembers its hidden flag and position, though it never loads.
    EXPECT_TRUE(view->hidden());
    EXPECT_EQ(view->position(), AdmobPosition::TopLeft);
    EXPECT_FALSE(view->loaded());

    NullAppLovinSdk otherAppLovin;
    NullAdmobSdk otherAdmob;
    // Borrow leaves ownership with the test's local objects. Providing nullptr below removes them
    // again and brings the fallback back.
    Services::Current().Borrow<AppLovinSdk>(otherAppLovin);
    Services::Current().Borrow<AdmobSdk>(otherAdmob);
    EXPECT_EQ(&AdSdks::appLovin(), &otherAppLovin);
    Services::Current().Provide<AppLovinSdk>(nullptr);
    Services::Current().Provide<AdmobSdk>(nullptr);
    EXPECT_NE(&AdSdks::appLovin(), &otherAppLovin);
    // Borrowed once more so that the check inside the block means something: a new Engine does not
    // take over the services set before it.
    Services::Current().Borrow<AppLovinSdk>(otherAppLovin);
    Services::Current().Borrow<AdmobSdk>(otherAdmob);
    {
        Engine fresh;
        EXPECT_NE(&AdSdks::appLovin(), &otherAppLovin);
    }
}

TEST(AdmobTypesTest, AdaptiveSizeSpansTheWidthWithABannerHeight) {
    AdmobAdSize full = AnchoredAdaptiveSizeFor(AdmobAdSize::kFullWidth);
    EXPECT_EQ(full.width, 360);
    EXPECT_TRUE(full.adaptive);
    EXPECT_GE(full.height, 50);
    EXPECT_LE(full.height, 90);
    // Narrow and wide widths end at the two limits: 100 gives a height of 50 and 2000 gives 90.
    EXPECT_EQ(AnchoredAdaptiveSizeFor(100).height, 50);
    EXPECT_EQ(AnchoredAdaptiveSizeFor(2000).height, 90);
    EXPECT_EQ((AdmobAdError{3, "d", "No fill"}.ToString()), "code 3: No fill");
    EXPECT_EQ(AdmobResponseInfo{}.ToString(), "");
}

} // namespace
} // namespace qs
