#pragma once
// Lays the level HUD out in the room the level camera leaves above the arena's floor, so no counter
// covers a guard at the top wall: a second row under the counters when the ground above the floor
// is deep enough for it, else the health beside the pause button and the level's name in the kill
// counter's tab. The camera is never moved for it (recorded presses go through the camera), and it
// judges the room at the level's normal framing, so the zoom of a win does not rearrange the HUD.

#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiFactory.h"

#include <array>
#include <optional>
#include <vector>

namespace qs {

class RectTransform;

class HudLayout : public Behaviour<HudLayout> {
    QS_COMPONENT(HudLayout)
public:
    enum class Mode {
        // The counters on the top row, the health and the level's name on a row under them.
        TwoRows,
        // One row, wide: the health in a line between the pause button and the kill counter.
        Beside,
        // One row, narrow: the health's number over its bar in the same gap.
        Stacked,
    };
    static constexpr size_t kModes = 3;

    // Where one piece of the HUD goes in each mode (indexed by Mode), its font size when it is a text
    // (0 leaves it), and whether it shows.
    struct Piece {
        Ref<RectTransform> rect;
        std::array<UiRect, kModes> place;
        std::array<float, kModes> fontSize{};
        std::array<bool, kModes> shown{true, true, true};
    };
    std::vector<Piece> pieces;

    // The arena's floor, where guards may stand (x, z, width, depth in world units), and the ground
    // the camera is held to.
    Rect floor;
    Rect ground;
    // Half the height the level camera shows at its normal framing on a 9:16 screen.
    float normalHalfHeight = 15.f;
    // Canvas units below the safe area's top that the second row needs down to the floor.
    float twoRowsDepth = 280.f;
    // The least width of the safe area, in canvas units, that holds the health in a line on the top row.
    float besideWidth = 1440.f;

    Mode mode() const { return m_mode.value_or(Mode::TwoRows); }
    // Canvas units from the top of the safe area down to the floor's top edge at the normal framing
    // (negative when the floor reaches above the safe area).
    float roomAboveFloor() const;
    // The mode for the room above the floor and the safe area's width, both in canvas units.
    Mode ModeFor(float room, float safeWidth) const;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Refresh();
    void Apply(Mode mode);

    // What the room was last measured on: the screen, its insets and the camera's viewport.
    struct ScreenKey {
        glm::vec2 size;
        ScreenInsets insets;
        Rect viewport;
        bool operator==(const ScreenKey& o) const {
            return size == o.size && insets == o.insets && viewport.x == o.viewport.x &&
                   viewport.y == o.viewport.y && viewport.width == o.viewport.width &&
                   viewport.height == o.viewport.height;
        }
    };
    static ScreenKey CurrentScreen();
    std::optional<Mode> m_mode;
    std::optional<ScreenKey> m_key;
};

} // namespace qs
