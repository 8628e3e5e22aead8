#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kx {

// What a robot file's reader must know of a catalogue row before it trusts a record: whether the
// row is a robot base or a part, which part kind (that decides its property keys) and how many
// docking spaces it has (that bounds the record's child lists).
enum class RobotPartKind { Base, Body, Shield, Weapon, Joint, Limb, Wheel, Thruster, Other };
// What a transformation joint's value text must read as.
enum class JointValueKind { None, Angle, Distance, Scale };

struct RobotPartInfo {
    RobotPartKind kind = RobotPartKind::Other;
    std::string_view path;            // the catalogue row, for messages and summaries
    std::optional<int> dockingSpaces; // as its template has them; unknown without one
    JointValueKind jointValue = JointValueKind::None;
    bool physicalJoint = false; // its mass text must be a number
};

class RobotPartCatalogue {
public:
    virtual ~RobotPartCatalogue() = default;
    // None for an index that names neither a robot base nor a placeable part.
    virtual std::optional<RobotPartInfo> find(int32_t prefabIndex) const = 0;

    // The game's catalogue rows, told apart by their paths, with the docking spaces of the rows
    // whose templates are registered (the validator caps the others).
    static const RobotPartCatalogue& standard();
};

} // namespace kx
