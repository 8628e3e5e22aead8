#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"

namespace kx {

class Animator;
class Bot;

// The aimer's looks; the battle interface builds them under these names.
struct SaudanAimerAnim {
    static constexpr const char* HIT = "AimerHit";
    static constexpr const char* MISS = "AimerMiss";
};

// The Saudan's own aimer, an image of the battle interface. Every frame it looks from the main
// camera through its screen position for the point and the unit a salvo under direct control
// homes on; its look changes only when the aim moves on or off a unit. The controlled unit is
// looked through, so a Saudan never aims at itself.
class SaudanAimerScript : public Component {
public:
    static constexpr float RAY_LENGTH = 1000.0f;
    static constexpr float FADE = 0.3f;

    Handle<Animator> aimerAnimator; // set in the template: "AimerHit", "AimerMiss"

    struct State {
        static constexpr int NOT_ENABLED = 0;
        static constexpr int SHOWING_MISS = 1;
        static constexpr int SHOWING_HIT = 2;
    };

    // State.
    RaycastHit hit;
    int state = State::NOT_ENABLED;
    static inline Handle<SaudanAimerScript> instance;
    Vector3 shootTarget; // the world point under the aimer
    Handle<Bot> hitBot;  // the unit under it, or none

    static SaudanAimerScript* Instance() { return instance.get(); }
    // Of the instance; the origin and none without one.
    static Vector3 getTargetPoint();
    static Bot* getHitBot();

    void awake() override { instance = Handle<SaudanAimerScript>(this); }
    void onEnable() override { state = State::SHOWING_MISS; }
    void update() override;

private:
    void look();
    void showChange();
};

} // namespace kx
