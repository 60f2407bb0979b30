// Guards from the builder: where the cone looks from, what the tuning sets, and what only a drawn
// guard has.

#include "BareEngine.h"

#include "content/GuardDef.h"
#include "engine/physics/Collider.h"
#include "engine/view/CharacterModel.h"
#include "engine/view/MeshFilter.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/FieldOfView.h"
#include "game/enemies/GuardAlertView.h"

namespace qs::test {
namespace {

struct GuardDefTest : BareEngine {
    // Walks the transform tree downwards and adds one for each object that has a T, the given
    // object included. An object with two components of type T still counts once, so the result is
    // a number of objects, not of components.
    template <class T> int CountBelow(const GameObject& object) {
        int n = object.GetComponent<T>() ? 1 : 0;
        for (const Transform* child : object.transform().children())
            n += CountBelow<T>(child->gameObject());
        return n;
    }
};

TEST_F(GuardDefTest, TheConeLooksFromTheGuardOrFromAnEyeAboveIt) {
    // Both passes build into the same engine, so the second guard stands on the spot of the first.
    // A height of 0 puts the cone's component on the guard's own object, while 1.2 needs a
    // separate object for it.
    for (float eyeHeight : {0.f, 1.2f}) {
        GuardDef def;
        def.position = {2.f, 0.f, 3.f};
        def.eyeHeight = eyeHeight;
        EnemyAI& ai = BuildGuard(engine, def);
        FieldOfView& cone = *ai.LineOfSight;
        // The bot reads a level's cones off the guards themselves.
        EXPECT_EQ(ai.GetComponent<FieldOfView>() == &cone, eyeHeight == 0.f) << eyeHeight;
        // The guard stands at y 0, so the cone's height equals the eye height itself: 0 in the
        // first pass, 1.2 in the second.
        EXPECT_FLOAT_EQ(cone.transform().position().y, eyeHeight);
        // Stops the test here if the filter is missing, because the next lines go through the
        // pointer.
        ASSERT_TRUE(cone.viewMeshFilter);
        EXPECT_EQ(cone.viewMeshFilter->transform().parent(), &cone.transform());
        // The view mesh is looked at only after a frame has run. It must then be the very mesh the
        // filter holds, with at least 3 positions, the fewest that can make a triangle.
        engine.Frame(1.f / 60.f);
        ASSERT_TRUE(cone.viewMesh) << eyeHeight;
        EXPECT_EQ(cone.viewMeshFilter->mesh, cone.viewMesh);
        EXPECT_GE(cone.viewMesh->positions.size(), 3u);
    }
}

TEST_F(GuardDefTest, TuningSetsTheNamedFieldsAndTheRestKeepTheLevelsDefaults) {
    GuardDef def;
    // One table feeds two components: FireRate ends up on the EnemyAI and viewAngle on its
    // FieldOfView. Fields left out, such as viewRadius, must come out at the level defaults (7, 6
    // and 2 below).
    def.tuning = {{"FireRate", 0.25f}, {"viewAngle", 120.f}};
    EnemyAI& ai = BuildGuard(engine, def);
    EXPECT_FLOAT_EQ(ai.FireRate, 0.25f);
    EXPECT_FLOAT_EQ(ai.LineOfSight->viewAngle, 120.f);
    // The cone's own construction values are zero; a guard never keeps them.
    EXPECT_FLOAT_EQ(ai.LineOfSight->viewRadius, 7.f);
    EXPECT_EQ(ai.LineOfSight->edgeResolveIterations, 6);
    EXPECT_FLOAT_EQ(ai.DefaultSpeed, 2.f);
}

TEST_F(GuardDefTest, OnlyADrawnGuardHasACharacterModelAndAConeRenderer) {
    GuardDef plain;
    // No look is set here, so neither the guard nor anything below him may carry something to
    // draw. The whole subtree is counted, since the cone's filter sits on a child object.
    const GameObject& unseen = BuildGuard(engine, plain).gameObject();
    EXPECT_EQ(CountBelow<CharacterModel>(unseen), 0);
    EXPECT_EQ(CountBelow<MeshRenderer>(unseen), 0);

    GuardDef drawn;
    drawn.look = GuardLook{.cone = {.color = {0.f, 0.f, 1.f, 0.5f}, .shading = Shading::Translucent}};
    EnemyAI& ai = BuildGuard(engine, drawn);
    ASSERT_NE(ai.GetComponent<CharacterModel>(), nullptr);
    EXPECT_EQ(ai.GetComponent<CharacterModel>()->look, CharacterLooks::kGuardLook);
    // The count covers the guard's whole subtree, so the single renderer found must be the one on
    // the cone's filter object, which is fetched next.
    EXPECT_EQ(CountBelow<MeshRenderer>(ai.gameObject()), 1);
    auto* coneRenderer = ai.LineOfSight->viewMeshFilter->GetComponent<MeshRenderer>();
    ASSERT_NE(coneRenderer, nullptr);
    EXPECT_EQ(coneRenderer->material.color, glm::vec4(0.f, 0.f, 1.f, 0.5f));
    EXPECT_EQ(coneRenderer->material.shading, Shading::Translucent);
}

// A drawn guard's cone and sign follow what he sees: the alarm colour and "!" while the player stands in
// his cone, the calm colour again once he is gone, and "?" while the others' alarm has him searching.
TEST_F(GuardDefTest, TheConeTurnsToAlarmWhileTheGuardSeesThePlayerAndASignSaysWhatHeKnows) {
    const glm::vec4 calm{1.f, 0.3f, 0.2f, 0.5f}, alarm{0.9f, 0.f, 0.1f, 0.6f};
    GuardDef def;
    // With both default speeds at zero the guard should neither walk nor turn by himself, so the z
    // of 3 and of -3 used below stay in front of him and behind him.
    def.tuning = {{"DefaultSpeed", 0.f}, {"DefaultAngularSpeed", 0.f}};
    def.look = GuardLook{.cone = {.color = calm, .shading = Shading::Translucent}, .alarmCone = alarm};
    EnemyAI& ai = BuildGuard(engine, def);
    auto* view = ai.GetComponent<GuardAlertView>();
    ASSERT_NE(view, nullptr);
    MeshRenderer& cone = *ai.LineOfSight->viewMeshFilter->GetComponent<MeshRenderer>();
    // The look asks for Translucent, yet a guard given an alarm colour draws his cone with Area.
    // The test above leaves alarmCone unset and gets Translucent back.
    EXPECT_EQ(cone.material.shading, Shading::Area);
    const CharacterModel& model = *ai.GetComponent<CharacterModel>();

    auto& player = engine.CreateGameObject("Player");
    // The layer and the capsule are all that makes this object a player here; no player component
    // is added. The capsule's centre is lifted by 1 because the steps put the object itself at y
    // 0.
    player.SetLayer(Layers::kPlayer);
    auto& body = player.AddComponent<CapsuleCollider>();
    body.center = {0.f, 1.f, 0.f};
    struct Step {
        const char* what;
        Vector3 at;
        bool alerted;
        bool sees;
        CharacterSign sign;
    };
    // The order matters, as one guard goes through all the steps. The alarm comes last because
    // nothing here calls it off again, and it would change the sign expected in a calm step.
    const Step steps[] = {
        {"in front of him", {0.f, 0.f, 3.f}, false, true, CharacterSign::Exclamation},
        {"behind him", {0.f, 0.f, -3.f}, false, false, CharacterSign::None},
        {"in front again", {0.5f, 0.f, 4.f}, false, true, CharacterSign::Exclamation},
        {"behind him while the others' alarm sends him searching", {0.f, 0.f, -3.f}, true, false,
         CharacterSign::Question},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        player.transform().SetPosition(step.at);
        // Raises the alarm on this guard directly, after the player has been moved behind him, so
        // that the search cannot come from seeing the player.
        if (step.alerted)
            ai.ActiveEnemy();
        engine.RunFrames(12);
        EXPECT_EQ(view->seesPlayer(), step.sees);
        EXPECT_EQ(model.sign, step.sign);
        // Only red, green and blue are compared; the alpha is dropped. Calm and alarm lie about
        // 0.33 apart, so the tolerance of 0.02 leaves room for a colour that has not quite settled
        // and still tells the two apart.
        const glm::vec3 expected(step.sees ? alarm : calm);
        EXPECT_LT(glm::length(glm::vec3(cone.material.color) - expected), 0.02f);
    }
}

} // namespace
} // namespace qs::test
