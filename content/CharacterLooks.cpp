/*
 * Creates the animator controllers for the character looks once, on first use, and shares those
 * instances with every object that asks for them. AddCharacterLook gives an object its look by
 * filling an empty controller slot on its Animator and attaching a model with the same index.
 */
#include "content/CharacterLooks.h"

#include "engine/view/CharacterModel.h"

#include <string>

namespace qs::CharacterLooks {

const std::vector<AnimatorControllerPtr>& Controllers() {
    static const std::vector<AnimatorControllerPtr> controllers = [] {
        static const char* names[kPlayableCount] = {"Shade", "Viper", "Ember", "Frost",
                                                    "Jade",  "Onyx",  "Dune",  "Nova"};
        std::vector<AnimatorControllerPtr> list;
        for (int i = 0; i < kPlayableCount; ++i)
            list.push_back(std::make_shared<AnimatorController>(AnimatorController{names[i], i}));
        return list;
    }();
    return controllers;
}

AnimatorControllerPtr Guard() {
    static const AnimatorControllerPtr guard =
        std::make_shared<AnimatorController>(AnimatorController{"Guard", kGuardLook});
    return guard;
}

} // namespace qs::CharacterLooks

namespace qs {

// Add the Animator before this call if it is to receive a controller; one already set is kept. A
// look other than kGuardLook is used directly as an index, so it must be 0 to 7.
void AddCharacterLook(GameObject& object, int look) {
    if (auto* animator = object.GetComponent<Animator>(); animator && !animator->runtimeAnimatorController)
        animator->runtimeAnimatorController = look == CharacterLooks::kGuardLook
                                                  ? CharacterLooks::Guard()
                                                  : CharacterLooks::Controllers()[look];
    object.AddComponent<CharacterModel>().look = look;
}

} // namespace qs
