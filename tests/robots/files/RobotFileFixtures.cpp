/*
 * Builds robot and part records for tests and takes looped ones apart again. part() and
 * plainRobot() make the small pieces, and handMadeRobot() joins them into one graph with nested
 * docking, spawn robots inside spawn robots, an AI statement and a sound. unlink() follows the
 * docking and spawn links through two helpers that call each other and share one set of visited
 * objects.
 */
#include "RobotFileFixtures.h"

#include <unordered_set>

namespace kx::fixtures {

// The caller gives the number of docking spaces, and nothing here compares it with the catalogue
// row. A row without a case below, such as LEG or MARKER, gets the pose and no keys.
PartPtr part(int32_t row, int dockingSpaces) {
    auto p = std::make_shared<CustomKranixComponentRecord>();
    p->setPrefabIndex(row);
    p->setScale(1.0f);
    p->setPos({0.1f, 1e-7f, -2.5f});
    p->setEulerAngles({0.0f, 90.0f, 0.0f});
    for (int i = 0; i < dockingSpaces; ++i)
        p->addChildren({});
    switch (row) {
    case BLOCK:
        p->setCollisionEnabled(true);
        break;
    case SHIELD:
        p->setInitHealth(150.5f);
        break;
    case GUN:
        p->setDamage(0.1f);
        p->setReloadTimeMin(1.0f);
        p->setReloadTimeMax(2.0f);
        p->setWeaponSlot(0);
        p->setAmmoCount(10);
        p->setWeaponMass(3);
        p->setShootingRange(80);
        p->setSelfAim(false);
        break;
    case HINGE:
    case SLIDER:
        p->setTransformSlot(1);
        p->setMass("12.5");
        // The form of the text follows the joint: an angle code for the hinge, a distance for the
        // slider.
        p->setTransformationValue(row == HINGE ? "0+90" : "1_25");
        p->setDetransformAnimTime(0.5f);
        p->setTransformAnimTime(2.0f);
        p->setDetransformTime(0.0f);
        p->setTransformTime(0.25f);
        break;
    case WHEEL:
        // All four actions are set before the mass, and the speeds after it, so this order is also
        // the order in which new keys enter the table. Action 1 gets 1 and the other three get -1.
        for (int n = 1; n <= 4; ++n)
            p->setAction(n, n == 1 ? 1 : -1);
        p->setLimbMass(2.0f);
        for (int n = 1; n <= 4; ++n)
            p->setSpeed(n, 5.0f);
        p->setMotionInitHealth(60.0f);
        break;
    default:
        break;
    }
    return p;
}

std::shared_ptr<CustomKranixRecord> plainRobot() {
    auto r = std::make_shared<CustomKranixRecord>();
    r->setPrefabIndex(BASE);
    r->setInitHealth(300.0f);
    r->setPrice(120);
    r->setMainBodyMass(10.0f);
    r->setQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 5; ++i)
        r->aiFunctions.push_back(std::make_shared<CustomKranixAIFunction>());
    return r;
}

std::shared_ptr<CustomKranixRecord> handMadeRobot() {
    auto r = plainRobot();
    // The order of these calls makes the key order. The target position takes keys 3, 4 and 5, the
    // easy mode settings 8 and 9, and the attack keys 6 and 7 come last, so swapping calls changes
    // the table.
    r->setDamageTargetPos(0.0f, 1.5f, 0.1f);
    r->setEasyModeMotionSpeed(2);
    r->setEasyModeAI(4);
    r->setAttack1Key("LMC");
    r->setAttack2Key("f");
    r->setPos(1.0f, 2.0f, 3.0f);
    r->forwardKey = "w";
    r->description = "hand made";
    r->camUp = 0.1f;

    // The spawned robot carries a gun that spawns another robot, so spawn records nest two deep.
    auto innerSpawn = plainRobot();
    auto spawned = plainRobot();
    auto spawner = part(GUN, 1);
    spawner->setSpawnCustomKranixRecord(innerSpawn);
    spawned->children.set(0, {spawner});

    auto block = part(BLOCK, 2);
    auto gunA = part(GUN, 1);
    auto gunB = part(GUN, 1);
    // Both guns point at the same record, one docked on the block and one on the base, so the
    // sharing crosses levels of the tree.
    gunA->setSpawnCustomKranixRecord(spawned);
    gunB->setSpawnCustomKranixRecord(spawned);
    block->children[0].push_back(gunA);
    block->children[1].push_back(part(SHIELD, 0));
    r->children.set(0, {block, gunB, part(HINGE, 1), part(WHEEL, 1)});
    r->children.set(1, {part(SLIDER, 1)});

    auto statement = std::make_shared<CustomKranixAILogicStatement>();
    statement->conditions.push_back(std::make_shared<CustomKranixAICondition>());
    statement->actions.push_back(std::make_shared<CustomKranixAIAction>());
    statement->actions[0]->type = 6;
    statement->actions[0]->intParams = {1};
    r->aiFunctions[0]->states[0]->logicStatements.push_back(statement);
    auto sound = std::make_shared<TransformSound>();
    sound->init(2, 0.5f, 0.25f);
    r->transformSounds(1).push_back(sound);
    return r;
}

namespace {

void unlinkParts(const PartRecords& parts, std::unordered_set<const void*>& seen);

// A robot already in the set is skipped, which is what ends the walk when a loop leads back to it.
void unlinkRobot(const std::shared_ptr<CustomKranixRecord>& robot, std::unordered_set<const void*>& seen) {
    if (!robot || !seen.insert(robot.get()).second)
        return;
    for (const auto& [space, parts] : robot->children)
        unlinkParts(parts, seen);
    // Cleared after the walk, because the loop above iterates this same container.
    robot->children.clear();
}

void unlinkParts(const PartRecords& parts, std::unordered_set<const void*>& seen) {
    for (const auto& p : parts) {
        if (!p || !seen.insert(p.get()).second)
            continue;
        // The links move into locals before the recursion, so the part has already let go of them
        // when the walk goes deeper. What they held is freed when the locals end, unless something
        // else still owns it.
        auto spawn = std::move(p->spawnCustomKranixRecord);
        unlinkRobot(spawn, seen);
        auto children = std::move(p->children);
        for (const auto& inner : children)
            unlinkParts(inner, seen);
    }
}

} // namespace

void unlink(const std::shared_ptr<CustomKranixRecord>& robot) {
    std::unordered_set<const void*> seen;
    unlinkRobot(robot, seen);
}

} // namespace kx::fixtures
