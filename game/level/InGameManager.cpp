/*
 * Runs a level from its first guard to a win, or to a death and revive. Each kill passes through
 * RemoveEnemy, which shrinks the enemies list; emptying it leads to Won, which pays at once and
 * opens the panel later through a delayed call. Dead leads to Loss and the revive panel, and
 * RevivePlayer undoes the zoom and puts the player back in play.
 */
#include "game/level/InGameManager.h"

#include "engine/core/Trace.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/StoreTransaction.h"
#include "engine/view/Camera.h"
#include "game/enemies/EnemyAI.h"
#include "game/level/InGameUIHandler.h"
#include "game/player/Player.h"
#include "game/progress/GameCurrency.h"
#include "game/progress/GameDataPrefs.h"
#include "game/progress/MissionsPrefs.h"

#include <algorithm>

namespace qs {

void InGameManager::SingletonAwake() {
    if (VirtualCamera* cam = virtualCamera.get())
        cam->m_Lens.OrthographicSize = CameraPost::kNormalSize;
    if (Camera* main = Camera::main()) {
        Rect r = main->rect();
        r.y = 0.1f;
        main->SetRect(r);
    }
}

void InGameManager::Start() {
    KilledEnemies = 0;
    // Fixed here because the list shrinks with each kill, while the counter needs the starting
    // number.
    TotalEnemies = static_cast<int>(enemies.size());
    if (Transform* t = PlayerPos.get())
        player = t->gameObject().GetComponent<Player>();
    WriteCounter();
}

void InGameManager::WriteCounter() {
    if (InGameUIHandler* ui = InGameUIHandler::instance.get())
        if (Text* t = ui->TargetLeftText.get())
            t->text = std::to_string(KilledEnemies) + "/" + std::to_string(TotalEnemies);
}

void InGameManager::ZoomIn() {
    if (CameraPost* post = cameraPost.get())
        post->StartCoroutine(post->resizeRoutine(CameraPost::kNormalSize, CameraPost::kZoomedSize,
                                                 CameraPost::kZoomInSeconds));
}

void InGameManager::RemoveEnemy(EnemyAI* enemy) {
    auto it = std::find_if(enemies.begin(), enemies.end(),
                           [enemy](const Ref<EnemyAI>& e) { return e.raw() == enemy; });
    if (it != enemies.end())
        enemies.erase(it);
    // The last guard's kill count, the coins and the level move on together: a level stored as
    // won without its coins, or paid without moving on, would pay again.
    StoreTransaction saving(enemies.empty() ? "a win" : "a kill");
    // Raised before the counter is written, so the first kill of five reads "1/5".
    KilledEnemies += 1;
    WriteCounter();
    Trace::Emit("kill", {{"enemy", enemy ? enemy->gameObject().name() : ""},
                         {"killed", KilledEnemies},
                         {"total", TotalEnemies}});
    if (enemies.empty()) {
        ZoomIn();
        Won();
    } else {
        // The guards left are alerted by each kill. ActiveEnemy must not add to or erase from this
        // list, which would invalidate the loop.
        for (auto& e : enemies)
            if (EnemyAI* ai = e.get())
                ai->ActiveEnemy();
    }
    // The transaction object lives until the function returns, so this count is written within its
    // scope too.
    MissionsPrefs::AddKillCount();
}

void InGameManager::ActiveEnemies() {
    for (auto& e : enemies)
        if (EnemyAI* ai = e.get())
            ai->ActiveEnemy();
}

void InGameManager::Won() {
    CheckTutorial();
    Player* p = player.get();
    // Two coins per health point left: 70 health pays 140. Kept in a member because the panel
    // reads it after the delay.
    wincoins = 2 * (p ? p->PlayerHealth() : 0);
    GameCurrency::AddCurrency(wincoins, "Win", "0", 1);
    // The name must match the one registered in the constructor.
    Invoke("OpenWinPanel", 2.f);
    // Read before the key is written below: the first win only sets the key, and later wins raise
    // the level total.
    bool tutorialDone = Prefs::HasKey("Tutorial");
    if (tutorialDone)
        GameDataPrefs::IncrementTotalLevel();
    else
        Prefs::SetString("Tutorial", "true");
    Trace::Emit("win", {{"coins", wincoins}, {"tutorial", !tutorialDone}});
    LevelWon.Invoke();
}

void InGameManager::OpenWinPanel() {
    if (InGameUIHandler* ui = InGameUIHandler::instance.get())
        ui->OpenWinPanel(wincoins);
    MissionsPrefs::AddCompleteLevelCount();
    Trace::Emit("win_panel", {{"coins", wincoins}});
}

void InGameManager::CheckTutorial() {
    if (Tutorial* t = tutorial.get())
        t->gameObject().SetActive(false);
}

void InGameManager::Dead() {
    ZoomIn();
    Loss();
}

void InGameManager::Loss() {
    CheckTutorial();
    if (InGameUIHandler* ui = InGameUIHandler::instance.get())
        ui->OpenRevivePenel();
    Trace::Emit("revive_panel");
    LevelLost.Invoke();
}

void InGameManager::RevivePlayer() {
    Player* p = player.get();
    if (!p)
        return;
    p->gameObject().SetActive(true);
    if (CameraPost* post = cameraPost.get())
        post->StartCoroutine(post->resizeRoutine(CameraPost::kZoomedSize, CameraPost::kNormalSize,
                                                 CameraPost::kZoomOutSeconds));
    // Called before the trace, so the trace reports the health the player has after reviving.
    p->Revived();
    Trace::Emit("revive", {{"health", p->PlayerHealth()}});
}

} // namespace qs
