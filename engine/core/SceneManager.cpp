/*
 * Keeps at most one load pending, in m_pending: a request creates the operation, EndOfFrame raises
 * its progress once per call, and Activate then swaps the scenes. The name overloads resolve to a
 * build index and share the index path. A load call swaps nothing itself, so the running frame
 * keeps its scene.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/internal/EngineAccess.h"

#include <algorithm>

namespace qs {

// Each frame of loading adds this much progress, up to the 0.9 hold.
static constexpr float kProgressPerFrame = 0.3f;

int SceneManager::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < m_buildList.size(); ++i)
        if (m_buildList[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error("scene: no scene with build index {} (the build list has {})", buildIndex,
                   sceneCountInBuildSettings());
        return nullptr;
    }
    if (m_pending && !m_pending->isDone())
        Log::Debug("scene: load of build index {} replaces the pending load of {}", buildIndex,
                   m_pending->m_buildIndex);
    m_pending = std::make_shared<AsyncOperation>();
    m_pending->m_buildIndex = buildIndex;
    return m_pending;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("scene: no scene named \"{}\" in the build list", name);
        return nullptr;
    }
    return LoadSceneAsync(index);
}

// Starting at 0.9 skips the progress steps, so the next EndOfFrame can activate the scene.
void SceneManager::LoadScene(int buildIndex) {
    if (auto op = LoadSceneAsync(buildIndex))
        op->m_progress = 0.9f;
}

void SceneManager::LoadScene(std::string_view name) {
    if (auto op = LoadSceneAsync(name))
        op->m_progress = 0.9f;
}

void SceneManager::EndOfFrame() {
    if (!m_pending)
        return;
    auto op = m_pending;
    if (op->m_progress < 0.9f) {
        // From 0, three calls give 0.3, 0.6 and 0.9; the fourth gets past this branch and may
        // activate.
        op->m_progress = std::min(0.9f, op->m_progress + kProgressPerFrame);
        return;
    }
    if (!op->allowSceneActivation)
        return;
    // Cleared before Activate, so a load requested by a builder or scene handler stays pending
    // instead of being wiped here.
    m_pending.reset();
    Activate(op->m_buildIndex);
    op->m_progress = 1.f;
    op->m_done = true;
    op->completed.Invoke();
}

void SceneManager::Activate(int buildIndex) {
    Scene old = m_active;
    detail::EngineAccess::DestroySceneObjects(m_engine);
    // Before the first load m_active has index -1, so no unload is reported.
    if (old.IsValid())
        sceneUnloaded.Invoke(old);
    // The fresh handle tells two loads of the same build index apart.
    m_active = Scene{buildIndex, m_buildList[buildIndex].name, m_nextHandle++};
    m_engine.BeginBatch();
    if (m_buildList[buildIndex].build)
        m_buildList[buildIndex].build(m_engine);
    m_engine.EndBatch();
    Log::Debug("scene: loaded \"{}\" (build index {})", m_active.name, buildIndex);
    sceneLoaded.Invoke(m_active);
    detail::EngineAccess::RunStartupHooksOnce(m_engine);
}

} // namespace qs
