#include "app/RobotDrive.h"

#include "content/Content.h"
#include "content/templates/TurtleTemplate.h"
#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "foundation/core/Layers.h"
#include "foundation/core/Utils.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "robots/files/CustomKranixManager.h"
#include "sandbox/Map.h"
#include "sandbox/MapManager.h"
#include "sandbox/SandboxMainScript.h"
#include "units/core/Bot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kx {
namespace {

constexpr int64_t FRAMES_PER_SAMPLE = 50; // one simulated second at STEP

bool isFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

const char* postureName(CustomKranix::BalancingState posture) {
    switch (posture) {
    case CustomKranix::BalancingState::UPRIGHT:
        return "upright";
    case CustomKranix::BalancingState::BELLY:
        return "belly";
    case CustomKranix::BalancingState::BACK:
        return "back";
    }
    return "?";
}

// The flags alone cannot tell a transformation from a detransformation: the last steady phase can.
SlotPhase nextPhase(SlotPhase last, bool canTransform, bool canDetransform) {
    if (canTransform)
        return SlotPhase::READY;
    if (canDetransform)
        return SlotPhase::TRANSFORMED;
    const bool wasTransforming = last == SlotPhase::READY || last == SlotPhase::TRANSFORMING;
    return wasTransforming ? SlotPhase::TRANSFORMING : SlotPhase::DETRANSFORMING;
}

float tiltOf(const CustomKranix& robot) {
    const Rigidbody* body = robot.mainRgBody.get();
    const Vector3 up = body ? body->transform().up() : robot.transform().up();
    return Vector3::angle(up, Vector3::up());
}

float horizontalSpeed(const CustomKranix& robot) {
    const Rigidbody* body = robot.mainRgBody.get();
    if (!body)
        return 0.0f;
    const Vector3 v = body->velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

std::string point(const Vector3& p) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z);
}

} // namespace

const char* slotPhaseName(SlotPhase phase) {
    switch (phase) {
    case SlotPhase::READY:
        return "ready";
    case SlotPhase::TRANSFORMING:
        return "transforming";
    case SlotPhase::TRANSFORMED:
        return "transformed";
    case SlotPhase::DETRANSFORMING:
        return "detransforming";
    }
    return "?";
}

// ---- The field.

RobotDriveField::RobotDriveField(uint32_t seed) {
    if (Engine::tryCurrent()) {
        error_ = "another engine is running";
        return;
    }
    engine_ = std::make_unique<Engine>();
    Random::global().seed(seed);
    registerContent();
    if (!PrefabsManager::isDone())
        PrefabsManager::buildTables();
    Time::setFixedDeltaTime(STEP);
    Bot::clearRepo();
    ready_ = build();
    if (!ready_)
        error_ = "the navigation mesh of the field could not be built";
}

RobotDriveField::~RobotDriveField() {
    SandboxMainScript::IN_BATTLE_MODE = false;
    SandboxMainScript::BATTLE_IN_PROGRESS = false;
}

// The ground, the battle controller whose map the units read, then the navigation mesh of what
// stands by then, for the walker size every robot base's agent uses.
bool RobotDriveField::build() {
    GameObject& ground = GameObject::create("Ground");
    ground.setLayer(Layers::GROUND);
    ground.transform().setPosition({0.0f, -0.5f, 0.0f});
    ground.addComponent<BoxCollider>().setSize({GROUND_SIZE, 1.0f, GROUND_SIZE});

    GameObject& sandbox = GameObject::create("SandboxMainScript");
    MapManager& manager = sandbox.addComponent<MapManager>();
    manager.map = std::make_shared<Map>("Drive");
    manager.map->setPlayerTeam(-1); // nobody plays a headless drive
    sandbox.addComponent<SandboxMainScript>().mapManager = Handle<MapManager>(manager);

    NavMeshSurface& surface = GameObject::create("Navigation").addComponent<NavMeshSurface>();
    surface.agentType = turtleAgentType();
    surface.layerMask = SandboxMainScript::CAN_STAND_ON_LAYERS;
    return surface.build();
}

