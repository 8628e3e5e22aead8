#pragma once

#include "robots/ai/AIProgramInterpreter.h"
#include "robots/ai/AIRobot.h"

namespace kx {

class CustomKranix;

// The AI program's view of one robot: each operation a thin pass to the robot or its Bot base.
// The program keeps its working values in its own record; a tick takes the robot's values in and
// hands them back, so the robot's physics step and orders keep reading their own fields.
class CustomKranixAIRobot : public AIRobot {
public:
    explicit CustomKranixAIRobot(CustomKranix& robot) : robot_(robot), interpreter_(*this) {}
    CustomKranixAIRobot(const CustomKranixAIRobot&) = delete;
    CustomKranixAIRobot& operator=(const CustomKranixAIRobot&) = delete;

    // One AI tick of the robot.
    void tick();

    AIWorkingFields& aiFields() override { return fields_; }
    std::vector<std::shared_ptr<CustomKranixAIFunction>>& aiFunctions() override;

    std::optional<AIEnemyView> closestVisibleAliveEnemy() const override;
    void perceivedEnemyPositions(std::vector<Vector3>& out) const override;
    void teamMatePositions(std::vector<Vector3>& out) const override;

    Vector3 position() const override;
    Vector3 forwardDir() const override;
    Vector3 rightDir() const override;
    Vector3 velocity() const override;
    Vector3 localVelocity() const override;
    float yawRate() const override;
    float distanceToGround() const override;
    Vector3 pointCanStandOn() const override;
    Vector3 initPosition() const override;
    float healthRatio() const override;
    float shootingRange() const override;
    float totalMass() const override;

    std::optional<AIRayHit> castCanStandOn(const Vector3& origin, const Vector3& dir, float length) override;
    void addTorque(const Vector3& torque) override;

    void initMotionComponents(const Vector3& hitTarget) override;
    void runMotion(int motion) override;
    bool anyMotionPartAlive(int motion) const override;

    void weaponsAIProcessing(const Vector3& hitTarget) override;
    int weaponCount(int slot) const override;
    AIWeaponView weapon(int slot, int index) const override;
    void fireWeaponGroup(int slot, const Vector3& target) override;

    bool canTransform(int slot) const override;
    bool canDetransform(int slot) const override;
    void transform(int slot) override;
    void detransform(int slot) override;

    void setDoBalancing(bool on) override;
    void setUprightBalancingState() override;
    void setBellyBalancingState() override;
    void setBackBalancingState() override;

    void moveCustomKranix(const Vector3& destination, bool pathFinding) override;
    void stop() override;
    void warpNavAgent(const Vector3& position) override;
    void setPatrolDirYaw(float degrees) override;
    Vector3 patrolDirPosition() const override;
    Vector3 patrolDirForward() const override;

    float timeSinceLevelLoad() const override;
    float deltaTime() const override;
    float timeBattleStarted() const override;
    float randomFloat(float min, float max) override;
    int randomInt(int min, int max) override;

private:
    CustomKranix& robot_;
    AIWorkingFields fields_;
    AIProgramInterpreter interpreter_;
};

} // namespace kx
