/*
 * Gives parts their editor highlight, their show and hide switches, and the clean-up before
 * battle. start records the renderers' shared materials and then opens the way for highlight and
 * dehighlight, which overwrite those materials and put them back. File-local templates serve plain
 * and skinned renderers alike and skip handles that no longer resolve.
 */
#include "robots/parts/CustomKranixComponent.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <algorithm>

namespace kx {
namespace {

// An entry carries its renderer's handle because renderers that are gone are skipped, so cache
// positions need not match the list's.
template <typename Renderer>
CustomKranixComponent::MaterialCache<Renderer> cacheOf(const std::vector<Handle<Renderer>>& renderers) {
    CustomKranixComponent::MaterialCache<Renderer> cache;
    cache.reserve(renderers.size());
    for (const Handle<Renderer>& renderer : renderers)
        if (const Renderer* r = renderer.get())
            cache.emplace_back(renderer, r->sharedMaterials());
    return cache;
}

// Every material slot takes the highlight, so a part of several materials lights up whole. Set as
// the shared asset it is: a renderer's own copies are made only when someone edits them.
template <typename Renderer>
void paintAll(const std::vector<Handle<Renderer>>& renderers, const MaterialRef& material) {
    // A renderer with three slots gets the material three times; one with none still gets a single
    // slot.
    for (const Handle<Renderer>& renderer : renderers)
        if (Renderer* r = renderer.get())
            r->setSharedMaterials(
                std::vector<MaterialRef>(std::max<size_t>(1, r->sharedMaterials().size()), material));
}

template <typename Renderer>
void restore(const std::optional<CustomKranixComponent::MaterialCache<Renderer>>& cache) {
    if (!cache)
        return;
    for (const auto& [renderer, materials] : *cache)
        if (Renderer* r = renderer.get())
            r->setSharedMaterials(materials);
}

template <typename T>
void enableAll(const std::vector<Handle<T>>& components, bool enabled) {
    for (const Handle<T>& component : components)
        if (T* c = component.get())
            c->setEnabled(enabled);
}

} // namespace

void CustomKranixComponent::start() {
    // Taken before highlighting is allowed, so the caches hold the part's own materials and not
    // the highlight.
    meshToMaterials = cacheOf(meshes);
    skinnedMeshToMaterials = cacheOf(skinnedMeshes);
    canBeHighlighted = true;
    startExtra();
}

void CustomKranixComponent::highlight(const MaterialRef& material) {
    if (!canBeHighlighted)
        return;
    paintAll(meshes, material);
    paintAll(skinnedMeshes, material);
}

void CustomKranixComponent::dehighlight() {
    if (!canBeHighlighted)
        return;
    restore(meshToMaterials);
    restore(skinnedMeshToMaterials);
}

void CustomKranixComponent::hide() {
    setShown(false);
}

void CustomKranixComponent::show() {
    setShown(true);
}

void CustomKranixComponent::setShown(bool shown) {
    for (const Handle<GameObject>& snapper : snappers)
        GameObject::setActive(snapper, shown);
    enableAll(meshes, shown);
    enableAll(skinnedMeshes, shown);
    // Showing a part also turns back on colliders that disableColliders had switched off.
    setCollidersEnabled(shown);
    GameObject::setActive(deleteMarker, shown);
}

void CustomKranixComponent::setCollidersEnabled(bool enabled) {
    enableAll(colliders, enabled);
}

void CustomKranixComponent::initForBattle() {
    const std::vector<Handle<GameObject>> markers = std::move(snappers);
    // A moved-from vector has unspecified contents, so clearing it makes sure no handles to
    // destroyed markers remain.
    snappers.clear();
    for (const Handle<GameObject>& marker : markers)
        if (GameObject* object = marker.get())
            Object::destroy(*object);
    if (GameObject* marker = deleteMarker.get())
        Object::destroy(*marker);
    // From here dehighlight no longer restores the plain renderers, so a highlight has to come off
    // before this.
    meshToMaterials.reset();
    initForBattleExtra();
}

} // namespace kx
