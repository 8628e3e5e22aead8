/*
 * Builds one table that pairs every template with the function that builds it, and works out the
 * resource path each row goes by. makeTable() lists units, ghosts, robot bases and weapon effects
 * by hand. withRobotParts() then gathers the rows of the robot part families, sorts them and
 * splices them in before the first effect. templateTable() runs both steps on its first call and
 * afterwards hands out a view of the same stored rows. templatePath() takes one such row and
 * either returns its own path or looks its index up in the prefab catalogue. Whether a row has an
 * index decides both where the parts are spliced in and how a path is found.
 */
#include "content/templates/TemplateTable.h"

#include "content/templates/BerserkerTemplate.h"
#include "content/templates/DroidTemplate.h"
#include "content/templates/EffectTemplates.h"
#include "content/templates/ElectroSlingTemplate.h"
#include "content/templates/ForcherTemplate.h"
#include "content/templates/HotHeadTemplate.h"
#include "content/templates/IronfistTemplate.h"
#include "content/templates/LuminosTemplate.h"
#include "content/templates/SaudanTemplate.h"
#include "content/templates/TurtleTemplate.h"
#include "content/templates/robots/RobotBaseTemplates.h"
#include "content/templates/robots/RobotJointTemplates.h"
#include "content/templates/robots/RobotLimbTemplates.h"
#include "content/templates/robots/RobotMotionTemplates.h"
#include "content/templates/robots/RobotPartTemplates.h"
#include "content/templates/robots/RobotShieldTemplates.h"
#include "content/templates/robots/RobotSupportTemplates.h"
#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/catalogue/PrefabsManager.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace kx {
namespace {

using DroidType = Droid::DroidType;

// Explosions last long enough to gather over a few physics steps, short enough to feel instant.
constexpr float BLAST_TIME = 0.1f;

// A row sets either .index or .path, and the field left out keeps its default of no index or an
// empty path. Keep the rows with an index ahead of the first effect, because withRobotParts()
// takes the first row without an index as the place for the parts: a unit listed below an effect
// would end up behind the parts. The top speeds quoted for the missiles match force / (mass x
// drag): 45 / (1.0 x 1.5) = 30 and 40 / (0.6 x 1.5) = 44.4, so changing any of these three values
// shifts them.
std::vector<TemplateRow> makeTable() {
    // Entries such as droidTemplate(...) are called here, while the table is made, and their
    // result becomes the builder; entries such as buildSaudan are stored as functions and run
    // later. The robot bases name their index twice, once for the row and once for the builder,
    // and the two must agree. The vector copies its rows out of the braced list, so a builder has
    // to be copyable.
    return {
        // Units, each followed by its placement ghost.
        {.index = PrefabIndex::B_DROID, .build = droidTemplate(DroidType::B)},
        {.index = PrefabIndex::B_DROID_HIGHLIGHT, .build = buildDroidGhost},
        {.index = PrefabIndex::C_DROID, .build = droidTemplate(DroidType::C)},
        {.index = PrefabIndex::C_DROID_HIGHLIGHT, .build = buildDroidGhost},
        {.index = PrefabIndex::D_DROID, .build = droidTemplate(DroidType::D)},
        {.index = PrefabIndex::D_DROID_HIGHLIGHT, .build = buildDroidGhost},
        {.index = PrefabIndex::SAUDAN, .build = buildSaudan},
        {.index = PrefabIndex::SAUDAN_HIGHLIGHT, .build = buildSaudanGhost},
        {.index = PrefabIndex::IRONFIST, .build = buildIronfist},
        {.index = PrefabIndex::IRONFIST_HIGHLIGHT, .build = buildIronfistGhost},
        {.index = PrefabIndex::ELECTRO_SLING, .build = buildElectroSling},
        {.index = PrefabIndex::ELECTRO_SLING_HIGHLIGHT, .build = buildElectroSlingGhost},
        {.index = PrefabIndex::HOT_HEAD, .build = buildHotHead},
        {.index = PrefabIndex::HOT_HEAD_HIGHLIGHT, .build = buildHotHeadGhost},
        {.index = PrefabIndex::TURTLE, .build = buildTurtle},
        {.index = PrefabIndex::TURTLE_HIGHLIGHT, .build = buildTurtleGhost},
        {.index = PrefabIndex::FORCHER, .build = buildForcher},
        {.index = PrefabIndex::FORCHER_HIGHLIGHT, .build = buildForcherGhost},
        {.index = PrefabIndex::BERSERKER, .build = buildBerserker},
        {.index = PrefabIndex::BERSERKER_HIGHLIGHT, .build = buildBerserkerGhost},
        // Robot bases: the record's prefabIndex names one, and its class.
        {.index = PrefabIndex::KRANIX_BASE1, .build = RobotBaseTemplates::builder(PrefabIndex::KRANIX_BASE1)},
        {.index = PrefabIndex::KRANIX_BASE2, .build = RobotBaseTemplates::builder(PrefabIndex::KRANIX_BASE2)},
        {.index = PrefabIndex::CUSTOM_KRANIX_BASE,
         .build = RobotBaseTemplates::builder(PrefabIndex::CUSTOM_KRANIX_BASE)},
        {.index = PrefabIndex::LUMINOS, .build = buildLuminos},
        {.index = PrefabIndex::LUMINOS_HIGHLIGHT, .build = buildLuminosGhost},

        // Weapon effects, loaded by the units and parts that fire them. Unit health runs from 150 (a
        // droid) to 2000; a gun burst takes about half a droid, a missile about one Saudan share
        // (200) of a unit. Where a robot part sets its own values, the part's win.
        {.path = EffectPaths::BULLET_HIT, .build = buildBulletHit},
        {.path = EffectPaths::TURTLE_BULLET,
         .build = bulletTemplate(
             {.speed = 160.0f, .damage = 14.0f, .hitForce = 4.0f, .lifeTime = 2.5f, .hitEffectSize = 1.0f})},
        {.path = EffectPaths::DROID_BULLET,
         .build = bulletTemplate(
             {.speed = 140.0f, .damage = 9.0f, .hitForce = 2.0f, .lifeTime = 2.5f, .hitEffectSize = 0.7f})},
        {.path = EffectPaths::BERSERKER_BULLET,
         .build = bulletTemplate(
             {.speed = 160.0f, .damage = 7.0f, .hitForce = 3.0f, .lifeTime = 2.5f, .hitEffectSize = 0.8f})},
        // Its damage is the gun part's.
        {.path = EffectPaths::PLASMA_BULLET,
         .build = bulletTemplate(
             {.speed = 120.0f, .damage = 10.0f, .hitForce = 3.0f, .lifeTime = 3.0f, .hitEffectSize = 1.2f})},
        {.path = EffectPaths::FORCHER_PROJECTILE,
         .build = basicProjectileTemplate({.speed = 70.0f,
                                           .damage = 40.0f,
                                           .force = 25.0f,
                                           .selfDestroyTime = 4.0f,
                                           .hitPosOffset = 0.25f,
                                           .volume = 0.8f})},
        {.path = EffectPaths::ELECTRO_SLING_PROJECTILE,
         .build = electroSlingProjectileTemplate({.speed = 55.0f,
                                                  .damage = 150.0f,
                                                  .force = 60.0f,
                                                  .selfDestroyTime = 5.0f,
                                                  .hitPosOffset = 0.4f,
                                                  .volume = 1.0f})},
        {.path = EffectPaths::LAUNCHER_PROJECTILE,
         .build = electroSlingProjectileTemplate({.speed = 65.0f,
                                                  .damage = 60.0f,
                                                  .force = 20.0f,
                                                  .selfDestroyTime = 4.0f,
                                                  .hitPosOffset = 0.25f,
                                                  .volume = 0.8f})},
        {.path = EffectPaths::IRONFIST_SHELL,
         .build = shellTemplate({.speed = 75.0f, .selfDetonateTime = 2.5f}, {.radius = 3.5f,
                                                                             .damage = 160.0f,
                                                                             .force = 60.0f,
                                                                             .lifeTime = BLAST_TIME,
                                                                             .volume = 1.0f,
                                                                             .canTriggerExplosive = false})},
        {.path = EffectPaths::CANNON_SHELL,
         .build = shellTemplate({.speed = 85.0f, .selfDetonateTime = 2.5f}, {.radius = 3.0f,
                                                                             .damage = 100.0f,
                                                                             .force = 40.0f,
                                                                             .lifeTime = BLAST_TIME,
                                                                             .volume = 1.0f,
                                                                             .canTriggerExplosive = false})},
        {.path = EffectPaths::DYNAMITE_EXPLOSION,
         .build = explosionTemplate({.radius = 5.0f,
                                     .damage = 250.0f,
                                     .force = 80.0f,
                                     .lifeTime = 0.12f,
                                     .volume = 1.0f,
                                     .canTriggerExplosive = false})},
        // Top speeds: 30 for a homing missile, 44 for an interceptor, whose small blast sets off the
        // missile it meets.
        {.path = EffectPaths::GUIDED_MISSILE,
         .build = guidedMissileTemplate({.mass = 1.0f,
                                         .coastDrag = 2.0f,
                                         .drag = 1.5f,
                                         .force = 45.0f,
                                         .startTime = 0.35f,
                                         .warmUp = 0.6f,
                                         .fuseTime = 8.0f,
                                         .fuseRadius = 0.4f,
                                         .responsiveness = 6.0f,
                                         .maxTurnSpeed = 4.0f},
                                        {.radius = 4.0f,
                                         .damage = 220.0f,
                                         .force = 40.0f,
                                         .lifeTime = BLAST_TIME,
                                         .volume = 1.0f,
                                         .canTriggerExplosive = false})},
        {.path = EffectPaths::INTERCEPTION_MISSILE,
         .build = interceptionMissileTemplate({.mass = 0.6f,
                                               .coastDrag = 2.0f,
                                               .drag = 1.5f,
                                               .force = 40.0f,
                                               .startTime = 0.15f,
                                               .warmUp = 0.3f,
                                               .fuseTime = 3.0f,
                                               .fuseRadius = 1.0f,
                                               .responsiveness = 10.0f,
                                               .maxTurnSpeed = 8.0f},
                                              {.radius = 3.0f,
                                               .damage = 40.0f,
                                               .force = 20.0f,
                                               .lifeTime = BLAST_TIME,
                                               .volume = 0.8f,
                                               .canTriggerExplosive = true})},
        {.path = IronfistTemplates::FIRE_EXPLOSION, .build = buildIronfistFireExplosion},
    };
}

// The robot parts, one row per catalogue row of theirs, follow the units in index order; the
// effects stay last.
std::vector<TemplateRow> withRobotParts(std::vector<TemplateRow> rows) {
    // The parts are collected apart from the other rows so that the sort below leaves the
    // hand-written order of units and effects alone.
    std::vector<TemplateRow> parts;
    // The list holds pointers to functions, and its type is deduced from them, so each rows()
    // named here must have the same signature. A new family of parts joins the table by being
    // added to this list. Its place in the list does not matter for distinct indices, since the
    // sort follows.
    for (auto family :
         {&RobotPartTemplates::rows, &RobotLimbTemplates::rows, &RobotMotionTemplates::rows,
          &RobotJointTemplates::rows, &RobotShieldTemplates::rows, &RobotSupportTemplates::rows})
        std::ranges::move(family(), std::back_inserter(parts));
    // The projection reads the index without checking for one, so a part row must carry an index;
    // reading an empty optional is undefined behaviour. The sort is not stable: two parts with the
    // same index would both stay, in no particular order.
    std::ranges::sort(parts, {}, [](const TemplateRow& row) { return *row.index; });
    // Finds the first row without an index, which is the first effect. With no effects in the
    // table this is the end, and the parts are simply appended.
    const auto effects = std::ranges::find_if(rows, [](const TemplateRow& row) { return !row.index; });
    // Move iterators hand the rows over instead of copying their builders, which leaves the rows
    // in parts moved from. The insertion may reallocate, so the effects iterator must not be used
    // after it.
    rows.insert(effects, std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end()));
    // A parameter taken by value is moved out on return, so the full table is not copied.
    return rows;
}

} // namespace

