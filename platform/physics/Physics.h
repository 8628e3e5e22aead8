#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kx {

class Collider;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Queries and settings of the active physics world. A layer mask has bit n set for layer n.
// Queries see the world as of the last step plus colliders added or moved since (they are synced
// before a query runs, unless autoSyncTransforms is off). A ray that starts inside a collider does
// not hit that collider.
class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr int DefaultRaycastLayers = ~(1 << 2); // all but "Ignore Raycast"

    static Vector3 gravity();
    static void setGravity(const Vector3& g);
    // Whether triggers are hit when a query says UseGlobal (default true).
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool on);
    // Whether every query first looks for transforms moved since the last step (default true).
    // That look costs a little per collider that moved; code that casts many rays between moves
    // may turn it off and call syncTransforms() after moving things.
    static bool autoSyncTransforms();
    static void setAutoSyncTransforms(bool on);
    static void syncTransforms();

    // The first hit along the ray within maxDistance, if any.
    static bool raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = 1e30f, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool raycast(const Vector3& origin, const Vector3& direction, float maxDistance = 1e30f,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // One ray asked several questions at once: hits[i] is the hit the call above would give with
    // queries[i]'s mask and triggers (no collider when it hits nothing), while every collider along
    // the ray is tested only once. hits holds at least as many entries as queries.
    struct RayQuery {
        int layerMask;
        QueryTriggerInteraction triggers;
    };
    static void raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                        std::span<const RayQuery> queries, std::span<RaycastHit> hits);
    // Every hit, nearest first.
    static std::vector<RaycastHit>
    raycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = 1e30f,
               int layerMask = DefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool sphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = 1e30f, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A capsule whose end spheres are centred on point1 and point2.
    static bool capsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                            const Vector3& direction, RaycastHit& hit, float maxDistance = 1e30f,
                            int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*>
    overlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*>
    overlapBox(const Vector3& center, const Vector3& halfExtents,
               const Quaternion& orientation = Quaternion::identity(), int layerMask = AllLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The 32-layer collision matrix (all pairs collide by default); applies to triggers too.
    static void ignoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool getIgnoreLayerCollision(int layer1, int layer2);
    static void ignoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    static bool getIgnoreCollision(const Collider& a, const Collider& b);
};

} // namespace kx
