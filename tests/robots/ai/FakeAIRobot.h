/*
 * Stands in for a robot by answering queries from public fields and appending each order to a
 * list. Nothing is simulated: a move does not change pos, and a tick does not advance now, so a
 * test changes these between ticks. One feedback exists, as a patrol yaw set by the program turns
 * the direction it reads back.
 */
#pragma once

#include "robots/ai/AIRobot.h"

#include "platform/base/Random.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kx {

// A robot for the AI program alone: set what it perceives and measures, read back what the
// program asked of it. Its clock and its random numbers are its own, so runs repeat exactly.
class FakeAIRobot : public AIRobot {
public:
    struct Ray {
        Vector3 origin;
        Vector3 dir;
        float length = 0.0f;
    };
    struct Move {
        Vector3 destination;
        bool pathFinding = false;
    };

    // Gives each of the five slots its own empty function. The same seed yields the same random
    // numbers, so two robots with equal inputs behave alike.
    explicit FakeAIRobot(uint32_t seed = 1) : rng(seed) {
        for (auto& f : functions)
            f = std::make_shared<CustomKranixAIFunction>();
    }

    // Set by tests.
    AIWorkingFields fields;
    // An integer does not convert to a shared_ptr, so the braces mean a size: five null pointers,
    // which the constructor body then fills.
    std::vector<std::shared_ptr<CustomKranixAIFunction>> functions{5};
    std::optional<AIEnemyView> enemy;
    std::vector<Vector3> enemyTable;
    std::vector<Vector3> teamMates;
    Vector3 pos, forward{0, 0, 1}, right{1, 0, 0}, worldVelocity, ownVelocity;
    Vector3 ground, start, patrolPos;
    float yaw = 0.0f, height = 0.0f, health = 1.0f, range = 10.0f, mass = 100.0f;
    std::optional<float> floorY;                        // a flat floor for downward rays
    std::optional<AIRayHit> obstacleAhead;              // what a sideways ray meets
    // Six entries let slots 1 to 5 be used as indices directly; entry 0 is spare. The motion array
    // below has eleven for the same reason.
    std::array<std::vector<AIWeaponView>, 6> weapons{}; // by slot number 1 to 5
    std::array<bool, 6> transformable{}, detransformable{};
    std::array<bool, 11> motionAlive{}; // by motion number 1 to 10
    // The two are independent: time in a state is read from now, while the wander machine counts
    // in steps of dt. Setting one does not move the other.
    float now = 0.0f, dt = 0.02f, battleStart = 0.0f;
    Random rng;

    // Read back by tests.
    std::vector<int> motionsRun, slotsFired, slotsTransformed, slotsDetransformed;
    std::vector<Vector3> firedAt, torques, warps;
    std::vector<Move> moves;
    std::vector<Ray> rays;
    std::vector<int> postures; // 0 upright, 1 belly, 2 back
    // Empty means setDoBalancing was not called, which differs from a call with false.
    std::optional<bool> balancing;
    std::optional<Vector3> motionTarget, weaponTarget;
    int stops = 0;
    float patrolYaw = 0.0f;

    AIWorkingFields& aiFields() override { return fields; }
    std::vector<std::shared_ptr<CustomKranixAIFunction>>& aiFunctions() override { return functions; }

    std::optional<AIEnemyView> closestVisibleAliveEnemy() const override { return enemy; }
    void perceivedEnemyPositions(std::vector<Vector3>& out) const override {
        // Appends and leaves what is already in out, so the caller decides when to clear it.
        out.insert(out.end(), enemyTable.begin(), enemyTable.end());
    }
    void teamMatePositions(std::vector<Vector3>& out) const override {
        out.insert(out.end(), teamMates.begin(), teamMates.end());
    }

    Vector3 position() const override { return pos; }
    Vector3 forwardDir() const override { return forward; }
    Vector3 rightDir() const override { return right; }
    Vector3 velocity() const override { return worldVelocity; }
    Vector3 localVelocity() const override { return ownVelocity; }
    float yawRate() const override { return yaw; }
    float distanceToGround() const override { return height; }
    Vector3 pointCanStandOn() const override { return ground; }
    Vector3 initPosition() const override { return start; }
    float healthRatio() const override { return health; }
    float shootingRange() const override { return range; }
    float totalMass() const override { return mass; }

