#pragma once
// Which characters are owned, which one the levels use and which one was last offered for trying.

#include "engine/core/EngineEvent.h"

#include <string_view>

namespace qs {

class PlayerSelectionPrefs {
public:
    static constexpr std::string_view TotalPlayerPlayerUnlock = "TotalPlayerPlayerUnlock";
    static constexpr std::string_view SelectedPlayer = "SelectedPlayer";
    static constexpr std::string_view TryPlayer = "TryPlayer";

    // Indices are not checked against the content; callers need as many entries as they reach.
    static int GetSelectedPlayer();
    static void SetSelectedPlayer(int playerNumber);
    // Fired after every SetSelectedPlayer, so what shows the selection need not read the store.
    static inline EngineEvent<> OnSelectedPlayerChanged;

    // Characters 0 up to this index are owned.
    static int TotalPlayerUnlock();
    static void IncreamentTotalPlayerUnlock();

    static int TotalPlayerTry();
    static void SetTryPlayer(int number);
};

} // namespace qs
