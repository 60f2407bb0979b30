#pragma once
// A character's head-and-shoulders picture for the menus, drawn from the same look
// table as the character models in the levels: body, skin, headwear and prop colours.
// The look follows `look`, or the sprite name "Character<N>" of a source image, so a
// panel that swaps a picture by name shows the matching character.

#include "engine/core/Engine.h"
#include "engine/ui/UiFactory.h"

#include <array>
#include <string>

namespace qs {

class CharacterPortrait : public Behaviour<CharacterPortrait> {
    QS_COMPONENT(CharacterPortrait)
public:
    int look = 0;
    // When set, its sprite name "Character<N>" picks the look.
    Ref<UiImage> source;
    // When set, the look is the character the levels use ("SelectedPlayer"), as it changes.
    bool followsSelection = false;

    // The portrait's parts, in drawing order: what sits behind the body, the body, the head and what sits in
    // front.
    Ref<UiImage> body;
    Ref<UiImage> head;
    std::array<Ref<GameObject>, 8> headwear;
    std::array<Ref<GameObject>, 6> props;

    // A portrait drawn `size` canvas units square, centred in `rect`.
    static CharacterPortrait& Create(Engine& engine, GameObject& parent, std::string name, const UiRect& rect,
                                     float size, int look);
    // "Character<N>" for look N.
    static std::string SpriteName(int look);

    void Apply();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    int m_applied = -1;
};

} // namespace qs