CustomKranix* RobotDriveField::place(const std::shared_ptr<CustomKranixRecord>& record, const Vector3& spot) {
    if (!ready_ || !record)
        return nullptr;
    // A copy, so the caller's record keeps its own place; its parts are shared, not changed.
    auto placed = std::make_shared<CustomKranixRecord>(*record);
    placed->setPos(spot + Vector3::up() * record->heightOffset);
    placed->setQuaternion(Quaternion::identity());
    GameObject* object = CustomKranixManager::createCustomKranix(placed);
    CustomKranix* robot = object ? object->getComponent<CustomKranix>() : nullptr;
    if (!robot)
        return nullptr;
    robot->init(ROBOT_TEAM, 1.0f, 1.0f, SHOOTING_RANGE, VISION, SHOOTING_DEVIATION, 0.0f, 0.0f,
                AIMode::GUARD);
    robots_.push_back({.robot = Handle<CustomKranix>(*robot)});
    return robot;
}

Bot* RobotDriveField::placeEnemy(const Vector3& spot) {
    if (!ready_)
        return nullptr;
    GameObject* object = PrefabsManager::createItem(PrefabIndex::TURTLE, spot, Quaternion::identity());
    Bot* enemy = object ? object->getComponent<Bot>() : nullptr;
    if (!enemy)
        return nullptr;
    enemy->init(PrefabIndex::TURTLE, ENEMY_TEAM, 1.0f, 1.0f, SHOOTING_RANGE, VISION, SHOOTING_DEVIATION, 0.0f,
                0.0f, AIMode::GUARD);
    // Never woken, it never measures the ground below it: "move to enemy" heads for this point.
    enemy->pointCanStandOn = spot;
    enemies_.emplace_back(*enemy);
    return enemy;
}

void RobotDriveField::wake() {
    SandboxMainScript::IN_BATTLE_MODE = true;
    SandboxMainScript::BATTLE_IN_PROGRESS = true;
    if (SandboxMainScript* script = SandboxMainScript::Instance())
        script->timeBattleStarted = Time::timeSinceLevelLoad();
    for (Placed& placed : robots_)
        if (CustomKranix* r = placed.robot.get())
            r->activateForBattleImmediate();
    framesSinceWake_ = 0;
}

void RobotDriveField::step() {
    if (!ready_)
        return;
    engine_->runFrame(STEP);
    if (framesSinceWake_ < 0)
        return;
    ++framesSinceWake_;
    for (Placed& placed : robots_)
        track(placed);
}

void RobotDriveField::track(Placed& placed) {
    const CustomKranix* r = placed.robot.get();
    if (!r)
        return;
    for (int n = 1; n <= CustomKranix::SLOT_COUNT; ++n) {
        SlotPhase& phase = placed.slots[static_cast<size_t>(n - 1)];
        phase = nextPhase(phase, r->canTransformSlot(n), r->canDetransformSlot(n));
    }
    const Rigidbody* body = r->mainRgBody.get();
    if (body && (!isFinite(body->transform().position()) || !isFinite(body->velocity())))
        placed.finite = false;
    placed.fallenFor = tiltOf(*r) > FALLEN_TILT ? placed.fallenFor + STEP : 0.0f;
    placed.longestFallen = std::max(placed.longestFallen, placed.fallenFor);
}

float RobotDriveField::secondsSinceWake() const {
    return framesSinceWake_ < 0 ? 0.0f : static_cast<float>(framesSinceWake_) * STEP;
}

RobotDriveSample RobotDriveField::sample(size_t i) const {
    const Placed& placed = robots_.at(i);
    RobotDriveSample s;
    s.time = secondsSinceWake();
    s.slots = placed.slots;
    if (const CustomKranix* r = placed.robot.get()) {
        s.position = r->getPos();
        s.speed = horizontalSpeed(*r);
        s.tilt = tiltOf(*r);
        s.posture = r->balancingState;
    }
    return s;
}

