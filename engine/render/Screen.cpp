/*
 * Reads and writes the screen size through the current engine's services and keeps no copy here,
 * so switching engines switches the size.
 */
#include "engine/render/Screen.h"

#include "engine/core/Services.h"

namespace qs {

glm::vec2 Screen::size() {
    return Services::Current().screenSize();
}

void Screen::SetSize(glm::vec2 size) {
    if (size.x > 0.f && size.y > 0.f)
        Services::Current().SetScreenSize(size);
}

bool Screen::Contains(glm::vec2 point) {
    glm::vec2 s = size();
    return point.x >= 0.f && point.y >= 0.f && point.x < s.x && point.y < s.y;
}

glm::vec2 Screen::FromReference(glm::vec2 point) {
    // Each axis scales separately: on a 1080 x 960 screen, (270, 480) becomes (540, 480).
    return point * (size() / kReferenceSize);
}

} // namespace qs
