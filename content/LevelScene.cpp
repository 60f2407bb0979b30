#include "content/LevelScene.h"

#include "content/GuardDef.h"
#include "content/Layers.h"
#include "content/LevelDataCheck.h"
#include "content/LevelHud.h"
#include "content/PlaceBuilder.h"
#include "content/PlayerDef.h"
#include "content/TutorialCues.h"
#include "content/sounds/SoundBank.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Text.h"
#include "engine/view/Camera.h"
#include "engine/view/CharacterModel.h"
#include "engine/view/MeshFilter.h"
#include "engine/view/MeshRenderer.h"
#include "engine/view/SpriteRenderer.h"
#include "engine/view/TrailRenderer.h"
#include "engine/view/VirtualCamera.h"
#include "game/analytics/ProgressionAnalytics.h"
#include "game/enemies/Bullet.h"
#include "game/enemies/Diamond.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/MuzzleFlash.h"
#include "game/level/CameraPost.h"
#include "game/level/InGameManager.h"
#include "game/level/InGameUIHandler.h"
#include "game/level/KillFeedback.h"
#include "game/level/Tutorial.h"
#include "game/player/Player.h"
#include "game/shell/MusicMix.h"
#include "game/shell/SoundManager.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

constexpr glm::vec4 kConeColor{1.f, 0.32f, 0.24f, 0.48f};
// A guard who sees the player: deeper, stronger red.
constexpr glm::vec4 kAlarmConeColor{0.96f, 0.04f, 0.08f, 0.62f};
// The player's health ring: green when whole, red at death.
constexpr Color kFullHealthColor{0.3f, 0.95f, 0.45f, 0.9f};
constexpr Color kDeathColor{0.95f, 0.15f, 0.15f, 0.9f};

// Adds only what is drawn: the object comes back without a collider, on its default layer and at
// its default position, so callers set what they need. The mesh pointer is moved into the filter.
GameObject& MeshObject(Engine& engine, const std::string& name, MeshPtr mesh, glm::vec4 color,
                       Shading shading = Shading::Lit, bool shadow = false) {
    auto& o = engine.CreateGameObject(name);
    o.AddComponent<MeshFilter>().mesh = std::move(mesh);
    auto& r = o.AddComponent<MeshRenderer>();
    r.material.color = color;
    r.material.shading = shading;
    r.castsShadow = shadow;
    return o;
}

void BuildCameras(Engine& engine, InGameManager& manager, const LevelData& level, const PlaceLook& place) {
    auto& camObject = engine.CreateGameObject("Main Camera");
    camObject.SetTag("MainCamera");
    // Straight down, screen up along +z.
    camObject.transform().SetPosition({0.f, 30.f, 0.f});
    camObject.transform().SetRotation(Math::Euler(90.f, 0.f, 0.f));
    auto& cam = camObject.AddComponent<Camera>();
    // Beyond the backdrop's reach the clear carries on in its colour.
    cam.backgroundColor = place.backdrop.color;

    auto& vcamObject = engine.CreateGameObject("CM vcam");
    auto& vcam = vcamObject.AddComponent<VirtualCamera>();
    auto& post = vcamObject.AddComponent<CameraPost>();
    post.virtualCamera = &vcam;
    manager.virtualCamera = &vcam;
    manager.cameraPost = &post;
    // At the normal framing the whole level shows; zoomed in, the camera closes on the player.
    vcam.followDamping = 0.15f;
    vcam.confiner =
        Rect{-level.groundSize.x * 0.5f, -level.groundSize.y * 0.5f, level.groundSize.x, level.groundSize.y};
}

