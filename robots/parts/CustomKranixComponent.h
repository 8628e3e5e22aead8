#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/render/Material.h"

#include <optional>
#include <utility>
#include <vector>

namespace kx {

class Collider;
class GameObject;
class MeshRenderer;
class SkinnedMeshRenderer;
class Transform;

// Base of every robot part. The lists come with the part's template and name objects of that
// template's instance; the part owns none of them. prefabIndex is set by whoever creates the part.
class CustomKranixComponent : public Component {
public:
    // Each renderer's own materials, in list order, from the moment the part started.
    template <typename Renderer>
    using MaterialCache = std::vector<std::pair<Handle<Renderer>, std::vector<MaterialRef>>>;

    std::vector<Handle<Transform>> dockingSpaces; // children are kept per space, in this order
    std::vector<Handle<MeshRenderer>> meshes;
    std::vector<Handle<SkinnedMeshRenderer>> skinnedMeshes;
    std::vector<Handle<Collider>> colliders;
    std::vector<Handle<GameObject>> snappers; // the editor's snap surfaces
    Handle<GameObject> deleteMarker;          // the editor's delete marker ("delete")
    float mirrorSlant = 0.0f;                 // degrees about the mirrored twin's own up axis
    int mirrorEquivalent = 0;                 // catalogue index of the mirrored twin; 0: itself
    int prefabIndex = 0;
    // None until the part starts; the plain cache is dropped again when a battle starts.
    std::optional<MaterialCache<MeshRenderer>> meshToMaterials;
    std::optional<MaterialCache<SkinnedMeshRenderer>> skinnedMeshToMaterials;
    bool canBeHighlighted = false;

    // Creation-time set-up: caches the renderers' materials, then startExtra().
    void start() override;

    // Editor looks; both do nothing before the part has started.
    void highlight(const MaterialRef& material);
    void dehighlight();
    // Switch the snap surfaces, renderers, colliders and delete marker off or back on; entries
    // that no longer exist are skipped.
    void hide();
    void show();
    void disableColliders() { setCollidersEnabled(false); }
    void enableColliders() { setCollidersEnabled(true); }
    // Once, when the robot is activated for battle: the editor's markers go, and so does the
    // plain-renderer cache (a part is no longer highlighted in battle).
    void initForBattle();

    void setPrefabIndex(int index) { prefabIndex = index; }
    int getPrefabIndex() const { return prefabIndex; }

    virtual void initForBattleExtra() {}
    virtual void startExtra() = 0;
    // Takes the editable values of a twin of the same kind (the editor's duplicate command).
    virtual void copyProps(CustomKranixComponent& other) = 0;
    // The part's reaction to its robot's death.
    virtual void kill() = 0;

private:
    void setShown(bool shown);
    void setCollidersEnabled(bool enabled);
};

} // namespace kx
