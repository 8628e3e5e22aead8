#pragma once

namespace kx {

class Scene;

// An engine service stepped inside the frame (physics, navigation, animation, rendering). Game
// code never sees these: it talks to their components.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    // Systems step in ascending order (physics before navigation before animation); ties keep the
    // order they were added in.
    virtual int order() const { return 0; }

    // At the start of the frame, once the clocks have advanced (input takes in its events).
    virtual void beginFrame() {}
    // After the components' fixedUpdate: simulate one step and deliver its contacts.
    virtual void fixedStep(float /*dt*/) {}
    // After the frame's updates and routine resumptions (animation, agents), before lateUpdate.
    virtual void afterUpdate(float /*dt*/) {}
    // Once the frame's destruction is done, before the end-of-frame routines (capture).
    virtual void render() {}
    // The scene is about to be destroyed, or a new one has just been made live.
    virtual void sceneUnloading(Scene&) {}
    virtual void sceneLoaded(Scene&) {}
};

} // namespace kx
