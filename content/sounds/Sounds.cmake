# The game's synthesised sound bank; content's CMakeLists includes this file.
qs_add_library(qs_content_sounds
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SoundBank.cpp ${CMAKE_CURRENT_LIST_DIR}/StealthGroove.cpp
            ${CMAKE_CURRENT_LIST_DIR}/NightPatrol.cpp
    LIBS qs_audio qs_log Threads::Threads)
