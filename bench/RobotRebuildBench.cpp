#include "content/Content.h"
#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/io/FileSystem.h"
#include "platform/serialization/RecordStream.h"
#include "robots/core/CustomKranix.h"
#include "robots/files/CustomKranixManager.h"
#include "robots/parts/CustomKranixComponent.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

// Goal: reading and rebuilding a robot of 500 parts into a scene under 20 ms, so placing a saved
// robot or loading a map with a few never stalls; saving one is reported beside it. The parts are
// the game's own blocks and shields on the editor's base.
namespace kx {
namespace {

constexpr int robotParts = 500;
constexpr int shieldEvery = 5; // every fifth part a shield, which docks nothing
constexpr int columns = 20;
constexpr float columnSpacing = 1.5f;
constexpr int blockRow = PrefabIndex::BLOCKS1_BLOCK1;
constexpr int shieldRow = PrefabIndex::SHIELDS1_SHIELD1;
constexpr int baseRow = PrefabIndex::CUSTOM_KRANIX_BASE;

void registerTemplates() {
    registerContent();
    PrefabsManager::buildTables();
    PrefabsManager::resetCacheForTests();
}

size_t dockingSpacesOf(int row) {
    const GameObject* prefab = PrefabsManager::getPrefab(row);
    const auto* part = prefab ? prefab->getComponent<CustomKranixComponent>() : nullptr;
    return part ? part->dockingSpaces.size() : 0;
}

std::shared_ptr<CustomKranixComponentRecord> partAt(int n, const Vector3& localPosition) {
    auto part = std::make_shared<CustomKranixComponentRecord>();
    const bool shield = n % shieldEvery == shieldEvery - 1;
    const int row = shield ? shieldRow : blockRow;
    part->setPrefabIndex(row);
    part->setScale(1.0f);
    part->setPos(localPosition);
    if (shield)
        part->setInitHealth(100.0f);
    else
        part->setCollisionEnabled(true);
    for (size_t i = 0; i < dockingSpacesOf(row); ++i)
        part->addChildren({});
    return part;
}

// Columns of parts standing side by side on the base's docking spaces, each part docked on the
// one below it, as a big walker's body is stacked: every part has a place of its own.
std::shared_ptr<CustomKranixRecord> bigRobot() {
    auto robot = std::make_shared<CustomKranixRecord>();
    robot->setPrefabIndex(baseRow);
    robot->setQuaternion(Quaternion::identity());
    robot->setInitHealth(2000.0f);
    robot->setPrice(30000);
    robot->setMainBodyMass(50.0f);
    for (int i = 0; i < CustomKranix::AI_FUNCTION_COUNT; ++i)
        robot->aiFunctions.push_back(std::make_shared<CustomKranixAIFunction>());
    const int baseSpaces = static_cast<int>(
        PrefabsManager::getPrefab(baseRow)->getComponent<CustomKranix>()->dockingSpaces.size());
    for (int k = 0; k < baseSpaces; ++k)
        robot->children.add(k, {});
    int n = 0;
    for (int column = 0; column < columns; ++column) {
        PartRecords* space = robot->children.find(column % baseSpaces);
        Vector3 at = {columnSpacing * static_cast<float>(column), 0.0f, 0.0f};
        for (int level = 0; level < robotParts / columns; ++level, ++n) {
            auto part = partAt(n, at);
            space->push_back(part);
            space = &part->children.front();
            at = {0.0f, 1.0f, 0.0f};
        }
    }
    return robot;
}

std::string benchFile() {
    return (std::filesystem::temp_directory_path() / ("kranix-rebuild-bench-" + std::to_string(::getpid())))
        .string();
}

// The robot file, once, for the read benchmark.
const std::vector<uint8_t>& bigRobotBytes() {
    static const std::vector<uint8_t> bytes = RecordStream::write(bigRobot()).value();
    return bytes;
}

void BM_RobotFileRead(benchmark::State& state) {
    Engine engine;
    registerTemplates();
    const std::vector<uint8_t>& bytes = bigRobotBytes();
    for (auto _ : state) {
        const auto loaded =
            CustomKranixManager::readCustomKranixRecord(bytes, RobotPartCatalogue::standard());
        if (!loaded.ok())
            state.SkipWithError(loaded.reason.c_str());
        benchmark::DoNotOptimize(loaded.record);
    }
}
BENCHMARK(BM_RobotFileRead)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RobotRebuild(benchmark::State& state) {
    Engine engine;
    registerTemplates();
    const auto record = bigRobot();
    size_t parts = 0;
    for (auto _ : state) {
        GameObject* robot = CustomKranixManager::createCustomKranix(record);
        state.PauseTiming();
        if (!robot) {
            state.SkipWithError("no robot built");
            break;
        }
        parts = robot->getComponent<CustomKranix>()->customKranixComponents.size();
        Object::destroy(*robot);
        engine.runFrame(0.0f); // flushes the destroyed robot without a physics step
        state.ResumeTiming();
    }
    state.counters["parts"] = static_cast<double>(parts);
}
BENCHMARK(BM_RobotRebuild)->UseRealTime()->Unit(benchmark::kMillisecond);

// What placing such a robot costs the frame after it, and taking it away again: its physics body
// gathers 500 colliders, and loses them.
void BM_RobotFirstStepAndDestroy(benchmark::State& state) {
    Engine engine;
    registerTemplates();
    const auto record = bigRobot();
    for (auto _ : state) {
        state.PauseTiming();
        GameObject* robot = CustomKranixManager::createCustomKranix(record);
        state.ResumeTiming();
        if (!robot) {
            state.SkipWithError("no robot built");
            break;
        }
        engine.runFrame(0.02f);
        Object::destroy(*robot);
        engine.runFrame(0.02f);
    }
}
BENCHMARK(BM_RobotFirstStepAndDestroy)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RobotSave(benchmark::State& state) {
    Engine engine;
    registerTemplates();
    GameObject* robot = CustomKranixManager::createCustomKranix(bigRobot());
    const std::string path = benchFile();
    for (auto _ : state) {
        const auto saved = CustomKranixManager::saveCustomKranixRecord(
            CustomKranixManager::createCustomKranixRecord(*robot->getComponent<CustomKranix>()), path);
        if (!saved)
            state.SkipWithError(saved.error().c_str());
    }
    FileSystem::deleteFile(path);
}
BENCHMARK(BM_RobotSave)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kx
