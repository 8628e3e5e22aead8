#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Handle.h"
#include "sandbox/IObject.h"

namespace kx {

class GameObject;
class NavMeshObstacle;
class ParticleSystem;
class Rigidbody;

// A building block of a map. Weapons damage it through damage(); a battle makes it physical.
class Block : public IObject {
public:
    bool destructable = false;
    bool dynamic = false; // moves under physics in battle; otherwise fixed
    float health = 0.0f;
    int mass = 0;
    Handle<Rigidbody> rgBody; // kinematic while editing
    Handle<NavMeshObstacle> navObstacle;
    Handle<GameObject> blockHealthBar;
    Handle<GameObject> dynamicBar;      // the type marker, holding the two below
    Handle<GameObject> dynamicBarBlack; // fixed block
    Handle<GameObject> dynamicBarBlue;  // dynamic block
    Handle<GameObject> mesh;            // destroyed with the block
    Handle<ParticleSystem> explosion;
    AudioClipRef explosionSound;
    float initHealth = 0.0f; // full health

    // Final damage, already scaled by the attacker. An indestructible or already destroyed block
    // ignores it; the hit that takes health to 0 or below destroys the block's mesh.
    void damage(float amount);
    // 0 for a block whose full health is 0 or less.
    float getHealthRatio() const;

    bool getDestructable() const { return destructable; }
    bool getDynamic() const { return dynamic; }
    float getHealth() const { return health; }
    int getMass() const { return mass; }
    void setDestructable(bool flag) { destructable = flag; }
    void setMass(int value) { mass = value; }
    // Health and full health together.
    void setHealth(float value);
    void setDynamic(bool flag);

    std::shared_ptr<Map::ObjectRecord> getObjectRecord() const override;
    void activateForBattle() override;
    void startExtra() override;
};

} // namespace kx
