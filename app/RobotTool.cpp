#include "app/RobotTool.h"

#include "content/Content.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/physics/HingeJoint.h"
#include "platform/render/Camera.h"
#include "robots/core/CustomKranix.h"
#include "robots/core/CustomKranixBase1.h"
#include "robots/files/CustomKranixManager.h"
#include "robots/joints/TransformationJointComponent.h"
#include "robots/motion/CustomKranixLimbComponent.h"
#include "robots/motion/CustomKranixMotionComponent.h"
#include "robots/motion/CustomKranixThrusterComponent.h"
#include "robots/motion/CustomKranixWheelComponent.h"
#include "robots/parts/CustomKranixComponent.h"

#include <fmt/format.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <set>

namespace kx {
namespace {

constexpr int kSlotCount = 5;

// The editor's stage as the preview sees it: a full-HD screen (the crop keeps its middle square),
// the camera a few robot heights away in front and to the left, looking down at the robot's middle.
constexpr int kPreviewWidth = 1920;
constexpr int kPreviewHeight = 1080;
constexpr Vector3 kPreviewEye{-3.5f, 3.0f, 5.0f};
constexpr Vector3 kPreviewLookAt{0.0f, 0.8f, 0.0f};
constexpr float kPreviewFieldOfView = 45.0f;
const Color kPreviewBackground{0.78f, 0.82f, 0.86f, 1.0f};

struct KindName {
    RobotPartKind kind;
    const char* name;
};

constexpr KindName kKindNames[] = {
    {.kind = RobotPartKind::Base, .name = "base"},
    {.kind = RobotPartKind::Body, .name = "body"},
    {.kind = RobotPartKind::Shield, .name = "shield"},
    {.kind = RobotPartKind::Weapon, .name = "weapon"},
    {.kind = RobotPartKind::Joint, .name = "joint"},
    {.kind = RobotPartKind::Limb, .name = "limb"},
    {.kind = RobotPartKind::Wheel, .name = "wheel"},
    {.kind = RobotPartKind::Thruster, .name = "thruster"},
    {.kind = RobotPartKind::Other, .name = "other part"},
};

const char* kindName(RobotPartKind kind) {
    for (const KindName& k : kKindNames)
        if (k.kind == kind)
            return k.name;
    return "part";
}

// Slots are stored 0 to 4 and shown 1 to 5; a value outside joins no slot.
struct SlotUse {
    int members[kSlotCount] = {};
    int outside = 0;

    void add(int32_t stored) {
        if (stored >= 0 && stored < kSlotCount)
            ++members[stored];
        else
            ++outside;
    }
    std::string text(const char* what) const {
        std::vector<std::string> used;
        for (int s = 0; s < kSlotCount; ++s)
            if (members[s] > 0)
                used.push_back(fmt::format("{} ({} {})", s + 1, members[s], what));
        std::string line = used.empty() ? std::string("none") : fmt::format("{}", fmt::join(used, ", "));
        if (outside > 0)
            line += fmt::format("; {} {} in no slot", outside, what);
        return line;
    }
};

struct Tally {
    explicit Tally(const RobotPartCatalogue& c) : catalogue(c) {}

    const RobotPartCatalogue& catalogue;
    std::map<int32_t, int> perRow;
    std::map<RobotPartKind, int> perKind;
    SlotUse weapons, joints;
    int parts = 0;
    int spawnRobots = 0;

