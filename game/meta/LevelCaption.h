#pragma once
// Shows what another text says as a player reads it on a button: a bare level number becomes
// "LEVEL 3", anything else ("Tutorial") is shown as it is. The source text keeps its own words,
// for the code that writes it and the code that reads it back; only its caption is drawn.

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

#include <string>

namespace qs {

class LevelCaption : public Behaviour<LevelCaption> {
    QS_COMPONENT(LevelCaption)
public:
    Ref<Text> source;
    Ref<Text> caption;
    std::string prefix = "LEVEL ";

    // The caption for a source text: the prefix before a bare decimal number, else the text itself.
    static std::string CaptionFor(const std::string& text, const std::string& prefix);

protected:
    void LateUpdate() override;
};

} // namespace qs
