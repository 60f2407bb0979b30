/*
 * Turns each game event into one Firebase LogEvent call, provided fbStatus is set. Level events
 * carry their text in the "ID" parameter, and the others send the name alone. The first Awake
 * claims the shared instance that callers reach through Instance().
 */
#include "game/analytics/FBAnalytics.h"

#include "sdk/analytics/FirebaseSdk.h"

namespace qs {

namespace {

void Send(const std::string& name) {
    if (*FBAnalytics::fbStatus)
        Services::Current().Get<FirebaseSdk>().LogEvent(name);
}

void SendWithId(const std::string& name, const std::string& id) {
    if (*FBAnalytics::fbStatus)
        Services::Current().Get<FirebaseSdk>().LogEvent(name, "ID", id);
}

} // namespace

void FBAnalytics::Awake() {
    // A second copy, for example from a scene loaded again, destroys its whole game object and
    // leaves the first one registered. It returns before the lines below, which would otherwise
    // make it the instance.
    if (FBAnalytics* live = s_instance.get(); live && live != this) {
        gameObject().engine().Destroy(gameObject());
        return;
    }
    s_instance = this;
    gameObject().engine().DontDestroyOnLoad(gameObject());
}

void FBAnalytics::LevelStart(const std::string& levelD) {
    SendWithId("level_start", levelD);
}
void FBAnalytics::LevelComplete(const std::string& levelD) {
    SendWithId("level_complete", levelD);
}
void FBAnalytics::LevelFail(const std::string& levelD) {
    SendWithId("level_failed", levelD);
}
void FBAnalytics::FirstOpen() {
    Send("first_open");
}
void FBAnalytics::BannerAdImpression() {
    Send("banner_ad_impression");
}
void FBAnalytics::InterstialAdImpression() {
    Send("interstitial_ad_impression");
}
void FBAnalytics::RewardedAdImpression() {
    Send("rewarded_ad_impression");
}
void FBAnalytics::MRECAdImpression() {
    Send("mrec_ad_impression");
}
void FBAnalytics::AppOpenAdImpression() {
    Send("app_open_ad_impression");
}

} // namespace qs
