#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Handle.h"
#include "platform/core/TransformChanges.h"
#include "platform/navigation/NavObstacleBox.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace kx {

class NavMeshAgent;
class NavMeshData;
class NavMeshObstacle;
class Transform;

// Keeps the newest mesh of each agent type for the engine's run, pushes carving obstacles into
// every mesh and walks the agents after the frame's updates.
class NavigationWorld : public EngineSystem {
public:
    static NavigationWorld& get();

    int order() const override { return 200; }
    void afterUpdate(float dt) override;
    // After the frame's destruction: obstacles destroyed this frame leave the meshes in it.
    void render() override;
    void sceneUnloading(Scene&) override;

    // Replaces the type's mesh; enabled obstacles carve it before this returns.
    void setMesh(int agentTypeId, std::shared_ptr<NavMeshData> data);
    // Only while data is still the type's newest mesh.
    void removeMesh(int agentTypeId, const NavMeshData* data);
    // The type's newest mesh with the obstacle changes applied (those made since the frame's
    // first query show from the frame's agent step on), or null.
    std::shared_ptr<NavMeshData> mesh(int agentTypeId);
    // The same without looking at obstacles first.
    std::shared_ptr<NavMeshData> find(int agentTypeId) const;
    size_t meshCount() const { return meshes_.size(); }

    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    void addObstacle(NavMeshObstacle& obstacle);
    void removeObstacle(NavMeshObstacle& obstacle);
    // Carves new and moved obstacles, uncarves removed ones, rebuilding the touched tiles at once.
    void syncObstacles();

    // The world box an obstacle carves now.
    static NavObstacleBox boxOf(const NavMeshObstacle& obstacle);

private:
    struct ObstacleSlot {
        Handle<NavMeshObstacle> obstacle;
        NavObstacleBox carved;
        // What the box was last worked out from: while neither it nor the transform changes, the
        // box stays what it was.
        Vector3 center;
        Vector3 size;
        bool moved = true;
        bool isCarved = false;
        bool used = false;
        bool warned = false; // about a box that cannot be carved
    };

    void markMovedObstacles();
    bool unchangedSinceLastLook(const ObstacleSlot& slot, const NavMeshObstacle& obstacle) const;

    void carve(int id, const NavObstacleBox& box);
    void uncarve(int id);
    void applyAll();
    void syncIfStale();

    std::map<int, std::shared_ptr<NavMeshData>> meshes_;
    std::vector<Handle<NavMeshAgent>> agents_;
    std::vector<ObstacleSlot> obstacles_;
    TransformChanges moved_{TransformChanges::Navigation};
    std::vector<const Transform*> watchedScratch_;
    uint64_t syncedFrame_ = ~uint64_t{0};
    bool changed_ = false; // obstacles came or went since the last sync
};

} // namespace kx
