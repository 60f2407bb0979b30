#pragma once
// What a kill looks like around the rules that make it: a slash across the guard at the moment
// he dies, his body falling over (a drawn copy: the guard himself is gone at once, as the rules
// have it), the splat and the diamond shown once he is down, and, when the diamond reaches the
// player, a gem that flies up to the HUD's coin total and makes it pop. It only watches the
// guards, the player's drops and the camera; everything it moves is drawn, never read by the play.

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/view/CharacterModel.h"
#include "engine/view/SpriteRenderer.h"

#include <vector>

namespace qs {

class Player;

class KillFeedback : public Behaviour<KillFeedback> {
    QS_COMPONENT(KillFeedback)
public:
    // The guards' own objects, which a kill deactivates.
    std::vector<Ref<GameObject>> Guards;
    Ref<Player> player;
    // Inactive pieces used in turn: a slash streak, a falling body, a gem in the HUD.
    std::vector<Ref<SpriteRenderer>> Slashes;
    std::vector<Ref<CharacterModel>> Falls;
    std::vector<Ref<RectTransform>> Pickups;
    // Where the gems fly, and what pops when one lands.
    Ref<GameObject> Counter;
    Ref<Transform> CounterPop;

    // Game seconds.
    float SlashSeconds = 0.22f;
    float FallSeconds = 0.35f;
    float FlySeconds = 0.6f;
    float PopSeconds = 0.25f;

    int kills() const { return m_kills; }
    int landed() const { return m_landed; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    struct Effect {
        int slot = -1;
        float age = 0.f;
    };
    struct Falling {
        int slot = -1;
        float age = 0.f;
        Quaternion start;
        // The drops of this kill, kept out of sight until the body is down.
        std::vector<Ref<Component>> hidden;
    };
    struct Flight {
        int slot = -1;
        float age = 0.f;
        glm::vec2 from{0.f};
    };

    void OnKill(const GameObject& guard);
    void HideDrops(Falling& fall);
    void Launch(Vector3 world);
    void StepSlashes(float dt);
    void StepFalls(float dt);
    void StepDrops();
    void StepFlights(float dt);
    glm::vec2 CounterCentre() const;
    float CanvasScale() const;

    std::vector<bool> m_wasActive;
    std::vector<Effect> m_slashes;
    std::vector<Falling> m_falls;
    std::vector<Flight> m_flights;
    // Diamonds dropped by kills, watched until the player collects them.
    std::vector<Ref<GameObject>> m_diamonds;
    int m_nextSlash = 0;
    int m_nextFall = 0;
    int m_nextPickup = 0;
    float m_pop = 0.f;
    int m_kills = 0;
    int m_landed = 0;
};

} // namespace qs
