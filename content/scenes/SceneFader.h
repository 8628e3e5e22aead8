#pragma once

namespace kx {

class Animator;
class GameObject;

// The black full-screen fader of a scene, a child of canvas named "Phader": "PhadeIn0_25" clears
// it and "PhadeOut0_25" darkens it, each in 0.25 s; it starts by fading in. Build it after the
// canvas's other children so it covers them. It never takes clicks.
Animator& buildSceneFader(GameObject& canvas);

} // namespace kx
