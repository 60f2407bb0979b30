#pragma once
// Where a banner or a medium rectangle goes on the screen. The numbers are kept
// in scene content, so they never change. The ad service maps them onto each
// network's own positions.

namespace qs {

enum class BannerPosition { Top = 0, TopLeft = 1, TopRight = 2, Bottom = 3, BottomLeft = 4, BottomRight = 5 };

enum class MRECPosition { Top = 0, TopLeft = 1, TopRight = 2, Bottom = 3, BottomLeft = 4, BottomRight = 5 };

} // namespace qs