// Builds the level's mesh and checks the level on it; a refused level is replaced by its stand-in
// (with its own mesh) after one error line.
LevelData CheckedLevel(Engine& engine, const LevelData& level, const std::string& sourceName) {
    auto* nav = engine.GetSystem<NavMeshSystem>();
    std::vector<std::string> problems = LevelDataCheck::CheckLayout(level, sourceName);
    // The mesh is built only from a layout that passed. The list is empty on entry, so assigning
    // the mesh findings over it loses nothing.
    if (problems.empty() && nav) {
        if (!nav->Build(LevelDataCheck::Geometry(level), LevelDataCheck::Settings()))
            problems.push_back(sourceName + ".ground: the navigation mesh does not build");
        else
            problems = LevelDataCheck::CheckOnMesh(level, *nav->mesh(), sourceName);
    }
    if (problems.empty())
        return level;
    std::string more = problems.size() > 1 ? fmt::format(" (and {} more)", problems.size() - 1) : "";
    Log::Error("level: {} is refused: {}{}; an empty level stands in for it", sourceName, problems.front(),
               more);
    LevelData standIn = StandInLevel(level.name);
    if (nav)
        nav->Build(LevelDataCheck::Geometry(standIn), LevelDataCheck::Settings());
    return standIn;
}

// Plain pointers to objects the engine created; nothing here owns them. BuildTemplates fills all
// three, and BuildGuard reads a component from bullet without a null test.
struct Templates {
    GameObject* diamond = nullptr;
    GameObject* bloodSplat = nullptr;
    GameObject* bullet = nullptr;
};

Templates BuildTemplates(Engine& engine) {
    Templates t;
    // Templates are inactive prototypes that the game copies.
    auto& diamond = engine.CreateGameObject("Diamond");
    diamond.SetActive(false);
    diamond.SetLayer(Layers::kPickup);
    auto& trigger = diamond.AddComponent<SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = 1.2f;
    // A trigger does not rest on the ground, so with gravity on the pickup would sink through it.
    diamond.AddComponent<Rigidbody>().useGravity = false;
    diamond.AddComponent<Diamond>().DiamondCollectSound = GameSounds().Get(SoundBank::kDiamond);
    auto& gem =
        MeshObject(engine, "Gem", Primitives::Gem(0.35f, 0.7f), {0.35f, 0.85f, 1.f, 1.f}, Shading::Lit, true);
    gem.transform().SetParent(&diamond.transform(), false);
    gem.transform().SetLocalPosition({0.f, 0.6f, 0.f});
    t.diamond = &diamond;

    auto& splat = engine.CreateGameObject("BloodSplat");
    splat.SetActive(false);
    // Lies flat: the sprite's plane faces up and the game spins it about its own z.
    splat.transform().SetRotation(Math::Euler(90.f, 0.f, 0.f));
    auto& sprite = splat.AddComponent<SpriteRenderer>();
    sprite.color = {0.55f, 0.04f, 0.06f, 0.9f};
    sprite.decal = DecalShape::Splat;
    sprite.size = {1.8f, 1.8f};
    t.bloodSplat = &splat;

    auto& bullet = MeshObject(engine, "Bullet", Primitives::Sphere(0.12f, 10, 8), {1.f, 0.9f, 0.5f, 1.f},
                              Shading::Unlit);
    bullet.SetActive(false);
    bullet.SetLayer(Layers::kEffects);
    auto& trail = bullet.AddComponent<TrailRenderer>();
    trail.time = 0.12f;
    trail.width = 0.14f;
    bullet.AddComponent<Bullet>().trail = &trail;
    t.bullet = &bullet;
    return t;
}

Player& BuildLevelPlayer(Engine& engine, const LevelData& level, const Templates& templates) {
    PlayerDef def;
    def.position = level.playerStart;
    def.yaw = level.playerYaw;
    def.diamond = templates.diamond;
    def.bloodSplat = templates.bloodSplat;
    def.killSound = GameSounds().Get(SoundBank::kKill);
    def.look = PlayerLook{.fullHealth = kFullHealthColor, .death = kDeathColor};
    return BuildPlayer(engine, def);
}

