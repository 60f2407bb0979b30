#pragma once
// Draws a prize wheel's segments at the wheel's current angle. The UI draws no rotated
// shapes, so the face is stacked discs filled clockwise from the top, one more than there
// are segments, whose fill amounts follow the segment edges as the wheel turns; the prize
// labels ride on a circle at the segment centres.
//
// Segment i rests under the pointer at the top when the wheel's z angle is 360/n x i: at
// rest it sits 360/n x i degrees clockwise from the top, and a positive angle turns the
// wheel counter-clockwise.

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

#include <vector>

namespace qs {

class WheelFace : public Behaviour<WheelFace> {
    QS_COMPONENT(WheelFace)
public:
    // One colour per segment.
    std::vector<glm::vec4> colors;
    // colors.size() + 1 radially filled discs, each showing one wedge of the face: a segment, and for
    // the segment that crosses the top, its two parts either side of it.
    std::vector<Ref<UiImage>> layers;
    // One per segment, moved to the segment's centre at `labelRadius` canvas units.
    std::vector<Ref<RectTransform>> labels;
    float labelRadius = 300.f;

    // The wheel's angle in degrees; read from this object's z rotation.
    float angle() const;
    void Redraw();

protected:
    void LateUpdate() override { Redraw(); }

private:
    std::vector<std::pair<float, int>> m_edges;
};

} // namespace qs
