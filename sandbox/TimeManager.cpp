/*
 * Switches the game between normal speed, slow motion and pause. The button handlers and the P and
 * O keys first check battle mode and the map's lock, then play the click and call one of the
 * static setters. A setter changes the engine scale, then the sounds, then the shared timeState.
 * The menu pair touches only the scale, so timeState still says what to return to. Units put their
 * sources in a static list that the setters walk after the audio master's.
 */
#include "sandbox/TimeManager.h"

#include "foundation/audio/AudioMaster.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "sandbox/MapManager.h"
#include "sandbox/SandboxMainScript.h"

#include <algorithm>

namespace kx {
namespace {

// Every scene sound and every unit sound.
template <typename F>
void forEachSource(F&& f) {
    if (const AudioMaster* master = AudioMaster::Instance())
        for (const Handle<AudioSource>& source : master->audioSources)
            if (AudioSource* s = source.get())
                f(*s);
    // A source that is in both lists is visited twice, so f must be something that can be repeated
    // without harm, as setting a pitch or pausing is.
    for (const Handle<AudioSource>& source : TimeManager::unitAudioSources)
        if (AudioSource* s = source.get())
            f(*s);
}

void playAt(float pitch) {
    forEachSource([pitch](AudioSource& s) {
        s.setPitch(pitch);
        // Both running states come through here, so this is also what ends the silence of an
        // earlier setPaused.
        s.unPause();
    });
}

void removeFirst(ObjectId id) {
    auto& list = TimeManager::unitAudioSources;
    const auto it =
        std::find_if(list.begin(), list.end(), [id](const Handle<AudioSource>& h) { return h.id() == id; });
    if (it != list.end())
        list.erase(it);
}

} // namespace

// Always multiplies the step taken in awake, not the current one, so repeated calls do not add up:
// from 0.02, slow motion gives 0.01 however often it is set.
void TimeManager::setTimeScale(float scale) {
    Time::setTimeScale(scale);
    // A zero step would stop the physics clock for good; paused time runs no steps anyway.
    Time::setFixedDeltaTime(scale == 0.0f ? fixedDeltaTimeInit : fixedDeltaTimeInit * scale);
}

void TimeManager::setNormal() {
    setTimeScale(1.0f);
    playAt(1.0f);
    timeState = TimeState::normal;
}

void TimeManager::setSlowMotion() {
    setTimeScale(slowMotionRate);
    playAt(slowMotionRate);
    timeState = TimeState::slowMotion;
}

void TimeManager::setPaused() {
    setTimeScale(0.0f);
    forEachSource([](AudioSource& s) { s.pause(); });
    timeState = TimeState::paused;
}

void TimeManager::pauseForMenu() {
    setTimeScale(0.0f);
}

void TimeManager::unpauseFromMenu() {
    // If the game was paused before the menu opened, the scale stays 0 here.
    setTimeScale(timeScaleOf(timeState));
}

float TimeManager::timeScaleOf(TimeState state) {
    switch (state) {
    case TimeState::normal:
        return 1.0f;
    case TimeState::slowMotion:
        return slowMotionRate;
    case TimeState::paused:
        return 0.0f;
    }
    return 1.0f;
}

void TimeManager::addUnitAudioSource(AudioSource& audioSource) {
    unitAudioSources.emplace_back(&audioSource);
}

void TimeManager::removeUnitAudioSource(const AudioSource& audioSource) {
    removeFirst(audioSource.id());
}

void TimeManager::removeUnitAudioSource(const Handle<AudioSource>& audioSource) {
    // A handle with the default id must not erase a list entry that carries the same id.
    if (audioSource.id() != ObjectId{})
        removeFirst(audioSource.id());
}

void TimeManager::pauseTime() {
    // The mode is tested first because refusedByMap shows a pop-up, which must not appear outside
    // battle.
    if (!SandboxMainScript::IN_BATTLE_MODE || refusedByMap())
        return;
    click();
    GameObject::setActive(slowMoButtonOn, false);
    GameObject::setActive(slowMoButtonOff, true);
    // Pausing replaces slow motion, hence the slow-motion images reset above; a second press leads
    // to normal speed, not back to slow motion.
    const bool pausing = timeState != TimeState::paused;
    GameObject::setActive(pauseButtonOn, pausing);
    GameObject::setActive(pauseButtonOff, !pausing);
    pausing ? setPaused() : setNormal();
}

void TimeManager::slowMotionTime() {
    if (!SandboxMainScript::IN_BATTLE_MODE || refusedByMap())
        return;
    click();
    GameObject::setActive(pauseButtonOn, false);
    GameObject::setActive(pauseButtonOff, true);
    const bool slowing = timeState != TimeState::slowMotion;
    GameObject::setActive(slowMoButtonOn, slowing);
    GameObject::setActive(slowMoButtonOff, !slowing);
    slowing ? setSlowMotion() : setNormal();
}

void TimeManager::awake() {
    fixedDeltaTimeInit = Time::fixedDeltaTime();
}

// The keys leave the button images alone.
void TimeManager::update() {
    if (!SandboxMainScript::IN_BATTLE_MODE)
        return;
    // P wins when both keys go down in one frame.
    if (Input::getKeyDown(KeyCode::P)) {
        if (refusedByMap())
            return;
        click();
        timeState == TimeState::paused ? setNormal() : setPaused();
    } else if (Input::getKeyDown(KeyCode::O)) {
        if (refusedByMap())
            return;
        click();
        timeState == TimeState::slowMotion ? setNormal() : setSlowMotion();
    }
}

bool TimeManager::refusedByMap() {
    // With no manager or no map loaded, nothing is locked.
    const MapManager* manager = mapManager.get();
    const Map* map = manager ? manager->map.get() : nullptr;
    if (!map || !map->getTimeControlsLock())
        return false;
    GameObject::setActive(timeControlsDisabledPopUp, true);
    return true;
}

void TimeManager::click() {
    if (AudioSource* ping = buttonPing.get())
        ping->play();
}

} // namespace kx
