# The game's input map; game/CMakeLists.txt and the player tests include this file.
qs_add_library(qs_game_gameinputs SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameInputs.cpp LIBS qs_input)