// The returned span owns nothing. It stays valid because the vector behind it is static and const,
// so its rows neither move nor change after they are built.
std::span<const TemplateRow> templateTable() {
    // Built on the first call rather than at program start. The language makes this initialisation
    // run once even when several threads arrive together; if it throws, the next call tries again.
    static const std::vector<TemplateRow> table = withRobotParts(makeTable());
    return table;
}

// Returns a string of its own, so the result does not depend on the lifetime of the row or the
// catalogue.
std::string templatePath(const TemplateRow& row) {
    // An index takes precedence: a row with both would have its path ignored.
    if (!row.index)
        return std::string(row.path);
    const std::span<const PrefabsManager::Row> rows = PrefabsManager::catalogueRows();
    // The binary search needs the catalogue rows in ascending index order; otherwise it can miss a
    // row that exists.
    const auto it = std::ranges::lower_bound(rows, *row.index, {}, &PrefabsManager::Row::index);
    // The search stops at the first index not below the wanted one, so both checks are needed.
    // With catalogue indices 10, 20 and 30, asking for 20 finds its row, 25 stops at 30 and gives
    // an empty string, and 40 reaches the end, which must not be dereferenced.
    return it != rows.end() && it->index == *row.index ? std::string(it->path) : std::string();
}

} // namespace kx
