#include "platform/core/Engine.h"

#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kx {
namespace {
Engine* currentEngine = nullptr;
}

Engine::Engine() : scene_(std::make_unique<Scene>("Untitled")) {
    if (currentEngine) {
        std::fputs("kranix: a second engine was created while one exists\n", stderr);
        std::abort();
    }
    currentEngine = this;
    Time::state() = Time::State{};
    Screen::reset();
    Application::resetForEngine();
    scene_->finishBuilding();
}

Engine::~Engine() {
    for (EngineSystem* s : snapshotSystems())
        s->sceneUnloading(*scene_);
    scene_->destroyAll();
    routines_.clear();
    // Templates hold components of this engine's run; later engines build them anew.
    Resources::unloadAll();
    scene_.reset();
    systems_.clear();
    ownedByType_.clear();
    ownedSystems_.clear();
    currentEngine = nullptr;
}

Engine& Engine::current() {
    if (!currentEngine) {
        std::fputs("kranix: engine used before one was created\n", stderr);
        std::abort();
    }
    return *currentEngine;
}

Engine* Engine::tryCurrent() {
    return currentEngine;
}

void Engine::addSystem(EngineSystem& system) {
    if (std::find(systems_.begin(), systems_.end(), &system) != systems_.end())
        return;
    auto at = std::upper_bound(
        systems_.begin(), systems_.end(), &system,
        [](const EngineSystem* a, const EngineSystem* b) { return a->order() < b->order(); });
    systems_.insert(at, &system);
}

void Engine::removeSystem(EngineSystem& system) {
    std::erase(systems_, &system);
}

// Hooks may make new services (a component waking up asks for its system), so each pass walks a
// copy; a system made during a pass joins from the next one.
std::vector<EngineSystem*> Engine::snapshotSystems() const {
    return systems_;
}

void Engine::runFrame(float realDelta) {
    if (!std::isfinite(realDelta) || realDelta < 0.0f)
        realDelta = 0.0f;
    Time::State& t = Time::state();
    inFrame_ = true;

    t.frameCount++;
    t.unscaledDeltaTime = realDelta;
    t.unscaledTime += realDelta;
    t.realtime += realDelta;
    t.deltaTime = std::min(realDelta, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    for (EngineSystem* s : snapshotSystems())
        s->beginFrame();
    applyPendingLoad();
    scene_->flushStarts();
    runFixedSteps();

    scene_->flushStarts();
    scene_->dispatchUpdate();
    routines_.resumeWaiting();
    for (EngineSystem* s : snapshotSystems())
        s->afterUpdate(t.deltaTime);
    scene_->flushStarts();
    scene_->dispatchLateUpdate();

    flushDestroyed();
    for (EngineSystem* s : snapshotSystems())
        s->render();
    routines_.resumeEndOfFrame();
    flushDestroyed();
    inFrame_ = false;
}

void Engine::runFixedSteps() {
    Time::State& t = Time::state();
    // Catch the physics clock up with game time, never more than the frame cap allows.
    const int maxSteps = std::max(1, static_cast<int>(std::ceil(t.maximumDeltaTime / t.fixedDeltaTime)));
    for (int i = 0; i < maxSteps && t.fixedTime + t.fixedDeltaTime <= t.time + 1e-9; ++i) {
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        scene_->flushStarts();
        scene_->dispatchFixedUpdate();
        for (EngineSystem* s : snapshotSystems())
            s->fixedStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        ++fixedSteps_;
    }
    // Time the cap dropped is forgotten rather than replayed later.
    if (t.fixedTime + t.fixedDeltaTime <= t.time)
        t.fixedTime = t.time - std::fmod(t.time - t.fixedTime, static_cast<double>(t.fixedDeltaTime));
}

void Engine::flushDestroyed() {
    scene_->flushDestroyed(Time::timeAsDouble());
}

void Engine::run(float seconds, float frameDelta) {
    if (!(frameDelta > 0.0f))
        frameDelta = 1.0f / 60.0f;
    const double end = Time::realtimeAsDouble() + seconds - 1e-6;
    while (Time::realtimeAsDouble() < end && !Application::quitRequested())
        runFrame(frameDelta);
}

void Engine::requestSceneLoad(std::string name, std::function<void()> build) {
    pendingName_ = std::move(name);
    pendingBuild_ = std::move(build);
}

void Engine::applyPendingLoad() {
    if (!pendingBuild_)
        return;
    std::function<void()> build = std::move(pendingBuild_);
    pendingBuild_ = nullptr;
    loadSceneNow(std::move(pendingName_), build);
}

void Engine::loadSceneNow(std::string name, const std::function<void()>& build) {
    for (EngineSystem* s : snapshotSystems())
        s->sceneUnloading(*scene_);
    scene_->destroyAll();
    scene_ = std::make_unique<Scene>(std::move(name));
    Time::State& t = Time::state();
    // Inside a frame the new scene counts from the frame's start, so that its physics steps, which
    // run later in the same frame, never see a negative scene clock.
    t.levelLoadTime = inFrame_ ? t.time - t.deltaTime : t.time;
    // Objects made while building stay dormant; the whole scene goes live at once, in order.
    build();
    scene_->finishBuilding();
    for (EngineSystem* s : snapshotSystems())
        s->sceneLoaded(*scene_);
    Log::debug("scene '{}' loaded with {} objects", scene_->name(), scene_->objectCount());
}

} // namespace kx
