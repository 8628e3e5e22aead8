#pragma once

#include "platform/core/Handle.h"
#include "robots/parts/CustomKranixShieldComponent.h"

namespace kx {

class Animator;
class GameObject;

// The light's death animation, then both shield objects off. Both the shield part and its health
// component end this way, whichever dies first; a second time changes nothing visible.
void switchOffAntiPlasmaShield(const Handle<GameObject>& shitShield, const Handle<Animator>& lightAnimator,
                               const Handle<GameObject>& shield);

// The anti-plasma shield part: passive; which shots its objects stop is up to their colliders.
class CustomKranixAntiPlasmaShield : public CustomKranixShieldComponent {
public:
    static constexpr const char* DIE_STATE = "Die";
    static constexpr float DIE_FADE = 0.2f; // normalised duration of the cross-fade

    // Set in the template.
    Handle<GameObject> shitShield;
    Handle<Animator> lightAnimator;
    Handle<GameObject> shield;

    void startExtra() override {}
    // The robot died.
    void kill() override;
};

} // namespace kx
