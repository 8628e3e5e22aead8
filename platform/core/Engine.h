#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kx {

// Owns the live scene and steps it. One engine exists at a time (tests make their own).
//
// Order of one frame, fixed for good (game code relies on it):
//   1. clocks advance: unscaled delta as given, game delta = min(delta, maximum) * time scale
//   1b. every system's beginFrame (input takes in the events fed since the last frame)
//   2. a requested scene load takes effect (old scene destroyed, new one built and made live)
//   3. pending starts
//   4. physics steps while the physics clock is behind game time; each: pending starts,
//      fixedUpdate, then every system's fixedStep (physics: sync what moved since, simulate, write
//      the bodies back, contact callbacks)
//   5. pending starts, then update
//   6. timed routines whose game-time, real-time, next-frame or condition wait has ended
//   7. every system's afterUpdate (animation; navigation: sync moved obstacles, then the agents)
//   8. pending starts, then lateUpdate
//   9. destruction of everything destroyed so far (onDisable, onDestroy, then freed)
//  10. every system's render (navigation: obstacles that came or went this frame)
//  11. routines waiting for the end of the frame
//  12. destruction of what the end-of-frame routines destroyed
// Besides, every physics query first syncs the watched transforms moved since the last sync, and a
// navigation mesh asked for mid-frame first syncs the obstacles; both sync only what moved.
// Creation runs awake and onEnable inside the creating call; start runs at the next "pending
// starts" point, so before the component's first physics step or frame. Within a phase components
// run in creation order, routines in start order.
class Engine {
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    static Engine& current();
    static Engine* tryCurrent();

    Scene& scene() { return *scene_; }
    RoutineScheduler& routines() { return routines_; }

    void addSystem(EngineSystem& system);
    void removeSystem(EngineSystem& system);
    // The engine's own instance of a service, made on first use and kept for the engine's life.
    template <typename T>
    T& system();

    void runFrame(float realDelta);
    // Runs frames of frameDelta real seconds until at least seconds of real time have passed, or
    // until the application asks to quit.
    void run(float seconds, float frameDelta = 1.0f / 60.0f);
    bool inFrame() const { return inFrame_; }

    // Scene switching (through SceneManager).
    void requestSceneLoad(std::string name, std::function<void()> build);
    void loadSceneNow(std::string name, const std::function<void()>& build);
    bool sceneLoadPending() const { return static_cast<bool>(pendingBuild_); }

    uint64_t fixedStepsRun() const { return fixedSteps_; }

private:
    std::vector<EngineSystem*> snapshotSystems() const;
    void applyPendingLoad();
    void runFixedSteps();
    void flushDestroyed();

    std::unique_ptr<Scene> scene_;
    RoutineScheduler routines_;
    std::vector<EngineSystem*> systems_;
    std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
    // ownedSystems_ by type, so a lookup costs no cast: slot n holds the type numbered n.
    std::vector<EngineSystem*> ownedByType_;
    static inline size_t nextTypeSlot_ = 0;
    template <typename T>
    static size_t typeSlot() {
        static const size_t slot = nextTypeSlot_++;
        return slot;
    }
    std::string pendingName_;
    std::function<void()> pendingBuild_;
    uint64_t fixedSteps_ = 0;
    bool inFrame_ = false;
};

template <typename T>
T& Engine::system() {
    const size_t slot = typeSlot<T>();
    if (slot < ownedByType_.size() && ownedByType_[slot])
        return static_cast<T&>(*ownedByType_[slot]);
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    ownedSystems_.push_back(std::move(owned));
    if (ownedByType_.size() <= slot)
        ownedByType_.resize(slot + 1, nullptr);
    ownedByType_[slot] = &ref;
    addSystem(ref);
    return ref;
}

} // namespace kx
