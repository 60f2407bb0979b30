#pragma once
// The rules of one level: its enemies and the kill count, the alerts, the win and
// its coins, death and revive.

#include "engine/core/Event.h"
#include "engine/view/VirtualCamera.h"
#include "game/level/CameraPost.h"
#include "game/level/Tutorial.h"
#include "game/shell/SingletonComponent.h"

#include <vector>

namespace qs {

class EnemyAI;
class Player;

class InGameManager : public SingletonComponent<InGameManager> {
    QS_COMPONENT(InGameManager)
public:
    InGameManager() { RegisterInvoke("OpenWinPanel", &InGameManager::OpenWinPanel); }

    Ref<VirtualCamera> virtualCamera;
    // The enemies still alive, in scene order.
    std::vector<Ref<EnemyAI>> enemies;
    Ref<CameraPost> cameraPost;
    Ref<Transform> PlayerPos;
    Ref<Player> player;
    Ref<Tutorial> tutorial;
    int KilledEnemies = 0;
    int TotalEnemies = 0;
    // Content binds the end-of-level jingle to these: fired by the win and by the loss.
    SimpleEvent LevelWon;
    SimpleEvent LevelLost;

    void SingletonAwake() override;
    void RemoveEnemy(EnemyAI* enemy);
    void ActiveEnemies();
    void Dead();
    void RevivePlayer();
    int GetWinCoins() const { return wincoins; }

protected:
    void Start() override;

private:
    void Won();
    void Loss();
    void CheckTutorial();
    void OpenWinPanel();
    void WriteCounter();
    void ZoomIn();

    int wincoins = 0;
};

} // namespace qs
