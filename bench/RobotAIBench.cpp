#include "content/Content.h"
#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "robots/ai/AIProgramInterpreter.h"
#include "robots/core/CustomKranix.h"
#include "robots/files/CustomKranixManager.h"
#include "tests/robots/ai/AITestPrograms.h"
#include "tests/robots/ai/FakeAIRobot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace kx {
namespace {

using aitest::act;
using aitest::addStatement;
using aitest::cond;
using A = AIActionType;
using C = AIConditionType;

constexpr int robotCount = 20;
constexpr int statesPerFunction = 10;
constexpr float frameSeconds = 1.0f / 60;
constexpr double frameBudgetSeconds = 0.002;

// A full program: every state of every function holds three statements that fight, steer and
// move on to the next state after a while, so the ticks walk all the states.
void writeFullProgram(std::vector<std::shared_ptr<CustomKranixAIFunction>>& functions) {
    for (int f = 0; f < AIProgramInterpreter::functionCount; ++f) {
        CustomKranixAIFunction& function = *functions[static_cast<size_t>(f)];
        for (int s = 0; s < statesPerFunction; ++s) {
            addStatement(function, s, {cond(C::ENEMY_VISIBLE), cond(C::ENEMY_DISTANCE, {0, 20 + s})},
                         {act(A::MOVE_TO_ENEMY_PATHFINDING), act(A::FIRE_WEAPON_GROUP, {1 + f})});
            addStatement(function, s,
                         {cond(C::HEALTH_PERCENT, {1, 10}), cond(C::VISIBLE_ENEMY_COUNT, {1, 0, 30})},
                         {act(A::ADD_AI_FORCE, {s % 3, 5}), act(A::RUN_MOTION, {1 + s})});
            addStatement(function, s, {cond(C::TIME_IN_STATE, {1}, {0.2f + 0.1f * static_cast<float>(f)})},
                         {act(A::GO_TO_STATE, {(s + 1) % statesPerFunction + 1})});
        }
    }
}

std::unique_ptr<FakeAIRobot> makeRobot(int i) {
    auto robot = std::make_unique<FakeAIRobot>(static_cast<uint32_t>(i + 1));
    writeFullProgram(robot->functions);
    const auto d = static_cast<float>(5 + i);
    robot->enemy =
        AIEnemyView{.position = {0, 0, d}, .firstTargetPoint = {0, 1, d}, .pointCanStandOn = {0, 0, d}};
    robot->enemyTable = {{0, 0, d}, {3, 0, d}, {-3, 0, d}, {0, 0, d + 8}, {0, 0, d + 40}};
    for (int slot = 1; slot <= 5; ++slot)
        robot->weapons[static_cast<size_t>(slot)] = {{.effectiveShootingRange = 30},
                                                     {.effectiveShootingRange = 30}};
    robot->dt = frameSeconds;
    return robot;
}

// One AI tick of every robot per iteration; the fake's call log is emptied each tick so it keeps
// no growing lists.
void BM_RobotAITick(benchmark::State& state) {
    std::vector<std::unique_ptr<FakeAIRobot>> robots;
    std::vector<AIProgramInterpreter> interpreters;
    for (int i = 0; i < robotCount; ++i)
        robots.push_back(makeRobot(i));
    for (auto& r : robots)
        interpreters.emplace_back(*r);
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < robotCount; ++i) {
            FakeAIRobot& robot = *robots[static_cast<size_t>(i)];
            robot.now += frameSeconds;
            robot.clearCalls();
            interpreters[static_cast<size_t>(i)].AIProcessing();
        }
        benchmark::DoNotOptimize(robots.front()->fields);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    state.counters["robots"] = robotCount;
    // One tick's share of a 2 ms frame, in percent: the aim is under 5.
    state.counters["frame_percent"] =
        elapsed.count() / static_cast<double>(state.iterations()) / frameBudgetSeconds * 100.0;
}

BENCHMARK(BM_RobotAITick)->Unit(benchmark::kMicrosecond);

// Two teams of ten rebuilt robots on the editor's base, 20 apart, each with a full program,
// woken and looking at each other: one AI tick of all of them per iteration, through the robot
// itself (its perception, body, slots and orders) rather than a fake.
CustomKranix& liveRobot(int i) {
    auto record = std::make_shared<CustomKranixRecord>();
    record->setPrefabIndex(PrefabIndex::CUSTOM_KRANIX_BASE);
    const float side = static_cast<float>(i % 2) * 20.0f;
    record->setPos(static_cast<float>(i / 2) * 3.0f, 0.5f, side);
    record->setQuaternion(Quaternion::identity());
    record->setInitHealth(400.0f);
    record->setMainBodyMass(20.0f);
    record->totalMass = 20.0f;
    for (int f = 0; f < AIProgramInterpreter::functionCount; ++f)
        record->aiFunctions.push_back(std::make_shared<CustomKranixAIFunction>());
    writeFullProgram(record->aiFunctions);
    CustomKranix& robot = *CustomKranixManager::createCustomKranix(record)->getComponent<CustomKranix>();
    robot.init(i % 2, 1.0f, 1.0f, 30.0f, 60.0f, 0.0f, 0.0f, 0.0f, AIMode::GUARD);
    return robot;
}

void BM_RobotAITickLive(benchmark::State& state) {
    Engine engine;
    registerContent();
    PrefabsManager::buildTables();
    Bot::clearRepo();
    std::vector<CustomKranix*> robots;
    for (int i = 0; i < robotCount; ++i)
        robots.push_back(&liveRobot(i));
    engine.runFrame(frameSeconds);
    for (CustomKranix* robot : robots)
        robot->activateForBattleImmediate();
    for (int frame = 0; frame < 30; ++frame)
        engine.runFrame(frameSeconds);
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (CustomKranix* robot : robots)
            robot->AIProcessing();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    state.counters["robots"] = robotCount;
    state.counters["frame_percent"] =
        elapsed.count() / static_cast<double>(state.iterations()) / frameBudgetSeconds * 100.0;
}

BENCHMARK(BM_RobotAITickLive)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kx
