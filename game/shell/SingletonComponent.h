#pragma once
// Base for scene components of which one instance may live at a time and which
// others reach through the static `instance`. A second live instance of the same
// type is removed at creation and the error is logged; play goes on with the first.

#include "engine/core/Engine.h"
#include "engine/core/EngineRef.h"
#include "engine/core/Log.h"

namespace qs {

template <class T> class SingletonComponent : public Behaviour<T> {
public:
    // The current engine's live instance; a destroyed one tests absent.
    static inline EngineRef<T> instance;

    virtual void SingletonAwake() {}

protected:
    void Awake() override {
        T* self = static_cast<T*>(this);
        if (instance && instance.get() != self) {
            Engine::current().Destroy(*this);
            Log::Error("An instance of this singleton already exists.");
            return;
        }
        instance = Ref<T>(self);
        SingletonAwake();
    }
};

} // namespace qs
