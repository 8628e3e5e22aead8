#pragma once

#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/io/FileSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/serialization/RecordJson.h"
#include "robots/ai/AIActionType.h"
#include "robots/ai/AIConditionType.h"
#include "robots/ai/CustomKranixAIAction.h"
#include "robots/ai/CustomKranixAICondition.h"
#include "robots/ai/CustomKranixAIFunction.h"
#include "robots/ai/CustomKranixAILogicStatement.h"
#include "robots/ai/CustomKranixAIState.h"
#include "robots/core/CustomKranix.h"
#include "robots/files/CustomKranixComponentRecord.h"
#include "robots/files/CustomKranixManager.h"
#include "robots/files/CustomKranixRecord.h"
#include "tests/content/UnitBattleFixture.h"
#include "tests/robots/ai/AITestPrograms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kx::test {

// Robots rebuilt from records on the catalogue's own templates, as the sandbox places them,
// driving on the battle fixture's flat ground.
namespace motion_kit {

// The docking spaces of the editor's robot base, in key order, and the half sizes of its hull,
// whose centre stands HULL_CENTRE above the robot's origin.
enum Dock : int32_t { UP = 0, DOWN = 1, FRONT = 2, BACK = 3, LEFT = 4, RIGHT = 5 };
constexpr Vector3 HULL_HALF{0.5f, 0.25f, 0.75f};
constexpr float HULL_CENTRE = 0.25f;
constexpr int DOCK_COUNT = 6;
constexpr int32_t NO_CMP = 0;
constexpr int32_t LESS = 0;
constexpr int32_t GREATER = 1;

using Action = std::shared_ptr<CustomKranixAIAction>;
using Condition = std::shared_ptr<CustomKranixAICondition>;
using aitest::act;
using aitest::cond;

// "When all of these hold, do these" in state (from 0) of function (from 0).
inline void when(CustomKranixRecord& record, int function, int state, std::vector<Condition> conditions,
                 std::vector<Action> actions) {
    aitest::addStatement(*record.aiFunctions.at(static_cast<size_t>(function)), state, std::move(conditions),
                         std::move(actions));
}

// The editor's robot base with its balancing switched on from the first tick (function 0), and
// nothing docked; totalMass is what the editor would have measured.
inline std::shared_ptr<CustomKranixRecord> robotRecord(float mainBodyMass, float totalMass) {
    auto record = std::make_shared<CustomKranixRecord>();
    record->setPrefabIndex(PrefabIndex::CUSTOM_KRANIX_BASE);
    record->setQuaternion(Quaternion::identity());
    record->setInitHealth(400.0f);
    record->setPrice(300);
    record->setMainBodyMass(mainBodyMass);
    record->totalMass = totalMass;
    record->balancingSpeedVal = 2;
    record->directionSpeedVal = 2;
    record->sidewaysStabilityForceLevel = 1;
    record->camUp = 2.0f;
    record->camBack = 8.0f;
    for (int32_t k = 0; k < DOCK_COUNT; ++k)
        record->children.add(k, {});
    for (int i = 0; i < CustomKranix::AI_FUNCTION_COUNT; ++i)
        record->aiFunctions.push_back(std::make_shared<CustomKranixAIFunction>());
    when(*record, 0, 0, {}, {act(AIActionType::SET_BALANCING, {1})});
    return record;
}

// The catalogue index of folder + name, or -1.
inline int rowOf(std::string_view folder, std::string_view name) {
    for (const PrefabsManager::Row& row : PrefabsManager::catalogueRows())
        if (row.path.size() == folder.size() + name.size() && row.path.starts_with(folder) &&
            row.path.ends_with(name))
            return row.index;
    return -1;
}

inline std::shared_ptr<CustomKranixComponentRecord> part(int row, const Vector3& at,
                                                         const Vector3& euler = {}) {
    auto p = std::make_shared<CustomKranixComponentRecord>();
    p->setPrefabIndex(row);
    p->setScale(1.0f);
    p->setPos(at);
    p->setEulerAngles(euler);
    p->addChildren({}); // a wheel or thruster is its own one docking space
    return p;
}

inline void dock(CustomKranixRecord& record, Dock key, std::shared_ptr<CustomKranixComponentRecord> p) {
    PartRecords list = *record.children.find(key);
    list.push_back(std::move(p));
    record.children.set(key, std::move(list));
}

// Each action linked to the robot motion of the same number.
inline void linkActionsToMotions(CustomKranixComponentRecord& p) {
    for (int n = 1; n <= 4; ++n)
        p.setAction(n, n);
}

// The robot's heading in degrees from world forward, turning right positive.
inline float headingOf(const Transform& body) {
    const Vector3 f = body.forward();
    return std::atan2(f.x, f.z) * 57.29578f;
}

// A sample robot's record, read from the readable source the build writes it from.
inline std::shared_ptr<CustomKranixRecord> sampleRobot(const std::string& file) {
    const std::filesystem::path path =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content" / "robots" /
        file;
    std::string json;
    EXPECT_TRUE(FileSystem::readAllText(path.string(), json)) << path;
    auto record = RecordJson::read<CustomKranixRecord>(json);
    EXPECT_TRUE(record.ok()) << path << ": " << (record.ok() ? "" : record.error());
    return record.ok() ? record.value() : nullptr;
}

// A battle on the fixture's ground with robots rebuilt from records; each frame notes how far
// over the robot's body ever leaned.
class MotionRobotFixture : public UnitBattleFixture {
protected:
    CustomKranix& build(const std::shared_ptr<CustomKranixRecord>& record, const Vector3& at, int team = 0) {
        record->setPos(at);
        GameObject* object = CustomKranixManager::createCustomKranix(record);
        EXPECT_NE(object, nullptr);
        auto& robot = *object->getComponent<CustomKranix>();
        robot.init(team, 1.0f, 1.0f, 40.0f, 60.0f, 2.0f, 1.0f, 1.0f, AIMode::GUARD);
        return robot;
    }

    void wake(CustomKranix& robot) {
        frame();
        robot.activateForBattleImmediate();
        frame();
    }

    void frame() {
        engine.runFrame(STEP);
        for (const CustomKranix* robot : watched)
            lowestUp = std::min(lowestUp, body(*robot).up().y);
    }

    void runFor(float seconds) {
        for (float t = 0.0f; t < seconds - STEP / 2.0f; t += STEP)
            frame();
    }

    static const Transform& body(const CustomKranix& robot) { return robot.mainRgBody->transform(); }

    std::vector<const CustomKranix*> watched;
    float lowestUp = 1.0f; // the lowest the body's up axis ever pointed (1: never leaned)
};

} // namespace motion_kit
} // namespace kx::test
