// The player from the builder: walking or standing, drawn or not.

#include "BareEngine.h"

#include "content/PlayerDef.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/view/CharacterModel.h"
#include "engine/view/SpriteRenderer.h"
#include "game/player/LineRendererSmooth.h"
#include "game/player/Player.h"

namespace qs::test {
namespace {

using PlayerDefTest = BareEngine;

// Both players are built in the same engine, one per pass, and the flag streamed after the first
// check tells which pass failed.
TEST_F(PlayerDefTest, AWalkingPlayerMovesOnItsAgentAndAStandingOneHasNone) {
    for (bool walks : {true, false}) {
        PlayerDef def;
        def.walks = walks;
        Player& player = BuildPlayer(engine, def);
        // This also holds when both sides are null, as for the standing player, so the next check
        // is the one that ties the agent's presence to the flag.
        EXPECT_EQ(player.agent.get(), player.GetComponent<NavMeshAgent>()) << walks;
        EXPECT_EQ(player.agent.get() != nullptr, walks);
        // Both are found by the cones and touch the guards.
        EXPECT_TRUE(player.gameObject().CompareTag("Player"));
        EXPECT_NE(player.GetComponent<CapsuleCollider>(), nullptr);
    }
}

TEST_F(PlayerDefTest, ADrawnPlayerWearsItsLookWithTheRingAtFullHealth) {
    // Counted before the build so that only what BuildPlayer adds is measured: without a look, one
    // object and no child for a sprite.
    const size_t objectsBefore = engine.objects().size();
    Player& plain = BuildPlayer(engine, PlayerDef{});
    EXPECT_EQ(engine.objects().size(), objectsBefore + 1);
    EXPECT_FALSE(plain.PlayerSprite);
    EXPECT_FALSE(plain.lineRendererSmooth);
    EXPECT_EQ(plain.GetComponent<CharacterModel>(), nullptr);

    PlayerDef def;
    // The two colours differ in every channel but blue, so swapping them would fail the checks
    // below.
    def.look = PlayerLook{.fullHealth = {0.f, 1.f, 0.f, 1.f}, .death = {1.f, 0.f, 0.f, 0.5f}};
    Player& drawn = BuildPlayer(engine, def);
    // An assertion, since the next lines dereference the sprite.
    ASSERT_TRUE(drawn.PlayerSprite);
    EXPECT_EQ(drawn.PlayerSprite->color, (Color{0.f, 1.f, 0.f, 1.f}));
    EXPECT_EQ(drawn.OnDeath, (Color{1.f, 0.f, 0.f, 0.5f}));
    // The sprite sits on a direct child, so it moves with the player.
    EXPECT_EQ(drawn.PlayerSprite->transform().parent(), &drawn.transform());
    EXPECT_TRUE(drawn.lineRendererSmooth);
    ASSERT_NE(drawn.GetComponent<CharacterModel>(), nullptr);
    EXPECT_EQ(drawn.PlayersAnimatorController.size(), static_cast<size_t>(CharacterLooks::kPlayableCount));
}

} // namespace
} // namespace qs::test