float RobotDriveField::longestFallenSeconds(size_t i) const {
    return robots_.at(i).longestFallen;
}

bool RobotDriveField::stayedFinite(size_t i) const {
    return robots_.at(i).finite;
}

// ---- One robot's drive.

RobotDriveRun RobotDrive::drive(const std::shared_ptr<CustomKranixRecord>& record,
                                const RobotDriveOptions& options) {
    RobotDriveRun run;
    if (!(options.seconds >= 0.0f) || !(options.enemyDistance >= 0.0f)) {
        run.error = "the drive's seconds and enemy distance must be numbers of 0 or more";
        return run;
    }
    RobotDriveField field(options.seed);
    if (!field.ready()) {
        run.error = field.error();
        return run;
    }
    if (!field.place(record, Vector3::zero())) {
        run.error = "the robot's base has no template";
        return run;
    }
    if (options.enemyDistance > 0.0f) {
        run.enemyPosition = Vector3::forward() * options.enemyDistance;
        run.hasEnemy = field.placeEnemy(run.enemyPosition) != nullptr;
    }
    // Units start (and freeze) in their first frame, before they may be woken.
    field.step();
    field.wake();
    run.samples.push_back(field.sample(0));
    const auto frames = static_cast<int64_t>(std::lround(options.seconds / RobotDriveField::STEP));
    for (int64_t f = 1; f <= frames; ++f) {
        field.step();
        if (f % FRAMES_PER_SAMPLE == 0 || f == frames)
            run.samples.push_back(field.sample(0));
    }
    run.longestFallenSeconds = field.longestFallenSeconds(0);
    run.finite = field.stayedFinite(0);
    run.upright = run.finite && run.samples.back().tilt <= RobotDriveField::FALLEN_TILT &&
                  run.longestFallenSeconds <= RobotDriveField::LONGEST_FALL;
    return run;
}

RobotDriveRun RobotDrive::drive(std::string_view path, const RobotDriveOptions& options) {
    const CustomKranixManager::Loaded loaded = CustomKranixManager::loadCustomKranixRecord(path);
    if (!loaded.ok()) {
        RobotDriveRun run;
        run.error = fmt::format("refused: {}", loaded.reason);
        return run;
    }
    return drive(loaded.record, options);
}

std::string RobotDrive::describe(const RobotDriveSample& s) {
    std::string slots;
    for (size_t i = 0; i < s.slots.size(); ++i)
        slots += fmt::format(" {}:{}", i + 1, slotPhaseName(s.slots[i]));
    return fmt::format("{:6.2f} s  at {}  speed {:.2f} m/s  tilt {:.0f} deg  posture {}  slots{}", s.time,
                       point(s.position), s.speed, s.tilt, postureName(s.posture), slots);
}

std::string RobotDrive::report(const RobotDriveRun& run) {
    std::string out =
        run.hasEnemy ? fmt::format("enemy at {}\n", point(run.enemyPosition)) : std::string("no enemy\n");
    for (const RobotDriveSample& s : run.samples)
        out += describe(s) + "\n";
    if (run.samples.empty())
        return out;
    const RobotDriveSample& first = run.samples.front();
    const RobotDriveSample& last = run.samples.back();
    out += fmt::format("moved {:.2f} m, longest fall {:.2f} s\n",
                       Utils::getHozDistance(first.position, last.position), run.longestFallenSeconds);
    if (run.upright)
        return out + "upright: yes\n";
    if (!run.finite)
        return out + "upright: no (the simulation went out of bounds)\n";
    if (last.tilt > RobotDriveField::FALLEN_TILT)
        return out + fmt::format("upright: no (tilted {:.0f} deg at the end)\n", last.tilt);
    return out + fmt::format("upright: no (lay fallen for {:.2f} s)\n", run.longestFallenSeconds);
}

} // namespace kx
