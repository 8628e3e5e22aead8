#include "content/templates/TemplateParts.h"

#include "foundation/PrefabsManager.h"
#include "platform/core/Transform.h"

#include <memory>

namespace kx::template_parts {

AudioClipRef sound(const char* name, float seconds) {
    return AudioClip::create(name, seconds);
}

GameObject& child(GameObject& parent, const char* name, const Vector3& localPosition, int layer) {
    GameObject& object = GameObject::create(name, parent);
    object.setLayer(layer);
    object.transform().setLocalPosition(localPosition);
    return object;
}

MeshRenderer& mesh(GameObject& object, const MeshShape& shape, const MaterialRef& material) {
    MeshRenderer& renderer = object.addComponent<MeshRenderer>();
    renderer.setShape(shape);
    if (material)
        renderer.setSharedMaterial(material);
    return renderer;
}

AnimationClip::Curve curve(std::string path, std::string property,
                           std::vector<AnimationClip::Keyframe> keys) {
    AnimationClip::Curve c;
    c.path = std::move(path);
    c.property = std::move(property);
    c.keys = std::move(keys);
    return c;
}

AnimatorState state(std::string name, float length, std::vector<AnimationClip::Curve> curves, bool loop) {
    auto clip = std::make_shared<AnimationClip>(length);
    clip->curves = std::move(curves);
    AnimatorState s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.loop = loop;
    return s;
}

Animator& animator(GameObject& object, std::vector<AnimatorState> states) {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorLayer layer;
    layer.name = "Base Layer";
    layer.states = std::move(states);
    controller->layers.push_back(std::move(layer));
    Animator& a = object.addComponent<Animator>();
    a.controller = std::move(controller);
    return a;
}

AudioSource& unitSource(GameObject& object, float minDistance, float maxDistance) {
    AudioSource& source = object.addComponent<AudioSource>();
    source.setPlayOnAwake(false);
    source.setSpatialBlend(1.0f);
    source.setMinDistance(minDistance);
    source.setMaxDistance(maxDistance);
    return source;
}

std::string catalogPath(int index) {
    for (const PrefabsManager::Row& row : PrefabsManager::catalogueRows())
        if (row.index == index)
            return std::string(row.path);
    return {};
}

} // namespace kx::template_parts