    void walk(const PartRecords& list) {
        for (const auto& p : list)
            add(*p);
    }
    void add(const CustomKranixComponentRecord& p) {
        ++parts;
        ++perRow[p.prefabIndex];
        const auto info = catalogue.find(p.prefabIndex);
        const RobotPartKind kind = info ? info->kind : RobotPartKind::Other;
        ++perKind[kind];
        if (kind == RobotPartKind::Weapon)
            weapons.add(p.getWeaponSlot());
        if (kind == RobotPartKind::Joint)
            joints.add(p.getTransformSlot());
        if (p.spawnCustomKranixRecord)
            ++spawnRobots;
        for (const auto& inner : p.children)
            walk(inner);
    }
};

std::string rowName(const RobotPartCatalogue& catalogue, int32_t index) {
    const auto info = catalogue.find(index);
    return info ? std::string(info->path) : std::string("?");
}

// "1 (states 1, 2), 3 (state 4)": the functions with statements, and their states that have some.
std::string aiUse(const CustomKranixRecord& r) {
    std::vector<std::string> functions;
    for (size_t f = 0; f < r.aiFunctions.size(); ++f) {
        std::vector<size_t> states;
        for (size_t s = 0; s < r.aiFunctions[f]->states.size(); ++s)
            if (!r.aiFunctions[f]->states[s]->logicStatements.empty())
                states.push_back(s + 1);
        if (!states.empty())
            functions.push_back(
                fmt::format("{} (state{} {})", f + 1, states.size() > 1 ? "s" : "", fmt::join(states, ", ")));
    }
    return functions.empty() ? std::string("none") : fmt::format("{}", fmt::join(functions, ", "));
}

// "202 x2, 204 x1": rows the record asks for more often than the rebuild made them.
std::string leftOut(const std::map<int32_t, int>& asked, const std::map<int32_t, int>& built) {
    std::vector<std::string> rows;
    for (const auto& [row, count] : asked) {
        const auto made = built.find(row);
        const int missing = count - (made == built.end() ? 0 : made->second);
        if (missing > 0)
            rows.push_back(fmt::format("{} x{}", row, missing));
    }
    return fmt::format("{}", fmt::join(rows, ", "));
}

std::string listSizes(CustomKranix& robot) {
    int weapons = 0, joints = 0, motionParts = 0;
    for (int slot = 0; slot < CustomKranix::SLOT_COUNT; ++slot) {
        weapons += static_cast<int>(robot.weapons(slot)->size());
        joints += static_cast<int>(robot.transformationJoints(slot)->size());
    }
    for (int m = 1; m <= CustomKranix::MOTION_COUNT; ++m)
        motionParts += static_cast<int>(robot.motionComponents(m)->size());
    return fmt::format("body {}, shield {}, limb {}, wheel {}, slotted weapons {}, slotted joints {}, "
                       "motion links {}",
                       robot.bodyComponents.size(), robot.shieldComponents.size(),
                       robot.limbComponents.size(), robot.wheelComponents.size(), weapons, joints,
                       motionParts);
}

// The kind a built motion part is listed under.
const char* motionKindName(const CustomKranixMotionComponent& part) {
    if (dynamic_cast<const CustomKranixLimbComponent*>(&part))
        return "limb";
    if (dynamic_cast<const CustomKranixWheelComponent*>(&part))
        return "wheel";
    if (dynamic_cast<const CustomKranixThrusterComponent*>(&part))
        return "thruster";
    return "other motion part";
}

// "wheel 4 (motions 1, 3), thruster 1 (no motion)": the built motion parts per kind, with every
// robot motion one of them is linked to.
std::string motionParts(const CustomKranix& robot) {
    struct KindUse {
        int parts = 0;
        std::set<int> motions;
    };
    std::map<std::string, KindUse> kinds;
    for (const Handle<CustomKranixComponent>& part : robot.customKranixComponents) {
        const auto* motionPart = dynamic_cast<const CustomKranixMotionComponent*>(part.get());
        if (!motionPart)
            continue;
        KindUse& use = kinds[motionKindName(*motionPart)];
        ++use.parts;
        for (int m = CustomKranixMotionComponent::FIRST_MOTION; m <= CustomKranixMotionComponent::LAST_MOTION;
             ++m)
            if (motionPart->isActionLinked(m))
                use.motions.insert(m);
    }
    std::vector<std::string> lines;
    for (const auto& [kind, use] : kinds) {
        const std::string motions =
            use.motions.empty()
                ? std::string("no motion")
                : fmt::format("motion{} {}", use.motions.size() > 1 ? "s" : "", fmt::join(use.motions, ", "));
        lines.push_back(fmt::format("{} {} ({})", kind, use.parts, motions));
    }
    return lines.empty() ? std::string("none") : fmt::format("{}", fmt::join(lines, ", "));
}

// "1: 3 joints, transform 1.50 s, detransform 1.20 s; 4: ...": the slots that have joints.
std::string transformSlots(CustomKranix& robot) {
    std::vector<std::string> slots;
    for (int slot = 0; slot < CustomKranix::SLOT_COUNT; ++slot) {
        const CustomKranix::JointList& joints = *robot.transformationJoints(slot);
        if (joints.empty())
            continue;
        float transform = 0.0f, detransform = 0.0f;
        CustomKranix::calculateTransformationDurations(joints, transform, detransform);
        slots.push_back(fmt::format("{}: {} joint{}, transform {:.2f} s, detransform {:.2f} s", slot + 1,
                                    joints.size(), joints.size() > 1 ? "s" : "", transform, detransform));
    }
    return slots.empty() ? std::string("none") : fmt::format("{}", fmt::join(slots, "; "));
}

// The ground base's own wheels, which are hinges of its template rather than motion parts.
int baseWheelMotors(const CustomKranix& robot) {
    const auto* ground = dynamic_cast<const CustomKranixBase1*>(&robot);
    if (!ground)
        return 0;
    int motors = 0;
    for (const Handle<HingeJoint>* wheel :
         {&ground->wheel1Joint, &ground->wheel2Joint, &ground->wheel3Joint, &ground->wheel4Joint})
        motors += *wheel ? 1 : 0;
    return motors;
}

} // namespace

RobotTool::Result RobotTool::check(std::string_view path) {
    return check(path, RobotPartCatalogue::standard());
}

RobotTool::Result RobotTool::check(std::string_view path, const RobotPartCatalogue& catalogue) {
    const CustomKranixManager::Loaded loaded = CustomKranixManager::loadCustomKranixRecord(path, catalogue);
    if (!loaded.ok())
        return {false, fmt::format("refused: {}", loaded.reason)};
    return {true, summary(*loaded.record, catalogue, loaded.mended) + rebuilt(loaded.record)};
}

std::string RobotTool::summary(const CustomKranixRecord& r, const RobotPartCatalogue& catalogue,
                               const std::vector<std::string>& mended) {
    Tally tally(catalogue);
    for (const auto& [space, parts] : r.children)
        tally.walk(parts);
    std::string out = fmt::format("base: {} {}\n", r.prefabIndex, rowName(catalogue, r.prefabIndex));
    out += fmt::format("health: {}\nprice: {}\nmain body mass: {}\n", r.getInitHealth(), r.getPrice(),
                       r.getMainBodyMass());
    out += fmt::format("docking spaces used: {}\nparts: {}\n", r.children.size(), tally.parts);
    for (const auto& [row, count] : tally.perRow)
        out += fmt::format("  {} {}: {}\n", row, rowName(catalogue, row), count);
    std::vector<std::string> kinds;
    for (const auto& [kind, count] : tally.perKind)
        kinds.push_back(fmt::format("{} {}", kindName(kind), count));
    out += fmt::format("parts per kind: {}\n",
                       kinds.empty() ? std::string("none") : fmt::format("{}", fmt::join(kinds, ", ")));
    out += fmt::format("weapon slots in use: {}\n", tally.weapons.text("weapons"));
    out += fmt::format("transform slots in use: {}\n", tally.joints.text("joints"));
    if (tally.spawnRobots > 0)
        out += fmt::format("spawner robots: {}\n", tally.spawnRobots);
    out += fmt::format("AI functions in use: {}\n", aiUse(r));
    for (const std::string& line : mended)
        out += fmt::format("mended: {}\n", line);
    return out;
}

std::string RobotTool::rebuilt(const std::shared_ptr<CustomKranixRecord>& record) {
    std::optional<Engine> own;
    if (!Engine::tryCurrent())
        own.emplace();
    registerContent();
    if (!PrefabsManager::isDone())
        PrefabsManager::buildTables();
    GameObject* object = CustomKranixManager::createCustomKranix(record);
    if (!object)
        return "rebuilt: no, the base has no template\n";
    CustomKranix& robot = *object->getComponent<CustomKranix>();
    Tally asked(RobotPartCatalogue::standard());
    for (const auto& [space, parts] : record->children)
        asked.walk(parts);
    std::map<int32_t, int> built;
    for (const Handle<CustomKranixComponent>& part : robot.customKranixComponents)
        ++built[part->prefabIndex];
    std::string out =
        fmt::format("rebuilt: {} of {} parts", robot.customKranixComponents.size(), asked.parts);
    if (const std::string missing = leftOut(asked.perRow, built); !missing.empty())
        out += fmt::format(" (left out, no template yet: {})", missing);
    out +=
        fmt::format("\ntotal mass: {}\nunit lists: {}\n", robot.computeAndGetTotalMass(), listSizes(robot));
    out += motionReport(robot);
    Object::destroy(*object);
    return out;
}

std::string RobotTool::motionReport(CustomKranix& robot) {
    std::string out;
    if (const int motors = baseWheelMotors(robot); motors > 0)
        out += fmt::format("base wheel motors: {}\n", motors);
    out += fmt::format("motion parts: {}\n", motionParts(robot));
    return out + fmt::format("transform slots built: {}\n", transformSlots(robot));
}

RobotTool::Result RobotTool::drive(std::string_view path, const RobotDriveOptions& options) {
    const RobotDriveRun run = RobotDrive::drive(path, options);
    if (!run.ok())
        return {false, run.error};
    return {true, RobotDrive::report(run)};
}

RobotTool::Result RobotTool::preview(std::string_view path, std::string_view picturePath) {
    const CustomKranixManager::Loaded loaded = CustomKranixManager::loadCustomKranixRecord(path);
    if (!loaded.ok())
        return {false, fmt::format("refused: {}", loaded.reason)};
    Engine engine;
    registerContent();
    if (!PrefabsManager::isDone())
        PrefabsManager::buildTables();
    if (!CustomKranixManager::createCustomKranix(loaded.record))
        return {false, "the robot's base has no template"};
    GameObject& eye = GameObject::create("PreviewCamera");
    eye.setTag("MainCamera");
    Camera& camera = eye.addComponent<Camera>();
    camera.setFieldOfView(kPreviewFieldOfView);
    camera.setBackgroundColor(kPreviewBackground);
    eye.transform().setPosition(kPreviewEye);
    eye.transform().lookAt(kPreviewLookAt);
    Screen::setResolution(kPreviewWidth, kPreviewHeight);
    engine.runFrame(0.0f);
    const SerialResult<bool> written = CustomKranixManager::writePreviewPicture(picturePath);
    if (!written)
        return {false, written.error()};
    return {true, fmt::format("preview picture written to {}\n", picturePath)};
}

} // namespace kx
