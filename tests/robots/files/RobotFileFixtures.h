#pragma once

#include "robots/files/CustomKranixRecord.h"
#include "robots/files/RobotPartCatalogue.h"

#include <map>
#include <memory>

namespace kx::fixtures {

// Catalogue rows of the fixtures: a base with two docking spaces and parts of each kind.
enum Row : int32_t {
    BASE = 38,
    BLOCK = 200,  // body part, two docking spaces
    SHIELD = 206, // no docking spaces
    GUN = 300,    // weapon, one docking space
    HINGE = 400,  // joint that turns
    SLIDER = 401, // physical joint that slides
    WHEEL = 500,
    LEG = 600,
    THRUSTER = 700,
    MARKER = 800, // a row with no keys
};

class FakeCatalogue : public RobotPartCatalogue {
public:
    FakeCatalogue() {
        add(BASE, RobotPartKind::Base, 2);
        add(BLOCK, RobotPartKind::Body, 2);
        add(SHIELD, RobotPartKind::Shield, 0);
        add(GUN, RobotPartKind::Weapon, 1);
        add(HINGE, RobotPartKind::Joint, 1).jointValue = JointValueKind::Angle;
        add(SLIDER, RobotPartKind::Joint, 1).jointValue = JointValueKind::Distance;
        rows_[SLIDER].physicalJoint = true;
        add(WHEEL, RobotPartKind::Wheel, 1);
        add(LEG, RobotPartKind::Limb, 1);
        add(THRUSTER, RobotPartKind::Thruster, 1);
        add(MARKER, RobotPartKind::Other, 0);
    }
    RobotPartInfo& add(int32_t row, RobotPartKind kind, int dockingSpaces) {
        RobotPartInfo& info = rows_[row];
        info.kind = kind;
        info.path = "fake row";
        info.dockingSpaces = dockingSpaces;
        return info;
    }
    std::optional<RobotPartInfo> find(int32_t prefabIndex) const override {
        const auto found = rows_.find(prefabIndex);
        return found == rows_.end() ? std::nullopt : std::optional<RobotPartInfo>(found->second);
    }
    std::map<int32_t, RobotPartInfo> rows_;
};

using PartPtr = std::shared_ptr<CustomKranixComponentRecord>;

PartPtr part(int32_t row, int dockingSpaces);
// A robot as the record builder makes one: keys in the order 0, 1, 2, 3, 4, 5, 8, 9, 6, 7, a
// part of every kind, two guns sharing one spawn robot that holds a spawner of its own, five
// AI functions and a sound.
std::shared_ptr<CustomKranixRecord> handMadeRobot();
std::shared_ptr<CustomKranixRecord> plainRobot(); // base and required keys only
// Cuts every link below a robot, so a graph a test tied into a loop is freed.
void unlink(const std::shared_ptr<CustomKranixRecord>& robot);

} // namespace kx::fixtures
