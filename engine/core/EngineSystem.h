#pragma once
// A module that the engine steps at fixed points of the frame: input at the
// start, physics in each fixed step, navigation after Update, rendering in the
// render phase. Systems are owned by the engine.

namespace qs {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep(float dt) {}
    virtual void AfterUpdate(float dt) {}
    virtual void Render() {}
    virtual void EndFrame() {}
};

} // namespace qs
