#pragma once

namespace kx {

// Process-wide values of the sandbox that the camera rig reads in every scene. The sandbox's
// battle controller owns inBattleMode (set for a battle, kept across scene changes) and its
// initialiser owns timeTillCanMoveCam (a time on the scene clock before which the camera keys and
// mouse do nothing, set when the sandbox opens). They live here because foundation code cannot
// see the sandbox.
class SandboxState {
public:
    static inline bool inBattleMode = false;
    static inline float timeTillCanMoveCam = 0.0f;
};

} // namespace kx
