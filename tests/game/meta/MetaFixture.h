/*
 * Prepares a clean stage for menu panel tests and offers short helpers for building UI parts,
 * passing time and handling coins. SetUp lends the store and clears the static analytics and
 * listener state, so that nothing from an earlier test is counted or called; TearDown releases
 * what was registered.
 */
#pragma once
// A bare menu-like scene for the meta panels: an in-memory store, the UI system on a
// 1080 x 1920 screen and one canvas, stepped in 1/60 s frames.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "game/progress/GameCurrency.h"
#include "sdk/analytics/GameAnalytics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace qs::test {

struct MetaFixture : ::testing::Test {
    KeyValueStore store; // in memory
    Engine engine;
    UiSystem* ui = nullptr;
    GameObject* canvas = nullptr;

    void SetUp() override {
        Log::SetConsoleEnabled(false);
        Services::Current().Borrow<KeyValueStore>(store);
        GameAnalytics::ClearRecorded();
        GameCurrency::DeleteAllListener({});
        ui = &engine.AddSystem<UiSystem>(engine);
        ui->SetScreenSize({1080.f, 1920.f});
        canvas = &UiFactory::Canvas(engine, "Canvas").gameObject();
    }
    void TearDown() override {
        GameCurrency::DeleteAllListener({});
        // The lent store is a member and dies with the fixture. TearDown runs before that, so the
        // slot is emptied while the store still exists.
        Services::Current().Provide<KeyValueStore>(nullptr);
    }

    Button& MakeButton(GameObject& parent, const std::string& name) {
        return UiFactory::Button(engine, parent, name, UiRect::At({0.5f, 0.5f}, {}, {100, 100}),
                                 glm::vec4(1.f));
    }
    Text& MakeText(GameObject& parent, const std::string& name) {
        return UiFactory::Label(engine, parent, name, UiRect::At({0.5f, 0.5f}, {}, {100, 100}), "");
    }
    GameObject& MakeGroup(GameObject& parent, const std::string& name) {
        return UiFactory::Group(engine, parent, name, UiRect::Stretch()).gameObject();
    }
    void Seconds(float s) { engine.RunFrames(static_cast<int>(std::lround(s * 60.f))); }
    static int Coins() { return GameCurrency::GetTotalCurrency(); }
    // Writes the preference directly and bypasses GameCurrency, so a test can set a starting
    // balance without going through AddCurrency.
    static void SetCoins(int coins) { Prefs::SetInt("TotalCurrency", coins); }
};

} // namespace qs::test
