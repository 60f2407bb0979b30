#pragma once
// The level's pause panel: a card over the dimmed, stopped level with the resume and menu
// buttons and the music and sound switches (the same settings as the menu's).

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace qs {

struct PausePanelParts {
    GameObject* panel = nullptr;
    Button* resume = nullptr;
    Button* menu = nullptr;
    Toggle* music = nullptr;
    Toggle* effects = nullptr;
};

PausePanelParts BuildPausePanel(Engine& engine, GameObject& canvas);

} // namespace qs
