/*
 * Copies one text into another each frame, with the prefix added to bare numbers, and waits while
 * either text is unset.
 */
#include "game/meta/LevelCaption.h"

#include <algorithm>
#include <cctype>

namespace qs {

std::string LevelCaption::CaptionFor(const std::string& text, const std::string& prefix) {
    // The empty check is needed because all_of is true for an empty range, which would caption an
    // empty text with the prefix alone.
    bool number = !text.empty() &&
                  std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    return number ? prefix + text : text;
}

void LevelCaption::LateUpdate() {
    Text* from = source.get();
    Text* to = caption.get();
    if (!from || !to)
        return;
    std::string shown = CaptionFor(from->text, prefix);
    if (to->text != shown)
        to->text = shown;
}

} // namespace qs
