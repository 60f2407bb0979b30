#pragma once
// Shows a mark (a padlock, a tick) while an image wears one named look, so a panel that
// swaps button looks by name gets its overlays for free.

#include "engine/core/Engine.h"
#include "engine/ui/UiImage.h"

#include <string>

namespace qs {

class SpriteMark : public Behaviour<SpriteMark> {
    QS_COMPONENT(SpriteMark)
public:
    Ref<UiImage> source;
    std::string sprite;
    Ref<GameObject> mark;

protected:
    void LateUpdate() override {
        UiImage* image = source.get();
        GameObject* m = mark.get();
        if (image && m) {
            bool shown = image->sprite == sprite;
            if (m->activeSelf() != shown)
                m->SetActive(shown);
        }
    }
};

} // namespace qs
