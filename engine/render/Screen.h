#pragma once
// The game screen: the whole drawable the world and the UI are drawn into, in pixels from the
// bottom-left, of any shape. The current engine holds its size, its insets and its density
// (Services), so the camera's rays, the UI's layout and hit test and a script's points all use the
// same screen. The window loop sets the size as the window changes; headless it is the reference
// size unless the run asks for another (--screen).
//
// The reference screen is the 9:16 portrait the game was designed on: script points and the
// camera's sizes are given on it. On another shape it is scaled uniformly to fit inside the screen
// and centred, so a point keeps its place relative to the screen's centre and the world.

#include "engine/core/Services.h"
#include "engine/render/RenderFrame.h"

#include <glm/vec2.hpp>

namespace qs {

// Screen pixels a notch, rounded corners or a gesture bar cover at each edge.
struct ScreenInsets {
    float top = 0.f;
    float bottom = 0.f;
    float left = 0.f;
    float right = 0.f;
    bool operator==(const ScreenInsets&) const = default;
};

class Screen {
public:
    // The screen the game is laid out for, and the headless screen.
    static constexpr glm::vec2 kReferenceSize = Services::kReferenceScreenSize;
    // A desktop monitor's density, taken where the device reports none. A density-independent
    // pixel (dp) is 1/160 inch whatever the density, as on Android.
    static constexpr float kDefaultDpi = 96.f;
    static constexpr float kDpPerInch = 160.f;
    // The smallest side of anything the player taps.
    static constexpr float kMinTapDp = 48.f;

    static glm::vec2 size();
    // [Limit: both sides > 0; anything else is ignored]
    static void SetSize(glm::vec2 size);

    static ScreenInsets insets();
    // Negative insets count as 0.
    static void SetInsets(ScreenInsets insets);
    // The part of the screen no inset covers, in pixels from the bottom-left; insets that would
    // leave less than half of a side are scaled down to leave half.
    static Rect SafeRect();

    static float dpi();
    // [Limit: dpi > 0; anything else is ignored]
    static void SetDpi(float dpi);
    static float DpToPixels(float dp);

    // Whether a point lies on the screen; points beyond its edges do not.
    static bool Contains(glm::vec2 point);

    // Pixels of this screen per pixel of the reference screen fitted inside it.
    static float ReferenceScale();
    // A point given on the reference screen, on the screen as it is now.
    static glm::vec2 FromReference(glm::vec2 point);
    // A point given on a screen of size `from`, at the same place relative to the centre and the
    // world on the screen as it is now. [Limit: both sides of `from` > 0]
    static glm::vec2 FromScreenOfSize(glm::vec2 point, glm::vec2 from);
    // The other way: a point on the screen as it is now, on a screen of size `to`.
    static glm::vec2 ToScreenOfSize(glm::vec2 point, glm::vec2 to);
    // What the camera's orthographic size, given for the reference shape, is multiplied by on this
    // screen: 1 on the reference shape and wider ones, more on narrower ones, so the reference
    // screen's width of the world stays in view.
    static float CameraSizeScale();
};

} // namespace qs