EnemyAI& BuildLevelGuard(Engine& engine, const LevelData& level, const GuardData& g, int index,
                         const Templates& templates) {
    GuardDef def;
    def.name = "Guard " + std::to_string(index);
    def.position = g.position;
    def.yaw = g.yaw;
    def.tuning = g.tuning;
    def.bullet = templates.bullet->GetComponent<Bullet>();
    def.gunShot = GameSounds().Get(SoundBank::kGunShot);
    def.look = GuardLook{.cone = {.color = kConeColor, .shading = Shading::Translucent},
                         .alarmCone = kAlarmConeColor,
                         .floor = Rect{-level.groundSize.x * 0.5f, -level.groundSize.y * 0.5f, level.groundSize.x,
                                       level.groundSize.y}};
    return BuildGuard(engine, def);
}

// The drawn side of a kill: slashes, falling bodies and the gems that fly to the coin total, all
// made now and used in turn, so a kill creates nothing.
void BuildKillFeedback(Engine& engine, const LevelScene& scene, const LevelHud& hud) {
    auto& root = engine.CreateGameObject("KillFeedback");
    root.SetCosmetic(true);
    auto& feedback = root.AddComponent<KillFeedback>();
    feedback.player = scene.player;
    for (EnemyAI* ai : scene.guards)
        feedback.Guards.emplace_back(&ai->gameObject());
    constexpr int kAtOnce = 3;
    for (int i = 0; i < kAtOnce; ++i) {
        auto& slash = engine.CreateGameObject("KillSlash");
        slash.transform().SetParent(&root.transform(), false);
        auto& sprite = slash.AddComponent<SpriteRenderer>();
        sprite.shape = SpriteShape::Rect;
        sprite.color = Color{1.f, 0.98f, 0.92f, 0.95f};
        slash.SetActive(false);
        feedback.Slashes.emplace_back(&sprite);

        auto& body = engine.CreateGameObject("FallingGuard");
        body.transform().SetParent(&root.transform(), false);
        feedback.Falls.emplace_back(&body.AddComponent<CharacterModel>());
        body.SetActive(false);
    }
    feedback.Pickups = hud.pickups;
    feedback.Counter = hud.coinIcon;
    feedback.CounterPop = hud.coinPop;
}

// The flashes at the guards' guns: a few, each a star over a glow, shown where a shot is fired.
void BuildMuzzleFlashes(Engine& engine, const LevelScene& scene) {
    auto& root = engine.CreateGameObject("MuzzleFlash");
    root.SetCosmetic(true);
    auto& flash = root.AddComponent<MuzzleFlash>();
    for (EnemyAI* ai : scene.guards)
        flash.sparks.emplace_back(ai->MuzzleSparkParticle.get());
    auto sprite = [&](const char* name, SpriteShape shape, Color color) {
        auto& o = engine.CreateGameObject(name);
        o.transform().SetParent(&root.transform(), false);
        auto& s = o.AddComponent<SpriteRenderer>();
        s.shape = shape;
        s.onGround = false;
        s.color = color;
        o.SetActive(false);
        return &s;
    };
    // Enough for the guards that can fire within one flash of each other.
    constexpr int kAtOnce = 4;
    for (int i = 0; i < kAtOnce; ++i) {
        // The glow first, so the star paints over it.
        flash.Glows.emplace_back(sprite("MuzzleGlow", SpriteShape::Circle, Color{1.f, 0.62f, 0.2f, 0.6f}));
        flash.Stars.emplace_back(sprite("MuzzleStar", SpriteShape::Star, Color{1.f, 0.96f, 0.7f, 1.f}));
    }
}

} // namespace

// The static local is created on the first call and handed out again on later ones, so callers in
// different scenes hold the same mixer.
AudioMixerPtr GameMixer() {
    // The mixer is shared by every scene, so its "volume" lasts until the next sound manager sets it.
    static const AudioMixerPtr mixer = std::make_shared<AudioMixer>();
    return mixer;
}

const SoundBank& GameSounds() {
    return SoundBank::Shared();
}

