#pragma once
// A line-drawing component kept for level content; it draws nothing of its own.

#include "engine/core/Engine.h"
#include "engine/view/LineRenderer.h"

namespace qs {

class TovikCustomLineRenderer : public Behaviour<TovikCustomLineRenderer> {
    QS_COMPONENT(TovikCustomLineRenderer)
public:
    Ref<LineRenderer> lr;

protected:
    void Start() override;
    void Update() override;
};

} // namespace qs
