/*
 * Holds one navigation mesh per agent type and keeps the holes cut by obstacles in step with the
 * scene. Each obstacle owns a slot whose index is its id in the meshes. Adding or moving an
 * obstacle only marks it; syncObstacles later compares each slot with the scene, records the
 * differences in the meshes and lets applyAll rebuild them. Mesh queries sync first when the last
 * look is stale, and afterUpdate syncs before it steps the agents, so they walk on current meshes.
 */
#include "platform/navigation/NavigationWorld.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/navigation/NavAgentState.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace kx {
namespace {

// Smaller moves than these leave the carved tiles alone.
constexpr float moveThreshold = 0.05f;
constexpr float resizeThreshold = 0.01f;
constexpr float turnThreshold = 0.5f * Mathf::Deg2Rad;

// Compares with the box last carved, not the last one looked at, so slow drift adds up: after one
// step of 0.03 along x nothing happens, after a second the 0.06 passes the threshold.
bool moved(const NavObstacleBox& a, const NavObstacleBox& b) {
    // Takes the short way round: yaws of 179.9 and -179.9 degrees differ by 359.8, which the
    // remainder turns into -0.2, under the half-degree threshold.
    const float turn = std::remainder(a.yaw - b.yaw, 2.0f * Mathf::PI);
    return (a.center - b.center).sqrMagnitude() > moveThreshold * moveThreshold ||
           (a.halfExtents - b.halfExtents).sqrMagnitude() > resizeThreshold * resizeThreshold ||
           std::fabs(turn) > turnThreshold;
}

Vector3 absolute(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

} // namespace

NavigationWorld& NavigationWorld::get() {
    return Engine::current().system<NavigationWorld>();
}

void NavigationWorld::afterUpdate(float dt) {
    syncObstacles();
    // Written this way round, the test stops on NaN too. The obstacles above are synced even while
    // time stands still.
    if (!(dt > 0.0f))
        return;
    // In the order they came: the same scene walks the same way every run.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent* agent = agents_[i].get();
        if (agent && agent->state_ && !agent->stopped_)
            agent->state_->step(*agent, dt);
    }
    // Entries of agents that are gone are dropped after the loop, so no index shifts during it.
    std::erase_if(agents_, [](const Handle<NavMeshAgent>& a) { return !a; });
}

void NavigationWorld::render() {
    if (changed_)
        syncObstacles();
}

void NavigationWorld::sceneUnloading(Scene&) {
    // Obstacle slots and agents stay registered, and anyone still holding a shared pointer keeps
    // that mesh alive.
    meshes_.clear();
}

void NavigationWorld::setMesh(int agentTypeId, std::shared_ptr<NavMeshData> data) {
    if (!data) {
        meshes_.erase(agentTypeId);
        return;
    }
    // Brings the slots up to date first. The new mesh is not in meshes_ yet, so carve cannot reach
    // it and the loop below hands it the boxes itself.
    syncObstacles();
    for (size_t id = 0; id < obstacles_.size(); ++id)
        if (obstacles_[id].isCarved)
            data->setObstacle(static_cast<int>(id), obstacles_[id].carved);
    data->applyObstacles();
    data->reportProblems();
    meshes_[agentTypeId] = std::move(data);
}

void NavigationWorld::removeMesh(int agentTypeId, const NavMeshData* data) {
    auto it = meshes_.find(agentTypeId);
    // The pointer check keeps a late removal of an older mesh from dropping the one that replaced
    // it.
    if (it != meshes_.end() && it->second.get() == data)
        meshes_.erase(it);
}

std::shared_ptr<NavMeshData> NavigationWorld::mesh(int agentTypeId) {
    syncIfStale();
    return find(agentTypeId);
}

std::shared_ptr<NavMeshData> NavigationWorld::find(int agentTypeId) const {
    auto it = meshes_.find(agentTypeId);
    return it == meshes_.end() ? nullptr : it->second;
}

void NavigationWorld::addAgent(NavMeshAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end())
        agents_.emplace_back(agent);
}

void NavigationWorld::removeAgent(NavMeshAgent& agent) {
    std::erase_if(agents_, [&](const Handle<NavMeshAgent>& a) { return a == &agent; });
}

void NavigationWorld::addObstacle(NavMeshObstacle& obstacle) {
    if (obstacle.obstacleId_ >= 0)
        return;
    // Freed slots are used again and the vector never shrinks, so an id stays valid for as long as
    // its obstacle is registered.
    auto free =
        std::find_if(obstacles_.begin(), obstacles_.end(), [](const ObstacleSlot& s) { return !s.used; });
    // Inserting may move the storage, so the iterator is taken anew from the result.
    if (free == obstacles_.end())
        free = obstacles_.insert(obstacles_.end(), ObstacleSlot{});
    free->obstacle = &obstacle;
    free->used = true;
    obstacle.obstacleId_ = static_cast<int>(free - obstacles_.begin());
    moved_.watch(obstacle.transform());
    changed_ = true;
}

void NavigationWorld::removeObstacle(NavMeshObstacle& obstacle) {
    const int id = obstacle.obstacleId_;
    if (id < 0 || id >= static_cast<int>(obstacles_.size()))
        return;
    // Has to come before the reset below, which clears isCarved and with it the only record that
    // the meshes still have this hole.
    if (obstacles_[static_cast<size_t>(id)].isCarved)
        uncarve(id);
    obstacles_[static_cast<size_t>(id)] = ObstacleSlot{};
    obstacle.obstacleId_ = -1;
    moved_.unwatch(obstacle.transform());
    changed_ = true;
}

