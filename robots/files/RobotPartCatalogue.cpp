#include "robots/files/RobotPartCatalogue.h"

#include "foundation/catalogue/PrefabsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "robots/core/CustomKranix.h"
#include "robots/parts/CustomKranixComponent.h"

#include <unordered_map>

namespace kx {
namespace {

// Catalogue folders and what their rows are. Rows not named here (units, map objects, gems) are
// not robot parts; "Highlight" rows are editor previews, never placed.
struct FolderKind {
    std::string_view prefix;
    RobotPartKind kind;
};

constexpr FolderKind kFolders[] = {
    {.prefix = "CustomKranixComponents/Blocks/", .kind = RobotPartKind::Body},
    {.prefix = "CustomKranixComponents/Shields/", .kind = RobotPartKind::Shield},
    {.prefix = "CustomKranixComponents/Weapons/", .kind = RobotPartKind::Weapon},
    {.prefix = "CustomKranixComponents/Legs/", .kind = RobotPartKind::Limb},
    {.prefix = "CustomKranixComponents/Wheels/", .kind = RobotPartKind::Wheel},
    {.prefix = "CustomKranixComponents/Thrusters/", .kind = RobotPartKind::Thruster},
    {.prefix = "CustomKranixComponents/Transformation Joints/", .kind = RobotPartKind::Joint},
    {.prefix = "CustomKranixComponents/Connecting Joints/", .kind = RobotPartKind::Other},
    {.prefix = "CustomKranixComponents/Dynamic Joints/", .kind = RobotPartKind::Other},
};

constexpr std::string_view kBases[] = {"Units/KranixBase1", "Units/KranixBase2", "Units/CustomKranixBase"};

struct JointName {
    std::string_view word;
    JointValueKind value;
};

// A joint's row name says its kind: hinges and rotators turn, sliders slide, scalers scale.
constexpr JointName kJointNames[] = {
    {.word = "Hinge", .value = JointValueKind::Angle},
    {.word = "Rotator", .value = JointValueKind::Angle},
    {.word = "Slider", .value = JointValueKind::Distance},
    {.word = "Scaler", .value = JointValueKind::Scale},
};

RobotPartInfo row(RobotPartKind kind, std::string_view path) {
    RobotPartInfo info;
    info.kind = kind;
    info.path = path;
    return info;
}

bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

RobotPartInfo jointInfo(std::string_view path) {
    RobotPartInfo info = row(RobotPartKind::Joint, path);
    for (const JointName& name : kJointNames)
        if (contains(path, name.word))
            info.jointValue = name.value;
    info.physicalJoint = contains(path, "Physical");
    return info;
}

std::optional<RobotPartInfo> classify(std::string_view path) {
    for (std::string_view base : kBases)
        if (path == base)
            return row(RobotPartKind::Base, path);
    if (path.ends_with("Highlight"))
        return std::nullopt;
    for (const FolderKind& folder : kFolders) {
        if (!path.starts_with(folder.prefix))
            continue;
        if (folder.kind == RobotPartKind::Joint)
            return jointInfo(path);
        return row(folder.kind, path);
    }
    return std::nullopt;
}

// As many as the row's template has. Asked anew each time (the template is built once and kept), as
// a test may register its own template under a row's path. Unknown without an engine to build it
// in, without a template, or when the template is not a robot or part of the row's kind.
std::optional<int> templateDockingSpaces(const RobotPartInfo& info) {
    if (Engine::tryCurrent() == nullptr || !Resources::has(info.path))
        return std::nullopt;
    const GameObject* root = Resources::load(info.path);
    if (root == nullptr)
        return std::nullopt;
    if (info.kind == RobotPartKind::Base) {
        const auto* robot = root->getComponent<CustomKranix>();
        return robot ? std::optional(static_cast<int>(robot->dockingSpaces.size())) : std::nullopt;
    }
    const auto* part = root->getComponent<CustomKranixComponent>();
    return part ? std::optional(static_cast<int>(part->dockingSpaces.size())) : std::nullopt;
}

class CataloguePaths final : public RobotPartCatalogue {
public:
    CataloguePaths() {
        for (const PrefabsManager::Row& row : PrefabsManager::catalogueRows())
            if (const auto info = classify(row.path))
                rows_.emplace(row.index, *info);
    }

    std::optional<RobotPartInfo> find(int32_t prefabIndex) const override {
        const auto found = rows_.find(prefabIndex);
        if (found == rows_.end())
            return std::nullopt;
        RobotPartInfo info = found->second;
        info.dockingSpaces = templateDockingSpaces(info);
        return info;
    }

private:
    std::unordered_map<int32_t, RobotPartInfo> rows_;
};

} // namespace

const RobotPartCatalogue& RobotPartCatalogue::standard() {
    static const CataloguePaths catalogue;
    return catalogue;
}

} // namespace kx
