#pragma once
// An engine with physics only and an in-memory store, for checking what a builder puts together.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/Prefs.h"

#include <gtest/gtest.h>

namespace qs::test {

struct BareEngine : ::testing::Test {
    KeyValueStore store;
    Engine engine;

    void SetUp() override {
        Log::SetConsoleEnabled(false);
        Services::Current().Borrow<KeyValueStore>(store);
        engine.AddSystem<PhysicsSystem>(engine);
    }
    void TearDown() override { Services::Current().Provide<KeyValueStore>(nullptr); }
};

} // namespace qs::test
