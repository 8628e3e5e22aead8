#pragma once

#include "platform/core/Component.h"
#include "platform/core/TransformChanges.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <string_view>
#include <vector>

namespace kx {

enum class Space { World, Self };

// Position, rotation and scale of an object relative to its parent, with the world pose derived
// on demand and cached until something above changes.
class Transform : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);
    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& p);
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& q);
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(const Vector3& deg) { setLocalRotation(Quaternion::euler(deg)); }

    Vector3 position() const;
    void setPosition(const Vector3& p);
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vector3& deg) { setRotation(Quaternion::euler(deg)); }
    void setPositionAndRotation(const Vector3& p, const Quaternion& q);
    // Product of the scales up the chain; exact while no rotated parent scales unevenly.
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    // Points +z along the direction with the given up; a zero direction leaves the rotation alone.
    void setForward(const Vector3& direction, const Vector3& up = Vector3::up());

    void lookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::up());
    void lookAt(const Transform& target, const Vector3& worldUp = Vector3::up());
    void rotate(const Vector3& eulerDeg, Space space = Space::Self);
    void rotate(const Vector3& axis, float deg, Space space = Space::Self);
    void rotateAround(const Vector3& point, const Vector3& axis, float deg);
    void translate(const Vector3& delta, Space space = Space::Self);

    Vector3 transformPoint(const Vector3& localPoint) const;
    Vector3 inverseTransformPoint(const Vector3& worldPoint) const;
    // Directions ignore scale; vectors are scaled.
    Vector3 transformDirection(const Vector3& localDirection) const;
    Vector3 inverseTransformDirection(const Vector3& worldDirection) const;
    Vector3 transformVector(const Vector3& localVector) const;
    Vector3 inverseTransformVector(const Vector3& worldVector) const;
    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    Transform* parent() const;
    // Keeps the world pose when worldPositionStays, else the local pose. A parent inside this
    // object's own subtree, or in another scene, is refused with a warning.
    void setParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const;
    Transform& child(size_t i) const;
    // Child by name, or by a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const; // true for itself too
    Transform& root() const;
    size_t siblingIndex() const;
    void setSiblingIndex(size_t index);

private:
    friend class Scene;
    friend class TransformChanges;
    // For each channel: how often this transform is watched, how many watched transforms lie at
    // or below it, and where it stands in the live list's queue and watched transforms.
    struct Watch {
        uint32_t count = 0;
        uint32_t below = 0;
        uint32_t slot = TransformChanges::kNotQueued;
        uint32_t index = 0;
    };

    // A change of this transform's own local pose (reshaped: scale or parent): listed as an origin,
    // then everything below is marked dirty.
    void markDirty(bool reshaped = false);
    void markTreeDirty();
    // The watched transforms at or below this one leave (or join) the counts of a chain of ancestors.
    void moveWatchCounts(const Transform* chain, bool add);
    void updateWorld() const;
    // Off the parent's list of clean children, before leaving the parent or being destroyed.
    void leaveParentList();

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();

    mutable Matrix4x4 world_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one();
    mutable bool dirty_ = true;
    // worldToLocalMatrix, kept until the world pose changes: children placed in world space ask
    // for it every time one of them moves.
    mutable Matrix4x4 inverse_;
    mutable bool inverseValid_ = false;
    // The children whose world pose was worked out since this one last changed: the only ones a
    // change has to mark again (listedClean_: this one is on its parent's list).
    mutable std::vector<const Transform*> cleanChildren_;
    mutable bool listedClean_ = false;
    mutable Watch watch_[TransformChanges::ChannelCount];
};

} // namespace kx
