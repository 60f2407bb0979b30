/*
 * Runs scene loads behind one persistent panel: a load call stops the routine in progress, raises
 * the panel and starts LoadAsync, which holds activation back while the bar fills on a timer. The
 * bar does not follow the real progress, which is looked at only once the fill has ended. Direct
 * loads then activate by themselves, while loads by name wait for CanContinue, which the tap
 * button sets. The panel is also what loading() reads, so LoadAsync takes it down wherever it
 * ends.
 */
#include "game/shell/SceneLoader.h"

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/shell/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qs {

namespace {

// A held-back load is complete, and waits for activation, at 0.9.
constexpr float kHeldBackProgress = 0.9f;
// The fake fill runs for three seconds of real time, up to this value.
constexpr float kFillEnd = 0.99f;
constexpr float kFillSeconds = 3.f;
constexpr float kFirstWait = 0.1f;
constexpr float kFullWait = 1.f;

// The tolerance around 0.9 is about 0.0000009, enough for float rounding, while 0.89 or 1 does not
// match.
bool ApproximatelyHeldBack(float progress) {
    float tolerance = std::max(1e-6f * std::max(std::fabs(progress), kHeldBackProgress),
                               8.f * std::numeric_limits<float>::denorm_min());
    return std::fabs(kHeldBackProgress - progress) < tolerance;
}

void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get())
        o->SetActive(active);
}

} // namespace

void SceneLoader::Awake() {
    // A second loader removes its whole object and leaves instance on the first, which outlives
    // scene changes.
    if (SceneLoader* live = instance.get(); live && live != this) {
        gameObject().engine().Destroy(gameObject());
        return;
    }
    instance = this;
    gameObject().engine().DontDestroyOnLoad(gameObject());
    SetActive(LoadingPanel, false);
    if (Button* tap = TapToContinue.get())
        tap->onClick.AddListener(*this, [this] { CanContinue = true; });
}

bool SceneLoader::loading() const {
    GameObject* panel = LoadingPanel.get();
    return panel && panel->activeSelf();
}

std::string SceneLoader::GetSceneNameFromBuildIndex(int index) {
    SceneManager& scenes = Engine::current().scenes();
    if (index < 0 || index >= scenes.sceneCountInBuildSettings())
        return {};
    return scenes.entry(index).name;
}

void SceneLoader::ShowPanel(bool hideTap) {
    // One load at a time: a new call takes over from a load still on screen, whose last steps would
    // otherwise take the new load's panel down.
    StopAllCoroutines();
    if (hideTap)
        if (Button* tap = TapToContinue.get())
            tap->gameObject().SetActive(false);
    ShowLoadingPanel(true);
}

void SceneLoader::LoadSceneNo(int i) {
    ShowPanel(true);
    StartCoroutine(LoadAsyncScene(i));
}

void SceneLoader::LoadSceneNoWithContinue(int i) {
    ShowPanel(true);
    StartCoroutine(LoadAsyncSceneWithContinue(GetSceneNameFromBuildIndex(i)));
}

void SceneLoader::LoadSceneNo(const std::string& name) {
    ShowPanel(true);
    StartCoroutine(LoadAsyncSceneWithContinue(name));
}

void SceneLoader::ReloadScene() {
    ShowPanel(false);
    StartCoroutine(LoadAsyncSceneWithContinue(gameObject().engine().scenes().GetActiveScene().name));
}

void SceneLoader::ShowLoadingPanel(bool shown) {
    GameObject* panel = LoadingPanel.get();
    if (!panel)
        return;
    if (panel->activeSelf() != shown && Trace::enabled())
        Trace::Emit("loading_screen", {{"shown", shown}});
    panel->SetActive(shown);
}

void SceneLoader::ShowProgress(float value) {
    if (Slider* slider = LoadingSlider.get()) {
        slider->SetValue(value);
        // Read back so that the text shows the value the slider settled on. The cast below cuts to
        // a whole percent: 0.426 shows as 42.
        value = slider->value();
    }
    if (Text* text = PersentageText.get())
        text->text = std::to_string(static_cast<int>(value * 100.f));
}

void SceneLoader::ShowStart() {
    SetActive(LoadingBar, true);
    if (Text* text = PersentageText.get())
        text->text = "0 %";
    if (Slider* slider = LoadingSlider.get())
        slider->SetValue(0.f);
}

void SceneLoader::ShowFull() {
    if (Slider* slider = LoadingSlider.get())
        slider->SetValue(1.f);
    if (Text* text = PersentageText.get())
        text->text = "100 %";
}

Routine SceneLoader::LoadAsyncScene(int buildIndex) {
    return LoadAsync(buildIndex, {}, false);
}

Routine SceneLoader::LoadAsyncSceneWithContinue(std::string name) {
    // The flag decides which argument LoadAsync reads, so the -1 never reaches the scene manager.
    return LoadAsync(-1, std::move(name), true);
}

// The name is taken by value because it is read after the first wait, when a caller's string may
// be gone.
Routine SceneLoader::LoadAsync(int buildIndex, std::string name, bool waitForTap) {
    // Reset for each load, so a tap left over from an earlier one cannot let this one through.
    CanContinue = !waitForTap;
    ShowStart();
    co_await RealSeconds(kFirstWait);

    SceneManager& scenes = gameObject().engine().scenes();
    _asyncOp = waitForTap ? scenes.LoadSceneAsync(name) : scenes.LoadSceneAsync(buildIndex);
    // A scene that is not in the build list: the scene manager has said so; take the panel down.
    if (!_asyncOp) {
        ShowLoadingPanel(false);
        co_return;
    }
    // Must be set before the first wait on the load, or a quick load could switch scenes while the
    // bar is still filling.
    _asyncOp->allowSceneActivation = false;

    float p = 0.f;
    while (p < kFillEnd) {
        // At 60 frames a second each step adds 1/180, so the fill takes 179 frames, about three
        // seconds. The clamp matters after a long frame, which can carry p past 1.
        p += Time::unscaledDeltaTime() / kFillSeconds;
        ShowProgress(std::clamp(p, 0.f, 1.f));
        co_await NextFrame();
    }
    // The last step may overshoot: 0.985 plus 0.02 is shown as 1. The bar goes back to 0.99 until
    // the scene is known to be ready.
    ShowProgress(kFillEnd);
    co_await NextFrame();

    while (true) {
        if (_asyncOp->isDone()) {
            if (!waitForTap) {
                ShowLoadingPanel(false);
                co_return;
            }
            break;
        }
        // Normally the first test to succeed, since a held-back load stops here. A direct load
        // then allows activation and loops until isDone closes the panel; a load with a tap leaves
        // the loop with activation still held.
        if (ApproximatelyHeldBack(_asyncOp->progress())) {
            ShowFull();
            co_await RealSeconds(kFullWait);
            if (waitForTap) {
                SetActive(LoadingBar, false);
                if (Button* tap = TapToContinue.get())
                    tap->gameObject().SetActive(true);
                break;
            }
            // Straight on: the scene switches at the end of this frame and the panel goes with the
            // load's completion.
            co_await EndOfFrame();
            _asyncOp->allowSceneActivation = true;
            co_await NextFrame();
            continue;
        }
        co_await NextFrame();
    }

    while (!CanContinue)
        co_await NextFrame();
    co_await EndOfFrame();
    _asyncOp->allowSceneActivation = true;
    ShowLoadingPanel(false);
    if (SoundManager* sound = SoundManager::instance.get())
        sound->PlaySound("Click");
}

} // namespace qs
