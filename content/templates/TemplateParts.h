#pragma once

#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

#include <string>
#include <vector>

// The small builders every unit template is made of.
namespace kx::template_parts {

AudioClipRef sound(const char* name, float seconds);
GameObject& child(GameObject& parent, const char* name, const Vector3& localPosition, int layer);
MeshRenderer& mesh(GameObject& object, const MeshShape& shape, const MaterialRef& material = nullptr);
AnimationClip::Curve curve(std::string path, std::string property, std::vector<AnimationClip::Keyframe> keys);
AnimatorState state(std::string name, float length, std::vector<AnimationClip::Curve> curves = {},
                    bool loop = false);
// An animator of one layer holding the states, the first the default.
Animator& animator(GameObject& object, std::vector<AnimatorState> states);
// A 3D sound source that plays only when told.
AudioSource& unitSource(GameObject& object, float minDistance, float maxDistance);
// The template path of a catalogue index; empty when the catalogue has no such row.
std::string catalogPath(int index);

} // namespace kx::template_parts