// Moving a parent moves the obstacles under it, so each change is widened to the watched
// transforms below its origin. An object can carry several obstacles, hence the walk over its
// components.
void NavigationWorld::markMovedObstacles() {
    std::vector<const Transform*>& watched = watchedScratch_;
    watched.clear();
    for (const TransformChanges::Change& change : moved_.take())
        moved_.watchedBelow(*change.origin, watched);
    for (const Transform* t : watched) {
        const GameObject& object = t->gameObject();
        for (size_t i = 1; i < object.componentCount(); ++i) // [0] is the transform
            if (const auto* o = dynamic_cast<const NavMeshObstacle*>(&object.componentAt(i));
                o && o->obstacleId_ >= 0)
                obstacles_[static_cast<size_t>(o->obstacleId_)].moved = true;
    }
}

bool NavigationWorld::unchangedSinceLastLook(const ObstacleSlot& slot,
                                             const NavMeshObstacle& obstacle) const {
    auto same = [](const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    // Exact on purpose: the tolerance is applied later, to the finished box. A slot that is not
    // carved never counts as unchanged, so an obstacle that was switched off is looked at again.
    return slot.isCarved && !slot.moved && same(obstacle.center, slot.center) &&
           same(obstacle.size, slot.size);
}

void NavigationWorld::syncObstacles() {
    syncedFrame_ = Time::frameCount();
    changed_ = false;
    markMovedObstacles();
    for (size_t i = 0; i < obstacles_.size(); ++i) {
        ObstacleSlot& slot = obstacles_[i];
        if (!slot.used)
            continue;
        const NavMeshObstacle* o = slot.obstacle.get();
        // An obstacle that is switched off gives up its hole but keeps its slot and id for its
        // return.
        if (!o || !o->carving || !o->isActiveAndEnabled()) {
            if (slot.isCarved)
                uncarve(static_cast<int>(i));
            continue;
        }
        if (unchangedSinceLastLook(slot, *o))
            continue;
        // Noted before the box is judged, so a move too small to carve is not worked out again at
        // the next sync.
        slot.moved = false;
        slot.center = o->center;
        slot.size = o->size;
        const NavObstacleBox box = boxOf(*o);
        if (!box.center.isFinite() || !box.halfExtents.isFinite()) {
            // One warning per registration: the flag is cleared only when the slot is reset.
            if (!slot.warned)
                Log::warning("navigation: obstacle '{}' has a size that cannot be carved", o->name());
            slot.warned = true;
            if (slot.isCarved)
                uncarve(static_cast<int>(i));
            continue;
        }
        if (!slot.isCarved || moved(slot.carved, box))
            carve(static_cast<int>(i), box);
    }
    applyAll();
}

// Outside a frame each query syncs, as the frame number cannot tell whether anything moved since.
void NavigationWorld::syncIfStale() {
    // Inside a frame once is enough: the agent step syncs again after the updates.
    if (changed_ || !Engine::current().inFrame() || syncedFrame_ != Time::frameCount())
        syncObstacles();
}

// Only records the box in the slot and the meshes; the rebuild waits for applyObstacles, so one
// pass can cover many obstacles.
void NavigationWorld::carve(int id, const NavObstacleBox& box) {
    ObstacleSlot& slot = obstacles_[static_cast<size_t>(id)];
    slot.carved = box;
    slot.isCarved = true;
    for (auto& [type, data] : meshes_)
        data->setObstacle(id, box);
}

void NavigationWorld::uncarve(int id) {
    obstacles_[static_cast<size_t>(id)].isCarved = false;
    for (auto& [type, data] : meshes_)
        data->removeObstacle(id);
}

void NavigationWorld::applyAll() {
    // Each mesh rebuilds its own tiles: side by side when several have work.
    std::vector<NavMeshData*> busy;
    for (auto& [type, data] : meshes_)
        if (data->hasChanges())
            busy.push_back(data.get());
    std::vector<std::thread> helpers;
    // The first busy mesh is kept for the calling thread, so a single one starts no thread at all.
    for (size_t i = 1; i < busy.size(); ++i)
        helpers.emplace_back([data = busy[i]] { data->applyObstacles(); });
    if (!busy.empty())
        busy.front()->applyObstacles();
    // The raw pointers in busy hold because meshes_ is not touched before the joins. Problems are
    // reported afterwards, from this thread alone.
    for (std::thread& t : helpers)
        t.join();
    for (NavMeshData* data : busy)
        data->reportProblems();
}

NavObstacleBox NavigationWorld::boxOf(const NavMeshObstacle& obstacle) {
    const Transform& t = obstacle.transform();
    // A mirroring scale would give negative extents, hence the absolute value: size 2 under scale
    // -3 gives a half extent of 3.
    const Vector3 half = absolute(Vector3::scale(obstacle.size, t.lossyScale())) * 0.5f;
    NavObstacleBox box{t.transformPoint(obstacle.center), half, 0.0f};
    const Quaternion rotation = t.rotation();
    // Within about 0.8 degrees of upright, the box keeps its tight fit and only its yaw is needed.
    if ((rotation * Vector3::up()).y > 0.9999f) {
        const Vector3 forward = rotation * Vector3::forward();
        // Yaw is measured from z toward x: a forward of (1, 0, 0) gives 90 degrees.
        box.yaw = std::atan2(forward.x, forward.z);
        if (std::fabs(box.yaw) < 1e-4f)
            box.yaw = 0.0f;
        return box;
    }
    // Tipped over: the world box around it.
    Vector3 lo = box.center, hi = box.center;
    // The three low bits of i pick the corner's signs: 5 is binary 101, so x and z are positive
    // and y is negative.
    for (int i = 0; i < 8; ++i) {
        const Vector3 sign((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        const Vector3 corner = t.transformPoint(obstacle.center + Vector3::scale(obstacle.size, sign));
        lo = Vector3::min(lo, corner);
        hi = Vector3::max(hi, corner);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f, 0.0f};
}

} // namespace kx