    std::optional<AIRayHit> castCanStandOn(const Vector3& origin, const Vector3& dir, float length) override {
        // Recorded before the hit is worked out, so rays that miss are counted too.
        rays.push_back({.origin = origin, .dir = dir, .length = length});
        // Only a direction exactly equal to down meets the floor. Every other direction, whatever
        // it is, gets obstacleAhead.
        if (dir == Vector3::down()) {
            // A ray from below the floor or too short to reach it misses. With the floor at 1 and
            // the origin at 3, a length of 2 just hits and 1.5 does not.
            if (!floorY || origin.y < *floorY || origin.y - *floorY > length)
                return std::nullopt;
            return AIRayHit{.point = {origin.x, *floorY, origin.z}, .distance = origin.y - *floorY};
        }
        // The distance set by the test is compared with the ray's length: an obstacle at 1 is met
        // by a ray of 5 but not by one of 0.5.
        if (!obstacleAhead || obstacleAhead->distance > length)
            return std::nullopt;
        return obstacleAhead;
    }
    void addTorque(const Vector3& torque) override { torques.push_back(torque); }

    void initMotionComponents(const Vector3& hitTarget) override { motionTarget = hitTarget; }
    void runMotion(int motion) override { motionsRun.push_back(motion); }
    // The checked access throws for a number outside the array, so a query the interpreter failed
    // to range-check breaks the test. runMotion above accepts any number and just records it.
    bool anyMotionPartAlive(int motion) const override { return motionAlive.at(motion); }

    void weaponsAIProcessing(const Vector3& hitTarget) override { weaponTarget = hitTarget; }
    int weaponCount(int slot) const override { return static_cast<int>(weapons.at(slot).size()); }
    AIWeaponView weapon(int slot, int index) const override {
        return weapons.at(slot).at(static_cast<size_t>(index));
    }
    void fireWeaponGroup(int slot, const Vector3& target) override {
        // The two lists grow together: entry i of firedAt is the target of entry i of slotsFired.
        slotsFired.push_back(slot);
        firedAt.push_back(target);
    }

    bool canTransform(int slot) const override { return transformable.at(slot); }
    bool canDetransform(int slot) const override { return detransformable.at(slot); }
    void transform(int slot) override { slotsTransformed.push_back(slot); }
    void detransform(int slot) override { slotsDetransformed.push_back(slot); }

    void setDoBalancing(bool on) override { balancing = on; }
    void setUprightBalancingState() override { postures.push_back(0); }
    void setBellyBalancingState() override { postures.push_back(1); }
    void setBackBalancingState() override { postures.push_back(2); }

    void moveCustomKranix(const Vector3& destination, bool pathFinding) override {
        moves.push_back({.destination = destination, .pathFinding = pathFinding});
    }
    void stop() override { ++stops; }
    void warpNavAgent(const Vector3& position) override { warps.push_back(position); }
    void setPatrolDirYaw(float degrees) override { patrolYaw = degrees; }
    Vector3 patrolDirPosition() const override { return patrolPos; }
    // Forward of a pure yaw: (sin, 0, cos).
    Vector3 patrolDirForward() const override;

    float timeSinceLevelLoad() const override { return now; }
    float deltaTime() const override { return dt; }
    float timeBattleStarted() const override { return battleStart; }
    float randomFloat(float min, float max) override { return rng.range(min, max); }
    // The upper bound is passed on raised by one, so (1, 100) becomes range(1, 101). max must stay
    // below INT_MAX, where the addition would overflow.
    int randomInt(int min, int max) override { return rng.range(min, max + 1); }

    // Every call the program made, cleared between ticks of a test.
    void clearCalls() {
        // The two targets, patrolYaw and fields keep their values: they hold the latest state, not
        // a list of calls, and patrolDirForward depends on the yaw.
        motionsRun.clear();
        slotsFired.clear();
        slotsTransformed.clear();
        slotsDetransformed.clear();
        firedAt.clear();
        torques.clear();
        warps.clear();
        moves.clear();
        rays.clear();
        postures.clear();
        balancing.reset();
        stops = 0;
    }
    bool calledNothing() const {
        // Rays and the two aim targets are left out, so looking and aiming do not count as orders.
        // A tick without a move request calls stop, which is enough to make this false.
        return motionsRun.empty() && slotsFired.empty() && slotsTransformed.empty() &&
               slotsDetransformed.empty() && torques.empty() && warps.empty() && moves.empty() &&
               postures.empty() && !balancing && stops == 0;
    }
};

inline Vector3 FakeAIRobot::patrolDirForward() const {
    constexpr float radiansPerDegree = 0.0174532924f;
    // Yaw 0 gives (0, 0, 1), the same as the default forward, and 90 gives (1, 0, 0) up to
    // rounding.
    return {std::sin(patrolYaw * radiansPerDegree), 0.0f, std::cos(patrolYaw * radiansPerDegree)};
}

} // namespace kx
