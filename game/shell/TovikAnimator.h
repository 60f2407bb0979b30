#pragma once
// Plays scale, rotation and position tweens on its own object, relative to the pose the
// object had when the component was created. Enabling starts every tween from the
// beginning; disabling stops them and puts the object back in its rest pose.

#include "engine/core/AnimationCurve.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

#include <vector>

namespace qs {

class TovikAnimator : public Behaviour<TovikAnimator> {
    QS_COMPONENT(TovikAnimator)
public:
    enum class LoopType {
        // One pass from 0 to 1, then rest at 1.
        Linear = 0,
        // 0 to 1 and back to 0, then rest at 0.
        OneLoop = 1,
        // 0 to 1 to 0 and so on until the component is disabled.
        PingPong = 2,
    };

    struct AnimationData {
        bool Scale = false;
        bool Rotation = false;
        bool Position = false;
        LoopType loopType = LoopType::Linear;
        // Factors applied to DefaultScale at progress 0 and 1.
        float ScaleFrom = 1.f;
        float ScaleTo = 1.2f;
        // Euler offsets in degrees added to DefaultRotation.
        Vector3 RotationFrom{0.f};
        Vector3 RotationTo{0.f};
        // Local offsets added to DefaultPosition.
        Vector3 PositionFrom{0.f};
        Vector3 PositionTo{0.f};
        // Seconds of game time before the tween starts.
        float DelayInSeconds = 0.f;
        // Progress per second of game time.
        float Speed = 1.f;
        // Progress to blend factor, for scale and position only; rotation blends with progress.
        AnimationCurve curve = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    };

    std::vector<AnimationData> animationData;
    Vector3 DefaultScale{1.f};
    Vector3 DefaultRotation{0.f};
    Vector3 DefaultPosition{0.f};

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Routine PlayAnimation(AnimationData data);
    void ApplyPose(const AnimationData& data, float t);
    void Restore();
};

} // namespace qs
