// The app's pause and resume reach AppLovin's pause hook: going to the background shows nothing,
// and coming back shows the AppLovin app-open ad when one is ready, once, and nothing when none is.

#include "AdsFixture.h"
#include "engine/platform/AppLifecycle.h"

namespace qs {
namespace {

class AdsPauseTest : public AdsFixture {};

TEST_F(AdsPauseTest, ComingBackShowsTheReadyAppLovinAppOpenAd) {
    struct Case {
        const char* name;
        bool ready;
    } cases[] = {{"an app-open ad ready", true}, {"none ready", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Boot();
        handler->LoadAppLovinOpenAppAd();
        Frames(1);
        if (c.ready) {
            net().CompleteAll(AdNetwork::AppLovin, AdFormat::AppOpen);
            Frames(1);
        }
        ASSERT_FALSE(net().presenting());

        AppLifecycle::EnterBackground();
        Frames(2);
        EXPECT_FALSE(net().presenting());
        AppLifecycle::EnterForeground();
        Frames(1);
        ASSERT_EQ(net().presenting(), c.ready);
        if (c.ready) {
            EXPECT_EQ(net().presentation()->network, AdNetwork::AppLovin);
            EXPECT_EQ(net().presentation()->format, AdFormat::AppOpen);
        }
        // The platform saying it again changes nothing.
        AppLifecycle::EnterForeground();
        Frames(1);
        EXPECT_EQ(net().presenting(), c.ready);
    }
}

} // namespace
} // namespace qs
