#pragma once
// The Firebase front: one instance for the whole run, surviving scene changes. Every
// event is sent only once Firebase has been initialised in this run (fbStatus);
// before that it is dropped, not queued.

#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/EngineRef.h"

#include <string>

namespace qs {

class FBAnalytics : public Behaviour<FBAnalytics> {
    QS_COMPONENT(FBAnalytics)
public:
    // True once Firebase has been initialised in this run; per engine.
    static inline EngineLocal<bool> fbStatus;

    // The live front, or nullptr.
    static FBAnalytics* Instance() { return s_instance.get(); }

    void LevelStart(const std::string& levelD);
    void LevelComplete(const std::string& levelD);
    void LevelFail(const std::string& levelD);
    void FirstOpen();
    void BannerAdImpression();
    void InterstialAdImpression();
    void RewardedAdImpression();
    void MRECAdImpression();
    void AppOpenAdImpression();

protected:
    void Awake() override;

private:
    static inline EngineRef<FBAnalytics> s_instance;
};

} // namespace qs
