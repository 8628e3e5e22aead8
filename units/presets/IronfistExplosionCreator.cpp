/*
 * Spawns a fire explosion in front of the unit's body whenever the component is enabled. The copy
 * gets its damage, heading, parent and owner while still inactive and is switched on last, so its
 * scripts start with everything in place.
 */
#include "units/presets/IronfistExplosionCreator.h"

#include "foundation/core/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "units/core/Bot.h"
#include "units/presets/IronfistExplosionCont.h"
#include "units/weapons/BattleStats.h"
#include "units/weapons/Damage.h"
#include "units/weapons/Explosion2.h"

namespace kx {

void IronfistExplosionCreator::onEnable() {
    const Transform* body = mainBody.get();
    const GameObject* prefab = fireExplosionPrefab.get();
    // Without a body or a prefab nothing is spawned, and no shot is counted either.
    if (!body || !prefab)
        return;
    BattleStats::countShot(); // a fire punch is the walker's attack
    // A body facing straight down has no heading: the fire starts under it.
    const Vector3 heading = Utils::convToHoz(body->forward()).normalized();
    GameObject& fire =
        Object::instantiate(*prefab, body->position() + heading * AHEAD, Quaternion::identity());
    const auto* cont = fire.getComponent<IronfistExplosionCont>();
    if (Explosion2* blast = cont ? cont->explosionScript.get() : nullptr; blast && botScript)
        blast->damage = Damage::scaled(blast->damage, Damage::multiplier(botScript.get()));
    // A zero vector gives no direction to face, so the spawn rotation is kept.
    if (heading != Vector3::zero())
        fire.transform().setForward(heading);
    fire.transform().setParent(owner.get(), true);
    if (fire.transform().childCount() > 0)
        if (auto* first = fire.transform().child(0).getComponent<Explosion2>())
            first->owner = owner;
    fire.setActive(true);
}

} // namespace kx
