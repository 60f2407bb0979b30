#pragma once
// Mouse events put into SDL's queue as the window system would deliver them, at window points,
// for the window tests that play the game with a real mouse.

#include <SDL.h>
#include <glm/vec2.hpp>
#include <gtest/gtest.h>

namespace qs::test {

inline void PushMouse(Uint32 type, glm::ivec2 window) {
    SDL_Event e{};
    e.type = type;
    Uint32 id = SDL_GL_GetCurrentWindow() ? SDL_GetWindowID(SDL_GL_GetCurrentWindow()) : 0;
    if (type == SDL_MOUSEMOTION) {
        e.motion.timestamp = SDL_GetTicks();
        e.motion.windowID = id;
        e.motion.x = window.x;
        e.motion.y = window.y;
    } else {
        e.button.timestamp = SDL_GetTicks();
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = window.x;
        e.button.y = window.y;
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

} // namespace qs::test
