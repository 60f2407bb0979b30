#pragma once
// What a phone game treats as process-wide, held by one engine instance: the
// engine modules' own state (the store, the audio backend, input, the screen, the
// platform, the trace, the random source, the camera list), the main-thread
// dispatcher, and the clients of outside services (ads, consent, analytics, remote
// configuration, the Java bridge). A fresh engine starts with fresh state.
//
// Services are looked up by their interface type, provided (owned) or borrowed (the
// caller's object, e.g. a test's scripted client). Get<T>() never fails: when
// nothing was provided it makes T's null implementation, from `static
// std::unique_ptr<T> MakeNull()` on the interface, or a default-constructed T when T
// is a concrete class.

#include "engine/core/DispatchQueue.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qs {

template <class T>
concept HasNullService = requires {
    { T::MakeNull() } -> std::convertible_to<std::unique_ptr<T>>;
};

class Services {
public:
    Services();
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // The current engine's services; without any engine, a process-wide fallback set.
    static Services& Current();

    // Replaces whatever was provided or borrowed for T (nullptr goes back to the null implementation).
    template <class T> void Provide(std::unique_ptr<T> service) {
        auto& slot = m_services[std::type_index(typeid(T))];
        slot.borrowed = nullptr;
        slot.provided = Erased(service.release(), [](void* p) { delete static_cast<T*>(p); });
    }
    // Like Provide, but the service (T named, not deduced) is not owned: it must outlive its use here, or be
    // given back with Provide<T>(nullptr) before it goes.
    template <class T> void Borrow(std::type_identity_t<T>& service) {
        auto& slot = m_services[std::type_index(typeid(T))];
        slot.provided = Erased(nullptr, [](void*) {});
        slot.borrowed = &service;
    }
    template <class T> T& Get() {
        auto& slot = m_services[std::type_index(typeid(T))];
        if (void* p = slot.current())
            return *static_cast<T*>(p);
        // Made once and kept, so every fallback to it finds the same object.
        if (!slot.null)
            slot.null = Erased(MakeNull<T>().release(), [](void* p) { delete static_cast<T*>(p); });
        return *static_cast<T*>(slot.null.get());
    }
    // Whether a real client was provided or borrowed for T (not the null implementation).
    template <class T> bool Has() const {
        auto it = m_services.find(std::type_index(typeid(T)));
        return it != m_services.end() && it->second.current() != nullptr;
    }
    // Whether `service` is the one provided or borrowed for T; makes nothing.
    template <class T> bool Holds(const T& service) const {
        auto it = m_services.find(std::type_index(typeid(T)));
        return it != m_services.end() && it->second.current() == &service;
    }

    // Completions reach game state through this queue; see DispatchQueue.
    DispatchQueue& dispatcher() { return *m_dispatcher; }
    // For worker threads that may outlive a frame: the queue stays valid while they hold it.
    std::shared_ptr<DispatchQueue> sharedDispatcher() const { return m_dispatcher; }

    // The screen the game is laid out for: scripts' points and the camera's sizes are given on it.
    static constexpr glm::vec2 kReferenceScreenSize{540.f, 960.f};
    // The game screen's size in pixels; the window sets it, headless runs keep the reference size
    // unless told another.
    glm::vec2 screenSize() const { return m_screenSize; }
    void SetScreenSize(glm::vec2 size) { m_screenSize = size; }
    // Pixels of the screen's edges that a notch, rounded corners or a gesture bar cover: top,
    // bottom, left, right.
    glm::vec4 screenInsets() const { return m_screenInsets; }
    void SetScreenInsets(glm::vec4 insets) { m_screenInsets = insets; }
    // The display's density in dots per inch.
    float screenDpi() const { return m_screenDpi; }
    void SetScreenDpi(float dpi) { m_screenDpi = dpi; }

    // The per-engine value of an EngineLocal variable; made on first use, destroyed with the engine
    // in the reverse order of first use.
    template <class T> T& Local(std::size_t slot) {
        if (slot >= m_locals.size())
            m_locals.resize(slot + 1);
        void* p = m_locals[slot];
        if (!p) {
            p = new T();
            m_locals[slot] = p;
            m_localOrder.push_back({slot, [](void* q) { delete static_cast<T*>(q); }});
        }
        return *static_cast<T*>(p);
    }

private:
    using Erased = std::unique_ptr<void, void (*)(void*)>;
    struct ServiceSlot {
        Erased provided{nullptr, [](void*) {}};
        void* borrowed = nullptr;
        Erased null{nullptr, [](void*) {}};
        void* current() const { return borrowed ? borrowed : provided.get(); }
    };
    struct LocalEntry {
        std::size_t slot;
        void (*destroy)(void*);
    };

    template <class T> static std::unique_ptr<T> MakeNull() {
        if constexpr (HasNullService<T>)
            return T::MakeNull();
        else
            return std::make_unique<T>();
    }

    std::shared_ptr<DispatchQueue> m_dispatcher;
    glm::vec2 m_screenSize = kReferenceScreenSize;
    glm::vec4 m_screenInsets{0.f};
    // A desktop monitor's (Screen::kDefaultDpi).
    float m_screenDpi = 96.f;
    std::unordered_map<std::type_index, ServiceSlot> m_services;
    std::vector<void*> m_locals;
    std::vector<LocalEntry> m_localOrder;
};

} // namespace qs
