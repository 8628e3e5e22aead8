/*
 * Takes a block from editing to battle: its settings go into a map record, activateForBattle turns
 * them into physics, and damage wears the block down until its mesh is destroyed. The dynamic and
 * destructable flags steer this, so they must be final before activateForBattle, which destroys
 * parts that it cannot bring back.
 */
#include "sandbox/Block.h"

#include "foundation/audio/AudioMaster.h"
#include "foundation/audio/ShortSoundsPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Rigidbody.h"
#include "sandbox/SandboxMainScript.h"

namespace kx {
void Block::damage(float amount) {
    // The health test also makes the destruction below happen once, since later hits end here.
    if (!destructable || health <= 0.0f)
        return;
    health -= amount;
    if (health > 0.0f)
        return;
    const AudioMaster* master = AudioMaster::Instance();
    if (ShortSoundsPlayer* player = master ? master->shortSoundsPlayer.get() : nullptr)
        player->playSound(explosionSound, 1.0f, transform().position());
    if (ParticleSystem* effect = explosion.get()) {
        // The effect is hung on the block's own transform before the mesh goes, so it does not
        // depend on the mesh.
        effect->transform().setParent(&transform());
        effect->play();
    }
    if (GameObject* visible = mesh.get())
        Object::destroy(*visible);
}

float Block::getHealthRatio() const {
    // After setHealth(200), damage(50) gives 150 / 200 = 0.75. A last hit that overshoots leaves
    // health, and so the ratio, below 0.
    return initHealth > 0.0f ? health / initHealth : 0.0f;
}

void Block::setHealth(float value) {
    health = value;
    initHealth = value;
}

void Block::setDynamic(bool flag) {
    dynamic = flag;
    GameObject::setActive(dynamicBarBlue, flag);
    GameObject::setActive(dynamicBarBlack, !flag);
}

std::shared_ptr<Map::ObjectRecord> Block::getObjectRecord() const {
    std::shared_ptr<Map::ObjectRecord> record = IObject::getObjectRecord();
    record->setDynamic(dynamic);
    record->setDestructable(destructable);
    record->setMass(mass);
    // This is the health left now, not initHealth: a block worn from 200 to 150 is recorded with
    // 150.
    record->setHealth(health);
    return record;
}

void Block::activateForBattle() {
    if (Rigidbody* body = rgBody.get()) {
        if (dynamic) {
            body->setKinematic(false);
            body->setMass(static_cast<float>(mass));
        } else {
            // Without a body the physics has nothing to move, which is what keeps the block fixed.
            Object::destroy(*body);
        }
    }
    // A block that can neither move nor break is a plain wall: the mesh carves it as geometry.
    if (!dynamic && !destructable)
        if (NavMeshObstacle* obstacle = navObstacle.get())
            Object::destroy(*obstacle);
}

void Block::startExtra() {
    const SandboxMainScript* script = SandboxMainScript::Instance();
    const Map* map = SandboxMainScript::currentMap();
    GameObject::setActive(blockHealthBar,
                          script && map && map->healthBarsEnabled() && script->showBlockHealth);
    GameObject::setActive(dynamicBar, script && script->showBlockDynamic);
}

} // namespace kx
