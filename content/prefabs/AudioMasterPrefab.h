#pragma once

namespace kx {

class GameObject;

// How a scene's sounds are bounded: the size of the one-shot pool, the real-time gap between two
// plays of one clip, and how far a pooled sound carries.
struct AudioMasterSettings {
    int poolSize = 24;
    float minSeparation = 0.08f; // seconds of real time
    float maxDistance = 120.0f;  // metres, silent beyond
};

// The scene's audio master: the one-shot pool with its rate limiter and the voice limiters of the
// looping part sounds (jets, wheels, saw spins, saw grinds), on one object at the scene root.
GameObject& createAudioMaster(const AudioMasterSettings& settings = {});

} // namespace kx
