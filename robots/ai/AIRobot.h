#pragma once

#include "robots/ai/AIWorkingFields.h"
#include "robots/ai/CustomKranixAIFunction.h"

#include "platform/math/Vector3.h"

#include <memory>
#include <optional>
#include <vector>

namespace kx {

// The perception's closest visible alive enemy, as the AI program sees it.
struct AIEnemyView {
    Vector3 position{};         // its main body position
    Vector3 firstTargetPoint{}; // its first target point, where shots aim
    Vector3 pointCanStandOn{};  // the ground point below it
};

// One weapon of a weapon slot, as the AI program sees it.
struct AIWeaponView {
    Vector3 position{};
    bool grabbing = false;
    bool usesAmmo = false;
    int ammoCount = 0;
    int effectiveShootingRange = 0;
};

struct AIRayHit {
    Vector3 point{};
    float distance = 0.0f;
};

// Everything the AI program reads and calls on its robot. Slot numbers given here are always 1 to 5
// and motion numbers 1 to 10: the interpreter has checked them.
class AIRobot {
public:
    virtual ~AIRobot() = default;

    virtual AIWorkingFields& aiFields() = 0;
    // The five functions in list order; entries may be null in a damaged program.
    virtual std::vector<std::shared_ptr<CustomKranixAIFunction>>& aiFunctions() = 0;

    // Perception.
    virtual std::optional<AIEnemyView> closestVisibleAliveEnemy() const = 0;
    // Main body positions of the perception's enemy table (remembered ones too, alive or not),
    // then of the enemy override when it is alive and not in the table.
    virtual void perceivedEnemyPositions(std::vector<Vector3>& out) const = 0;
    // Main body positions of the other registered units of the robot's team, dead ones too.
    virtual void teamMatePositions(std::vector<Vector3>& out) const = 0;

    // The robot's body and its measurements.
    virtual Vector3 position() const = 0; // main body
    virtual Vector3 forwardDir() const = 0;
    virtual Vector3 rightDir() const = 0;
    virtual Vector3 velocity() const = 0;      // main body, world frame
    virtual Vector3 localVelocity() const = 0; // main body, its own frame
    virtual float yawRate() const = 0;         // main body, radians per second about world up
    virtual float distanceToGround() const = 0;
    virtual Vector3 pointCanStandOn() const = 0;
    virtual Vector3 initPosition() const = 0;
    virtual float healthRatio() const = 0;
    virtual float shootingRange() const = 0;
    virtual float totalMass() const = 0;

    // A ray against the can-stand-on layers, triggers ignored; the robot keeps the hit.
    virtual std::optional<AIRayHit> castCanStandOn(const Vector3& origin, const Vector3& dir,
                                                   float length) = 0;
    virtual void addTorque(const Vector3& torque) = 0; // world frame, continuous

    // Motions.
    virtual void initMotionComponents(const Vector3& hitTarget) = 0;
    virtual void runMotion(int motion) = 0;
    virtual bool anyMotionPartAlive(int motion) const = 0;

    // Weapon slots.
    virtual void weaponsAIProcessing(const Vector3& hitTarget) = 0;
    virtual int weaponCount(int slot) const = 0;
    virtual AIWeaponView weapon(int slot, int index) const = 0;
    virtual void fireWeaponGroup(int slot, const Vector3& target) = 0;

    // Transformations.
    virtual bool canTransform(int slot) const = 0;
    virtual bool canDetransform(int slot) const = 0;
    virtual void transform(int slot) = 0;
    virtual void detransform(int slot) = 0;

    // Postures.
    virtual void setDoBalancing(bool on) = 0;
    virtual void setUprightBalancingState() = 0;
    virtual void setBellyBalancingState() = 0;
    virtual void setBackBalancingState() = 0;

    // Orders and path finding.
    virtual void moveCustomKranix(const Vector3& destination, bool pathFinding) = 0;
    virtual void stop() = 0;
    virtual void warpNavAgent(const Vector3& position) = 0;
    virtual void setPatrolDirYaw(float degrees) = 0;
    virtual Vector3 patrolDirPosition() const = 0;
    virtual Vector3 patrolDirForward() const = 0;

    // Clocks and chance.
    virtual float timeSinceLevelLoad() const = 0;
    virtual float deltaTime() const = 0;
    virtual float timeBattleStarted() const = 0;
    virtual float randomFloat(float min, float max) = 0;
    virtual int randomInt(int min, int max) = 0; // both ends included
};

} // namespace kx
