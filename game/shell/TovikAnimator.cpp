/*
 * Runs one coroutine for each entry of animationData, all writing to the same transform relative
 * to the pose that Awake recorded. OnEnable starts them; OnDisable and OnDestroy stop them and
 * restore that pose. Where two entries drive the same channel, the later write in a frame stays.
 */
#include "game/shell/TovikAnimator.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace qs {

void TovikAnimator::Awake() {
    const Transform& t = transform();
    DefaultScale = t.localScale();
    DefaultRotation = Math::EulerAngles(t.localRotation());
    DefaultPosition = t.localPosition();
}

void TovikAnimator::OnEnable() {
    for (const AnimationData& data : animationData)
        StartCoroutine(PlayAnimation(data));
}

void TovikAnimator::OnDisable() {
    // The tweens stop first, so that none can write a pose after the restore.
    StopAllCoroutines();
    Restore();
}

void TovikAnimator::OnDestroy() {
    StopAllCoroutines();
    Restore();
}

void TovikAnimator::Restore() {
    Transform& t = transform();
    t.SetLocalScale(DefaultScale);
    t.SetLocalRotation(Math::Euler(DefaultRotation));
    t.SetLocalPosition(DefaultPosition);
}

void TovikAnimator::ApplyPose(const AnimationData& data, float t) {
    Transform& tr = transform();
    // The clamp cuts off curves that overshoot. With factors 1 and 1.2, a curve value of 0.5
    // scales by 1.1.
    float c = Math::Clamp01(data.curve.Evaluate(t));
    if (data.Scale)
        tr.SetLocalScale(DefaultScale * (data.ScaleFrom + (data.ScaleTo - data.ScaleFrom) * c));
    if (data.Rotation) {
        Quaternion from = Math::Euler(DefaultRotation + data.RotationFrom);
        Quaternion to = Math::Euler(DefaultRotation + data.RotationTo);
        // Blend along the shorter way round, then normalise.
        if (glm::dot(from, to) < 0.f)
            to = -to;
        float k = Math::Clamp01(t);
        tr.SetLocalRotation(glm::normalize(from * (1.f - k) + to * k));
    }
    if (data.Position)
        tr.SetLocalPosition(DefaultPosition + data.PositionFrom + (data.PositionTo - data.PositionFrom) * c);
}

// The entry is taken by value, so the running tween keeps its own copy when the list changes.
Routine TovikAnimator::PlayAnimation(AnimationData data) {
    co_await Seconds(data.DelayInSeconds);
    float t = 0.f;
    float target = 1.f;
    bool done = false;
    bool singleLoop = false;
    for (;;) {
        ApplyPose(data, t);
        if (done) {
            co_await NextFrame();
            co_return;
        }
        if (data.loopType == LoopType::Linear && t >= 1.f) {
            // The next frame shows the end pose once more and ends.
            done = true;
        } else {
            if (data.loopType == LoopType::OneLoop)
                singleLoop = true;
            float step = Time::deltaTime() * data.Speed;
            // The last step lands exactly on the target, which the tests below rely on to turn
            // round. With a step of 0.3, progress runs 0, 0.3, 0.6, 0.9, 1 and then back to 0.7.
            t = std::abs(target - t) <= step ? target : t + (target > t ? step : -step);
            if (t >= 1.f)
                target = 0.f;
            if (t <= 0.f) {
                target = 1.f;
                if (singleLoop)
                    done = true;
            }
        }
        co_await NextFrame();
    }
}

} // namespace qs
