#pragma once
// Scenes by build index and by name. A build list maps index to name to builder;
// loading is asynchronous with activation held back: progress rises to 0.9 and
// waits there until activation is allowed. On activation the old scene's objects
// are destroyed (persistent objects stay), the scene-unloaded notification fires,
// then the new scene's objects are built and awoken.

#include "engine/core/Event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qs {

class Engine;

struct Scene {
    int buildIndex = -1;
    std::string name;
    int handle = 0;
    bool IsValid() const { return buildIndex >= 0; }
};

struct SceneEntry {
    std::string name;
    std::function<void(Engine&)> build;
};

class AsyncOperation {
public:
    // 0 to 0.9 while loading, 1 once the scene is active.
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }
    bool allowSceneActivation = true;
    Event<> completed;

private:
    friend class SceneManager;
    int m_buildIndex = -1;
    float m_progress = 0;
    bool m_done = false;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine) : m_engine(engine) {}

    void SetBuildList(std::vector<SceneEntry> entries) { m_buildList = std::move(entries); }
    int sceneCountInBuildSettings() const { return static_cast<int>(m_buildList.size()); }
    int BuildIndexOf(std::string_view name) const;
    const SceneEntry& entry(int buildIndex) const { return m_buildList.at(buildIndex); }

    // Switches at the end of the current frame. An unknown index or name logs an error and changes nothing.
    void LoadScene(int buildIndex);
    void LoadScene(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

    const Scene& GetActiveScene() const { return m_active; }

    Event<Scene> sceneUnloaded;
    Event<Scene> sceneLoaded;

    // Engine internals: advance pending loads and activate at the end of a frame.
    void EndOfFrame();
    bool loading() const { return m_pending != nullptr; }

private:
    void Activate(int buildIndex);

    Engine& m_engine;
    std::vector<SceneEntry> m_buildList;
    Scene m_active;
    int m_nextHandle = 1;
    std::shared_ptr<AsyncOperation> m_pending;
};

} // namespace qs
