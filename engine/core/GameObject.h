#pragma once
// A game object: name, tag, layer, active flag, a transform with parent and
// children, and components. Objects belong to the engine; code that does not
// own one keeps a Ref<GameObject>.

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace qs {

class Component;
class Engine;

class GameObject : public Object {
public:
    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    // Layer number, 0 to 31.
    int layer() const { return m_layer; }
    void SetLayer(int layer);

    // A cosmetic object is only drawn: effects, markers, animated view pivots. The play never
    // reads it, so the frame checksum of a recording leaves it (and its children) out, and a
    // change to how the game looks cannot part a recording from its replay.
    bool cosmeticSelf() const { return m_cosmetic; }
    bool cosmeticInHierarchy() const;
    void SetCosmetic(bool cosmetic) { m_cosmetic = cosmetic; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <class T> T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsPendingDestroy(*c))
                return t;
        return nullptr;
    }
    template <class T> T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>())
            return t;
        for (Transform* child : m_transform.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>())
                return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsPendingDestroy(*c))
                out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    Engine& engine() const { return *m_engine; }
    // The scene the object belongs to; -1 for persistent objects.
    int sceneHandle() const { return m_scene; }

    GameObject(Engine& engine, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

private:
    friend class Engine;
    friend class Component;
    friend class InstancePool;

    void Attach(std::unique_ptr<Component> component);
    static bool IsPendingDestroy(const Component& c);
    // Runs the activation or deactivation hooks on this subtree after a change of activeInHierarchy.
    void PropagateActive(bool nowActive);

    Engine* m_engine;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_pendingDestroy = false;
    bool m_cosmetic = false;
    int m_scene = 0;
    // Union of the hooks its components override, so frame passes skip objects quickly.
    unsigned m_hooks = 0;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    // The template a copy made by Instantiate came from; empty for other objects.
    Ref<const GameObject> m_template;
};

} // namespace qs
