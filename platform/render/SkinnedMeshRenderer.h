#pragma once

#include "platform/render/MeshRenderer.h"

namespace kx {

// A renderer whose shape follows a rig. Headless, so it keeps the same state as a MeshRenderer.
class SkinnedMeshRenderer : public MeshRenderer {};

} // namespace kx
