# The progress store's accessors; the game's own CMakeLists includes this file.
qs_add_library(qs_game_progress
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/GameDataPrefs.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MissionsPrefs.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PlayerSelectionPrefs.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SoundManagerPrefs.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DateTimePref.cpp
    LIBS qs_storage)