SoundManager& BuildSoundManager(Engine& engine, std::string_view music) {
    auto& o = engine.CreateGameObject("SoundManager");
    auto& sound = o.AddComponent<SoundManager>();
    const SoundBank& bank = GameSounds();
    sound.WillLoop = true;
    sound.Musics = {MusicList{bank.Get(music), true}};
    sound.VictorySound = bank.Get(SoundBank::kVictory);
    sound.FailedSound = bank.Get(SoundBank::kFailed);
    sound.VFXs = {SoundList{"Click", bank.Get(SoundBank::kClick), 1.f}};
    sound.audioMixer = GameMixer();
    // Shots (each one a hit on the player) and takedowns stand out of the music.
    auto& mix = o.AddComponent<MusicMix>();
    mix.duckedBy = {bank.Get(SoundBank::kGunShot), bank.Get(SoundBank::kKill)};
    return sound;
}

LevelScene BuildLevelScene(Engine& engine, const LevelData& checkedLevel, const std::string& sourceName) {
    engine.BeginBatch();
    const LevelData level = CheckedLevel(engine, checkedLevel, sourceName);
    LevelScene scene;
    auto& managerObject = engine.CreateGameObject("InGameManager");
    auto& manager = managerObject.AddComponent<InGameManager>();
    // Reports the level's start when the level begins.
    managerObject.AddComponent<ProgressionAnalytics>().levelProgress =
        ProgressionAnalytics::LevelProgress::LevelStart;
    scene.manager = &manager;

    const PlaceLook& place = PlaceOf(level.place);
    BuildCameras(engine, manager, level, place);
    BuildPlace(engine, level);

    Templates templates = BuildTemplates(engine);
    Player& player = BuildLevelPlayer(engine, level, templates);
    scene.player = &player;
    manager.virtualCamera->Follow = &player.transform();
    manager.PlayerPos = &player.transform();
    for (size_t i = 0; i < level.guards.size(); ++i) {
        EnemyAI& ai = BuildLevelGuard(engine, level, level.guards[i], static_cast<int>(i), templates);
        scene.guards.push_back(&ai);
        manager.enemies.emplace_back(&ai);
    }

    // Shots and hits take their copies from copies made now, not from the heap mid-level: a bullet lasts
    // a second, so a guard has at most one more in the air than it fires in a second; one life takes ten
    // hits, a splat each, and one more as it ends.
    int bullets = 0;
    for (const EnemyAI* ai : scene.guards)
        bullets += static_cast<int>(std::ceil(1.f / ai->FireRate)) + 1;
    engine.Prewarm(*templates.bullet, bullets);
    engine.Prewarm(*templates.bloodSplat, Player::kFullHealth / 10 + 2);

    // The end-of-level jingles: the victory on a win, the failed one on a loss.
    Ref<SoundManager> sound = &BuildSoundManager(engine, SoundBank::kLevelMusic);
    manager.LevelWon.AddPersistentListener([sound] {
        if (SoundManager* s = sound.get())
            s->GameEnd(true);
    });
    manager.LevelLost.AddPersistentListener([sound] {
        if (SoundManager* s = sound.get())
            s->GameEnd(false);
    });
    LevelHud hud = BuildLevelHud(engine, level, player);
    manager.tutorial = hud.tutorial;
    // A level with a tutorial's line also shows what to do without reading it.
    if (!level.tutorialText.empty()) {
        std::vector<Transform*> guards;
        for (EnemyAI* ai : scene.guards)
            guards.push_back(&ai->transform());
        BuildTutorialCues(engine, player.transform(), guards);
    }
    sound->buttonAddListeners = {ButtonAddListeners{"Click", hud.buttons}};
    sound->MusicToggle = hud.musicToggle;
    sound->VFXToggle = hud.effectsToggle;
    BuildKillFeedback(engine, scene, hud);
    BuildMuzzleFlashes(engine, scene);
    engine.EndBatch();
    return scene;
}

} // namespace qs
